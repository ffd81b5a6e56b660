// "Milestones Preview": a read-only list of points (number, name, comment, position,
// elevation, time), shown modally. Its place and column widths are kept in the settings
// store.
#pragma once

#include <string>

#include <QDialog>

class QTreeWidget;
class Wpts;

class CDlgMilestonesPreview : public QDialog {
public:
    static constexpr const wchar_t* kSection = L"Appearance\\DlgMilestonesPreview";

    // An empty caption keeps "Milestones Preview". The points are read here only.
    CDlgMilestonesPreview(QWidget* parent, const Wpts* points, const std::wstring& caption = {});

    QTreeWidget* List() const { return m_list; }

protected:
    void done(int result) override;

private:
    QTreeWidget* m_list;
};
