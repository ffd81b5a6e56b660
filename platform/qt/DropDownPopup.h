// A frameless drop-down under a toolbar button: a list above a centred line of text. Enter
// in the list commits (the subclass says what that does), Escape closes, and losing
// activation closes it once it has been active. The close hook runs once when it closes,
// not when it is deleted while open.
#pragma once

#include <functional>

#include <QWidget>

#include "platform/gui/WindowTypes.h"

class QLabel;
class QListWidget;

class DropDownPopup : public QWidget {
public:
    DropDownPopup(QWidget* parent, int width, int height);
    ~DropDownPopup() override;

    // Shows the pop-up with its top-left corner at the screen point, kept inside the work
    // area of the nearest screen, with the focus in the list. False when there is no screen.
    bool ShowDropDown(int x, int y);

    // The window's rectangle for a top-left corner at (x, y): shrunk to the work area,
    // then moved onto it (left and top edges first).
    static RECT Place(const RECT& window, int x, int y, const RECT& workArea);

    QListWidget* List() const { return m_list; }

protected:
    QLabel* Caption() const { return m_caption; }
    void SetCloseHook(std::function<void()> hook) { m_closeHook = std::move(hook); }
    // Enter in the list.
    virtual void Commit() = 0;

    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QListWidget* m_list;
    QLabel* m_caption;
    std::function<void()> m_closeHook;
    bool m_wasActive = false;
};
