// How every modal dialog of the program is modal: to its own window chain (the window it
// belongs to and that one's owners), not to the whole program. The main window and the
// dialogs above it stay blocked, while a window of no chain, the help window, takes clicks
// and keys beside the dialog. A dialog without an owner is modal to the window that was
// active when it opened; with none active it stays modal to the whole program.
#pragma once

#include <QObject>

// Watches the application's windows while it exists; one per application, made before any
// dialog runs (the program's setup makes it).
class DialogModality : public QObject {
public:
    DialogModality();
    ~DialogModality() override;
    DialogModality(const DialogModality&) = delete;
    DialogModality& operator=(const DialogModality&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
