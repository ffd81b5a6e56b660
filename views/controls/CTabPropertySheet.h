// A tabbed sheet in a docked pane that reopens on the tab that was active when it closed
// ("ActivePropPageIndex" under its settings section). F1 goes to the parent, which knows
// the help topic; Esc and Ctrl+F4 give the focus back to the main window.
#pragma once

#include <string>

#include <QTabWidget>

class CTabPropertySheet : public QTabWidget {
public:
    // `section`: where the active tab is kept.
    explicit CTabPropertySheet(QWidget* parent = nullptr,
                               std::wstring section = L"Appearance\\GeoSearchPropSheet");
    ~CTabPropertySheet() override;
    int GetStartPage() const { return m_startPage; }
    // Stores the active tab's index (the window going away does it too).
    void SaveActivePage() const;

protected:
    void tabInserted(int index) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::wstring m_section;
    int m_startPage = 0;
};
