// A list whose entries the user reorders: by dragging an entry to another place, or with
// Alt+Up and Alt+Down on the selected one. A drop that moved an entry tells the owner
// once (onSelChange); keyboard moves tell nothing.
#pragma once

#include <functional>

#include <QListWidget>

class CUpDownListBox : public QListWidget {
public:
    explicit CUpDownListBox(QWidget* parent = nullptr);

    bool m_keyboardReorder = true;
    bool m_mouseReorder = true;

    // Moves an entry (text and data) one place; the new index, or -1 when refused (while
    // dragging, or at the end it would leave).
    int MoveUp(int index);
    int MoveDown(int index);
    void CancelDrag();
    bool IsDragging() const { return m_source >= 0; }
    // Drops the entry at `source` before the entry `target` (-1: after the last); the moved
    // entry becomes the selection and the owner is told. Nothing when they are the same.
    void Drop(int source, int target);

    std::function<void()> onSelChange;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void startDrag(Qt::DropActions actions) override;
    void dropEvent(QDropEvent* event) override;

private:
    int Move(int from, int to);
    int m_source = -1;
};
