/*
 * Shows the undo or redo commands in a pop-up and runs them up to the chosen entry. The names, the
 * selection and the count text come from CmdListDropDown; each change of row is passed to it and
 * the caption is refreshed from it. A click selects its row and commits, and Commit hides the
 * pop-up, runs the commands and closes. Through the hooks the owner repaints and reports errors.
 */
#include "core/ui/CDlgCmdList.h"

#include <QLabel>
#include <QListWidget>

#include "platform/qt/QtText.h"

namespace {

// 96 × 97 dialog units of an 8-point font: the list above a line of text.
constexpr int kWidth = 150;
constexpr int kHeight = 160;

} // namespace

CDlgCmdList::CDlgCmdList(CmdProcessor& processor, int commandId, CmdListHooks hooks, QWidget* parent)
    : DropDownPopup(parent, kWidth, kHeight), m_logic(processor, commandId), m_hooks(std::move(hooks))
{
    setObjectName(m_logic.IsUndo() ? "undoList" : "redoList");
    SetCloseHook(std::move(m_hooks.onClose));
    // A moved-from std::function has an unspecified value, so it is emptied outright.
    m_hooks.onClose = nullptr;
    QListWidget* list = List();
    list->setObjectName("commands");
    for (const std::wstring& name : m_logic.GetNames())
        list->addItem(ToQString(name));
    Caption()->setObjectName("count");

    if (m_logic.GetSelection() >= 0)
        list->setCurrentRow(m_logic.GetSelection());
    UpdateCountText();
    connect(list, &QListWidget::currentRowChanged, this, [this](int row) {
        m_logic.Select(row);
        UpdateCountText();
    });
    connect(list, &QListWidget::itemClicked, this, [this, list](QListWidgetItem* item) {
        m_logic.Select(list->row(item));
        Commit();
    });
}

CDlgCmdList::~CDlgCmdList()
{
    m_hooks = {};
}

bool CDlgCmdList::ShowAt(int x, int y)
{
    return ShowDropDown(x, y);
}

void CDlgCmdList::Commit()
{
    // The commands run once per pop-up, even if a second click or Enter arrives.
    if (m_logic.HasRun())
        return;
    hide();
    if (m_hooks.onBeforeRun)
        m_hooks.onBeforeRun();
    std::wstring error;
    if (!m_logic.Run(error) && m_hooks.onError)
        m_hooks.onError(error);
    close();
}

void CDlgCmdList::UpdateCountText()
{
    Caption()->setText(ToQString(m_logic.GetCountText()));
}
