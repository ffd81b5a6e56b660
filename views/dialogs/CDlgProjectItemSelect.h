// The item picker: a small modal dialog in which the user picks one route, track or (when
// allowed) track segment of the project from a tree, for features that need an item as
// their input (a further curve of the diagrams, the corridor of a map search). OK, or a
// double click on the tree, takes the selected row; any other row gets a message and the
// dialog stays.
#pragma once

#include <memory>
#include <string>

#include <QDialog>

#include "model/items/MetaItem.h"
#include "views/dialogs/ProjectItemPicker.h"

class ProjectData;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

class CDlgProjectItemSelect : public QDialog {
public:
    // An empty caption keeps the dialog's own title, "Item Selection".
    CDlgProjectItemSelect(QWidget* parent, const std::wstring& caption, const std::wstring& prompt,
                          ProjectData& project, bool segmentsAllowed);
    // Caption and prompt from the string table.
    CDlgProjectItemSelect(QWidget* parent, int captionId, int promptId, ProjectData& project,
                          bool segmentsAllowed);
    ~CDlgProjectItemSelect() override;

    // After OK: the picked route, track or segment (its track as parent); empty before.
    const MetaItem& GetResult() const { return m_result; }

    QTreeWidget* GetTree() const { return m_tree; }
    // The tree's item of a row of the picker; null when there is none.
    QTreeWidgetItem* FindItem(const MetaItem& item) const;

    void accept() override;

private:
    void Fill(QTreeWidgetItem* into, const ProjectPickerRow& row);

    ProjectItemPicker m_picker;
    QLabel* m_prompt;
    QTreeWidget* m_tree;
    MetaItem m_result;
};
