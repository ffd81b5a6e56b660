/*
 * Edits polygon draw order through `m_order`, which owns the data; the tree is only a view of it.
 * Reading a TYP file or moving a row changes `m_order` first, then RefreshList copies its items
 * back into the tree, so row i of the tree is item i of the order. Messages from reading and
 * updating pass through Tell, which shows them and moves the focus. The two paths are loaded in
 * the constructor and stored in the destructor, while the window placement is stored in `done`.
 */
#include "garmin/ui/CDlgGarminTypPolygonOrder.h"

#include <algorithm>

#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>

#include "model/settings/Profile.h"
#include "model/text/Format.h"
#include "platform/gui/MessageBox.h"
#include "platform/qt/DialogPlacement.h"
#include "platform/qt/Monitor.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowHandle.h"

namespace {

// The values index the tree's columns, so they must stay in the order of the header labels;
// kColumnCount has to remain last.
enum Column { kType, kName, kOrder, kColumnCount };

} // namespace

CDlgGarminTypPolygonOrder::CDlgGarminTypPolygonOrder(QWidget* parent)
    : QDialog(parent), m_typPath(new QLineEdit(this)), m_projectPath(new QLineEdit(this)),
      m_read(new QPushButton(QStringLiteral("&Read typ"), this)),
      m_update(new QPushButton(QStringLiteral("Update pr&j"), this)), m_list(new QTreeWidget(this)),
      m_up(new QPushButton(QStringLiteral("&Up"), this)),
      m_down(new QPushButton(QStringLiteral("&Down"), this)),
      m_done(new QPushButton(QStringLiteral("Done"), this))
{
    setWindowTitle(ToQString(kCaption));
    setSizeGripEnabled(true);
    m_typPath->setPlaceholderText(QStringLiteral("TYP file"));
    m_projectPath->setPlaceholderText(QStringLiteral("MapTk project file"));
    m_list->setColumnCount(kColumnCount);
    m_list->setHeaderLabels({QStringLiteral("Typ[0x]"), QStringLiteral("Name"), QStringLiteral("Order")});
    m_list->setColumnWidth(kType, 50);
    m_list->setColumnWidth(kName, 200);
    m_list->setColumnWidth(kOrder, 50);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setAllColumnsShowFocus(true);
    // The filter sees key presses before the tree does, which is what lets Alt+Up and Alt+Down
    // move an entry.
    m_list->installEventFilter(this);
    m_done->setDefault(true);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_typPath, 0, 0);
    layout->addWidget(m_read, 0, 1);
    layout->addWidget(m_projectPath, 1, 0);
    layout->addWidget(m_update, 1, 1);
    layout->addWidget(m_list, 2, 0, 4, 1);
    layout->addWidget(m_up, 2, 1);
    layout->addWidget(m_down, 3, 1);
    layout->setRowStretch(4, 1);
    layout->addWidget(m_done, 5, 1);
    layout->setColumnStretch(0, 1);

    connect(m_read, &QPushButton::clicked, this, &CDlgGarminTypPolygonOrder::ReadTyp);
    connect(m_update, &QPushButton::clicked, this, &CDlgGarminTypPolygonOrder::UpdateProject);
    connect(m_up, &QPushButton::clicked, this, &CDlgGarminTypPolygonOrder::MoveUp);
    connect(m_down, &QPushButton::clicked, this, &CDlgGarminTypPolygonOrder::MoveDown);
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);

    // This is the size when no placement is restored; the fit to the monitor comes last so that it
    // also covers a restored one.
    resize(460, 520);
    RestoreDialogPlacement(this, kSection, false);
    FitWindowToMonitor(this);
    m_typPath->setText(ToQString(ProfileGetString(kSection, L"PathTyp", L"")));
    m_projectPath->setText(ToQString(ProfileGetString(kSection, L"PathPrj", L"")));
    // This runs inside the constructor, so a message about the kept file appears before the dialog
    // is shown.
    if (!m_typPath->text().isEmpty())
        ReadTyp();
}

// The line edits are still alive here, because Qt deletes child widgets only in the base class
// destructor that runs after this body.
CDlgGarminTypPolygonOrder::~CDlgGarminTypPolygonOrder()
{
    ProfileWriteString(kSection, L"PathTyp", FromQString(m_typPath->text()));
    ProfileWriteString(kSection, L"PathPrj", FromQString(m_projectPath->text()));
}

// Returns true when a message was shown and false when its text is empty, so a caller can stop on
// true. The focus is set after the box closes and lands on the field at fault, if the message
// names one.
bool CDlgGarminTypPolygonOrder::Tell(const PolygonOrderMessage& message)
{
    if (message.text.empty())
        return false;
    MessageBox(HandleFromWidget(this), message.text, GarminPolygonOrder::kMessageTitle,
               MB_OK | MB_ICONWARNING);
    if (message.focus == PolygonOrderField::TypPath)
        m_typPath->setFocus();
    else if (message.focus == PolygonOrderField::ProjectPath)
        m_projectPath->setFocus();
    return true;
}

void CDlgGarminTypPolygonOrder::ReadTyp()
{
    // After a message the rows are left as they were; only a quiet read refills the list.
    if (Tell(m_order.ReadTyp(FromQString(m_typPath->text()))))
        return;
    RefreshList(0);
    m_list->setFocus();
}

void CDlgGarminTypPolygonOrder::UpdateProject()
{
    Tell(m_order.UpdateProject(FromQString(m_projectPath->text())));
}

// Gives the current row, or -1 when there is none, in which case the move methods do nothing.
int CDlgGarminTypPolygonOrder::SelectionMark() const
{
    const QModelIndex current = m_list->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void CDlgGarminTypPolygonOrder::MoveUp()
{
    const int selection = SelectionMark();
    if (selection < 0)
        return;
    // The order returns the index to select after the move, so the selection can follow the entry
    // and repeated presses keep moving it.
    RefreshList(m_order.MoveUp(selection));
}

void CDlgGarminTypPolygonOrder::MoveDown()
{
    const int selection = SelectionMark();
    if (selection < 0)
        return;
    RefreshList(m_order.MoveDown(selection));
}

// Walks down from `topRow` until a row's bottom edge leaves the viewport. With a viewport 90 high
// and rows of 20, top row 3 at y 0 gives bottoms 19, 39, 59, 79 and 99, so the result is 6. If not
// even the top row fits, the result is `topRow` - 1.
int CDlgGarminTypPolygonOrder::LastFullyVisibleRow(int topRow) const
{
    const int height = m_list->viewport()->height();
    int last = topRow - 1;
    for (int row = std::max(topRow, 0); row < m_list->topLevelItemCount(); ++row) {
        if (m_list->visualItemRect(m_list->topLevelItem(row)).bottom() >= height)
            break;
        last = row;
    }
    return last;
}

void CDlgGarminTypPolygonOrder::RefreshList(int index)
{
    const int oldRows = m_list->topLevelItemCount();
    // Read before the rows are touched, since clearing the tree and selecting an item can both
    // move the scroll bar.
    const int scroll = m_list->verticalScrollBar()->value();
    const std::vector<GarminPolygonOrderItem>& items = m_order.GetItems();
    const int rows = static_cast<int>(items.size());
    // Rows are rewritten in place when their number stays, which keeps the view still.
    if (oldRows != rows) {
        m_list->clear();
        QList<QTreeWidgetItem*> made;
        for (int i = 0; i < rows; ++i)
            made.append(new QTreeWidgetItem);
        m_list->addTopLevelItems(made);
    }
    for (int i = 0; i < rows; ++i) {
        QTreeWidgetItem* row = m_list->topLevelItem(i);
        // Two hex digits at least: type 5 shows as "05", type 0x4b as "4b".
        row->setText(kType, ToQString(StrFormat(L"%02x", items[i].type)));
        row->setText(kName, ToQString(items[i].name));
        row->setText(kOrder, ToQString(StrFormat(L"%i", items[i].level)));
    }
    if (rows == 0)
        return;
    const int selection = index < 0 || index >= rows ? 0 : index;
    m_list->setCurrentItem(m_list->topLevelItem(selection));
    // Forces the layout now, so the scroll bar's range already covers the new rows when the old
    // value is put back and the rectangles measured below are current.
    m_list->doItemsLayout();
    m_list->verticalScrollBar()->setValue(scroll);

    const QModelIndex top = m_list->indexAt(QPoint(0, 0));
    const int topRow = top.isValid() ? top.row() : 0;
    // A negative result means the view can stay where it is.
    const int show =
        GarminPolygonOrder::RowToKeepVisible(oldRows, rows, selection, topRow, LastFullyVisibleRow(topRow));
    if (show >= 0)
        m_list->scrollToItem(m_list->topLevelItem(show), QAbstractItemView::EnsureVisible);
}

bool CDlgGarminTypPolygonOrder::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keypad arrows carry KeypadModifier, so it is masked out; any other modifier beside Alt,
        // such as Shift, leaves the key to the tree.
        if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier &&
            (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            if (key->key() == Qt::Key_Up)
                MoveUp();
            else
                MoveDown();
            // Swallows the key, or the tree would also handle the arrow itself.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Accepting and rejecting both end here, so the placement is kept either way, and before the base
// class hides the window.
void CDlgGarminTypPolygonOrder::done(int result)
{
    KeepDialogPlacement(this, kSection);
    QDialog::done(result);
}
