#include "garmin/ui/CDlgMapList.h"

#include <algorithm>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "core/services/IMapListController.h"
#include "platform/qt/Monitor.h"
#include "platform/qt/QtText.h"

namespace {

constexpr int kWidth = 220;
constexpr int kHeight = 180;

} // namespace

CDlgMapList::CDlgMapList(QWidget* parent, IMapListController& controller, std::function<void()> closed)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint), m_controller(controller),
      m_closed(std::move(closed)), m_list(new QListWidget(this)), m_caption(new QLabel(this))
{
    setObjectName("mapList");
    setAttribute(Qt::WA_DeleteOnClose);
    if (const std::wstring* saved = m_controller.GetRecentGarminMaps())
        GarminMapConfigList::Parse(m_entries, *saved);
    m_entries.push_back({L"<Preferences...>", std::nullopt});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(2);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    for (const GarminMapListEntry& entry : m_entries)
        m_list->addItem(ToQString(entry.m_Title));
    m_list->installEventFilter(this);
    layout->addWidget(m_list, 1);
    m_caption->setText(QStringLiteral("Garmin Map Select"));
    m_caption->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_caption);
    resize(kWidth, kHeight);

    // The current configuration's entry, else "<Preferences...>".
    int row = static_cast<int>(m_entries.size()) - 1;
    GarminMapConfig current;
    if (m_controller.GetGarminMap(&current)) {
        auto equal = std::find_if(m_entries.begin(), m_entries.end(), [&](const GarminMapListEntry& e) {
            return e.m_Config && *e.m_Config == current;
        });
        if (equal != m_entries.end())
            row = static_cast<int>(equal - m_entries.begin());
    }
    m_list->setCurrentRow(row);
    m_list->scrollToItem(m_list->item(row), QAbstractItemView::PositionAtTop);
    // Only the mouse commits a change; the arrow keys just move the selection.
    connect(m_list, &QListWidget::itemClicked, this, [this] { Commit(); });
}

CDlgMapList::~CDlgMapList()
{
    // Deleted by its owner without closing: the owner knows.
    m_closed = nullptr;
}

RECT CDlgMapList::Place(const RECT& window, int x, int y, const RECT& workArea)
{
    const int width = std::min(window.right - window.left, workArea.right - workArea.left);
    const int height = std::min(window.bottom - window.top, workArea.bottom - workArea.top);
    int left = x, top = y;
    if (left < workArea.left)
        left = workArea.left;
    else if (left + width > workArea.right)
        left = workArea.right - width;
    if (top < workArea.top)
        top = workArea.top;
    else if (top + height > workArea.bottom)
        top = workArea.bottom - height;
    return RECT{left, top, left + width, top + height};
}

bool CDlgMapList::ShowDropDown(int x, int y)
{
    MonitorInfo monitor;
    if (!MonitorFromRect(RECT{x, y, x + 1, y + 1}, monitor))
        return false;
    const RECT placed = Place(RECT{0, 0, width(), height()}, x, y, monitor.workArea);
    setGeometry(placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top);
    show();
    m_list->setFocus();
    return true;
}

void CDlgMapList::Commit()
{
    const int row = m_list->currentRow();
    if (m_committed || row < 0 || row >= static_cast<int>(m_entries.size()))
        return;
    m_committed = true;
    hide();
    if (QWidget* owner = parentWidget())
        owner->repaint();
    // The controller copies the configuration before the list goes.
    const GarminMapListEntry& entry = m_entries[static_cast<size_t>(row)];
    m_controller.SelectGarminMap(entry.m_Config ? &*entry.m_Config : nullptr);
    close();
}

bool CDlgMapList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Commit();
            return true;
        }
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CDlgMapList::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange) {
        // A pop-up may be shown before the window system activates it: only a list that
        // was active closes when it loses activation.
        if (isActiveWindow())
            m_wasActive = true;
        else if (m_wasActive && isVisible())
            close();
    }
    QWidget::changeEvent(event);
}

void CDlgMapList::closeEvent(QCloseEvent* event)
{
    if (auto closed = std::move(m_closed))
        closed();
    m_closed = nullptr;
    QWidget::closeEvent(event);
}
