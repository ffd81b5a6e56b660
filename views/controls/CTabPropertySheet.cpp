/*
 * Remembers the active tab across sessions in the profile. The constructor reads the stored index,
 * tabInserted selects the tab that arrives at it, and the destructor writes the current one back;
 * a pane key filter goes on the sheet and on each page as it is added.
 */
#include "views/controls/CTabPropertySheet.h"

#include <QApplication>
#include <QKeyEvent>

#include "model/settings/Profile.h"
#include "views/controls/FocusMainWindowOnPaneKey.h"

namespace {

constexpr wchar_t kActivePage[] = L"ActivePropPageIndex";

} // namespace

CTabPropertySheet::CTabPropertySheet(QWidget* parent, std::wstring section)
    : QTabWidget(parent), m_section(std::move(section)), m_startPage(ProfileGetInt(m_section, kActivePage, 0))
{
    InstallPaneKeyFilter(this);
}

CTabPropertySheet::~CTabPropertySheet()
{
    SaveActivePage();
}

void CTabPropertySheet::SaveActivePage() const
{
    // An empty sheet has no current tab, so the stored index stays.
    if (count() > 0)
        ProfileWriteInt(m_section, kActivePage, currentIndex());
}

void CTabPropertySheet::tabInserted(int index)
{
    QTabWidget::tabInserted(index);
    if (QWidget* page = widget(index))
        InstallPaneKeyFilter(page);
    if (index == m_startPage)
        setCurrentIndex(index);
}

void CTabPropertySheet::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && parentWidget()) {
        QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
        QApplication::sendEvent(parentWidget(), &copy);
        event->accept();
        return;
    }
    QTabWidget::keyPressEvent(event);
}
