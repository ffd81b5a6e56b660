/*
 * Reorders list rows by drag or by Alt with the arrow keys. m_source holds the dragged row from
 * startDrag until the drag ends or is cancelled, and -1 otherwise; while it is set, MoveUp and
 * MoveDown refuse. A drag ends in dropEvent, which turns the mouse position into a target row and
 * leaves the move to Drop.
 */
#include "views/controls/CUpDownListBox.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QScrollBar>

CUpDownListBox::CUpDownListBox(QWidget* parent) : QListWidget(parent)
{
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setAutoScroll(true);
}

int CUpDownListBox::Move(int from, int to)
{
    // takeItem hands over the item, so insertItem puts back the same object with its data.
    QListWidgetItem* item = takeItem(from);
    insertItem(to, item);
    setCurrentRow(to);
    return to;
}

int CUpDownListBox::MoveUp(int index)
{
    if (IsDragging() || index < 1 || index >= count())
        return -1;
    return Move(index, index - 1);
}

int CUpDownListBox::MoveDown(int index)
{
    if (IsDragging() || index < 0 || index >= count() - 1)
        return -1;
    return Move(index, index + 1);
}

void CUpDownListBox::CancelDrag()
{
    if (!IsDragging())
        return;
    m_source = -1;
    viewport()->repaint();
}

void CUpDownListBox::Drop(int source, int target)
{
    if (source < 0 || source >= count() || target == source || target >= count())
        return;
    // setCurrentRow may scroll the list, so the old scroll position is put back while painting is
    // off.
    int top = verticalScrollBar()->value();
    setUpdatesEnabled(false);
    // Taking the source out shifts the later rows up by one: source 1 dropped before target 4 goes
    // in at 3, while source 4 before target 1 goes in at 1.
    QListWidgetItem* item = takeItem(source);
    int at;
    if (target < 0)
        at = count(); // after the last
    else
        at = source < target ? target - 1 : target; // lands before the target entry
    insertItem(at, item);
    clearSelection();
    setCurrentRow(at);
    verticalScrollBar()->setValue(top);
    setUpdatesEnabled(true);
    viewport()->repaint();
    if (onSelChange)
        onSelChange();
}

void CUpDownListBox::keyPressEvent(QKeyEvent* event)
{
    bool up = event->key() == Qt::Key_Up, down = event->key() == Qt::Key_Down;
    if ((event->modifiers() & Qt::AltModifier) && (up || down) && m_keyboardReorder) {
        CancelDrag();
        // With extended selection the move needs exactly one selected row.
        bool single = selectionMode() != QAbstractItemView::ExtendedSelection || selectedItems().size() == 1;
        if (single && currentRow() >= 0) {
            if (up)
                MoveUp(currentRow());
            else
                MoveDown(currentRow());
        }
        event->accept();
        return;
    }
    CancelDrag();
    QListWidget::keyPressEvent(event);
}

void CUpDownListBox::focusOutEvent(QFocusEvent* event)
{
    CancelDrag();
    QListWidget::focusOutEvent(event);
}

void CUpDownListBox::startDrag(Qt::DropActions actions)
{
    if (!m_mouseReorder || selectionMode() == QAbstractItemView::ExtendedSelection || currentRow() < 0)
        return;
    m_source = currentRow();
    // The base call runs the whole drag and returns after the drop, so CancelDrag then clears
    // m_source however it ended.
    QListWidget::startDrag(actions);
    CancelDrag();
}

void CUpDownListBox::dropEvent(QDropEvent* event)
{
    if (event->source() != this || !IsDragging()) {
        event->ignore();
        return;
    }
    QModelIndex index = indexAt(event->position().toPoint());
    int target = index.isValid() ? index.row() : -1;
    // Below the middle of an entry the new place is after it.
    if (index.isValid() && dropIndicatorPosition() == QAbstractItemView::BelowItem)
        target = target + 1 < count() ? target + 1 : -1;
    int source = m_source;
    // The move is ours: Qt must not remove the source row afterwards.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    Drop(source, target);
}
