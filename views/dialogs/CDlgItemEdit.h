// The editors of a copy of the project's properties, a route or a track: name and comment,
// and for routes and tracks the visible flag and the Garmin colour, for tracks also the
// line style. Resizable; OK writes the changed values into the copy and sets Changed().
#pragma once

#include <string>

#include <QDialog>

#include "views/dialogs/ItemEditForm.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// The layout and the values the three share.
class CDlgItemEditBase : public QDialog {
public:
    bool Changed() const { return m_changed; }

    QLineEdit* NameEdit() const { return m_name; }
    QPlainTextEdit* CommentEdit() const { return m_comment; }
    QCheckBox* Visible() const { return m_visible; }
    QComboBox* ColorCombo() const { return m_color; }
    QComboBox* LineStyleCombo() const { return m_lineStyle; }

    void accept() override;

protected:
    enum Extras { kNameAndComment, kRouteFields, kTrackFields };
    // `captionId` names the title in the string table; 0 or an unknown id keeps
    // `defaultTitle`.
    CDlgItemEditBase(QWidget* parent, unsigned captionId, const wchar_t* defaultTitle,
                     const wchar_t* placementKey, Extras extras, const ItemEditValues& values);
    // Stores the values into the copy; true when one changed.
    virtual bool Apply(const ItemEditValues& values) = 0;
    void done(int result) override;

private:
    ItemEditValues ReadValues() const;

    const wchar_t* m_placementKey;
    bool m_changed = false;
    QLineEdit* m_name;
    QPlainTextEdit* m_comment;
    QCheckBox* m_visible = nullptr;
    QComboBox* m_color = nullptr;
    QComboBox* m_lineStyle = nullptr;
};

// One editor over its item: reads the values from it and writes them back.
template <class Item> class CDlgItemEditOf : public CDlgItemEditBase {
protected:
    CDlgItemEditOf(QWidget* parent, unsigned captionId, const wchar_t* defaultTitle,
                   const wchar_t* placementKey, Extras extras, Item* item)
        : CDlgItemEditBase(parent, captionId, defaultTitle, placementKey, extras, ReadItemEdit(*item)),
          m_item(item)
    {
    }
    bool Apply(const ItemEditValues& values) override { return ApplyItemEdit(values, *m_item); }

private:
    Item* m_item;
};

class CDlgProjectEdit : public CDlgItemEditOf<ProjectData> {
public:
    CDlgProjectEdit(QWidget* parent, unsigned captionId, ProjectData* project);
};

class CDlgRouteEdit : public CDlgItemEditOf<Route> {
public:
    CDlgRouteEdit(QWidget* parent, unsigned captionId, Route* route);
};

class CDlgTrackEdit : public CDlgItemEditOf<Track> {
public:
    CDlgTrackEdit(QWidget* parent, unsigned captionId, Track* track);
};
