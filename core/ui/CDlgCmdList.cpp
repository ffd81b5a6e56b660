#include "core/ui/CDlgCmdList.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "platform/qt/Monitor.h"
#include "platform/qt/QtText.h"

namespace {

// 96 × 97 dialog units of an 8-point font: the list above a line of text.
constexpr int kWidth = 150;
constexpr int kHeight = 160;

} // namespace

CDlgCmdList::CDlgCmdList(CmdProcessor& processor, int commandId, CmdListHooks hooks, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint), m_logic(processor, commandId),
      m_hooks(std::move(hooks))
{
    setObjectName(m_logic.IsUndo() ? "undoList" : "redoList");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(2);
    m_list = new QListWidget(this);
    m_list->setObjectName("commands");
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const std::wstring& name : m_logic.GetNames())
        m_list->addItem(ToQString(name));
    m_list->installEventFilter(this);
    layout->addWidget(m_list, 1);
    m_count = new QLabel(this);
    m_count->setObjectName("count");
    m_count->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_count);
    resize(kWidth, kHeight);

    if (m_logic.GetSelection() >= 0)
        m_list->setCurrentRow(m_logic.GetSelection());
    UpdateCountText();
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        m_logic.Select(row);
        UpdateCountText();
    });
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        m_logic.Select(m_list->row(item));
        RunSelected();
    });
}

CDlgCmdList::~CDlgCmdList()
{
    m_hooks = {};
}

bool CDlgCmdList::ShowAt(int x, int y)
{
    MonitorInfo monitor;
    if (!MonitorFromRect(RECT{x, y, x + 1, y + 1}, monitor))
        return false;
    const RECT placed = CmdListDropDown::Place(RECT{0, 0, width(), height()}, x, y, monitor.workArea);
    setGeometry(placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top);
    show();
    m_list->setFocus();
    return true;
}

void CDlgCmdList::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool CDlgCmdList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RunSelected();
            return true;
        }
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CDlgCmdList::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange) {
        // Closing on the first deactivation only once the list had been active: a pop-up
        // may be shown before the window system activates it.
        if (isActiveWindow())
            m_wasActive = true;
        else if (m_wasActive && isVisible())
            close();
    }
    QWidget::changeEvent(event);
}

void CDlgCmdList::closeEvent(QCloseEvent* event)
{
    if (auto onClose = std::move(m_hooks.onClose))
        onClose();
    m_hooks.onClose = nullptr;
    QWidget::closeEvent(event);
}

void CDlgCmdList::RunSelected()
{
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
    m_count->setText(ToQString(m_logic.GetCountText()));
}
