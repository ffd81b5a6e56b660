/*
 * Lets the user pick a main-menu command from a flat list. The constructor walks the menu resource
 * and stores the command's ID as item data beside its path, so GetCommand() reads the choice
 * without going back to the menu. Ask() uses cmd both to preselect a row and to return the answer.
 */
#include "shell/gestures/CDlgMenuCmdSelect.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/gui/MenuIterator.h"
#include "platform/qt/ControlId.h"
#include "platform/qt/QtText.h"
#include "resources/MainMenu.h"

CDlgMenuCmdSelect::CDlgMenuCmdSelect(const std::wstring& caption, unsigned cmd, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(ToQString(caption));
    SetControlId(this, 109);
    m_list = new QComboBox(this);
    SetControlId(m_list, 1042);
    if (MenuPtr menu = LoadMenuResource(kMainMenu)) {
        CMenuIterator it(*menu);
        std::wstring path;
        while (it.Next())
            if (it.IsCommand() && it.GetItemPath(path, L" - "))
                m_list->addItem(ToQString(path), it.GetItemID());
    }
    // The loop does not stop at a match, so a command listed at rows 3 and 7 preselects row 7. An
    // unknown command falls back to row 0.
    int row = 0;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->itemData(i).toUInt() == cmd)
            row = i;
    m_list->setCurrentIndex(m_list->count() ? row : -1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Please select command."), this));
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool CDlgMenuCmdSelect::Ask(QWidget* parent, const std::wstring& caption, unsigned& cmd)
{
    CDlgMenuCmdSelect dialog(caption, cmd, parent);
    // With an empty list there is no current row, so OK counts as a cancel and cmd keeps its
    // value.
    if (dialog.exec() != QDialog::Accepted || dialog.GetList()->currentIndex() < 0)
        return false;
    cmd = dialog.GetCommand();
    return true;
}

unsigned CDlgMenuCmdSelect::GetCommand() const
{
    return m_list->currentData().toUInt();
}
