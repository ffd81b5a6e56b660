// F1 in a dialog, a property sheet or any other window of the program but the main window
// (whose Help command has the key): the window's own answer first, and when it has none,
// the help topic of the window's context id. A window without a context id asks for 0,
// which the help system answers with its contents.
#pragma once

#include <cstdint>

#include <QObject>

class QWidget;

// The context id F1 asks for in `widget` and everything inside it (0x20000 plus the
// dialog's resource id); the innermost one set around the focus wins.
void SetHelpContext(QWidget* widget, uint32_t context);
uint32_t HelpContextAt(const QWidget* widget);

// One per application, in ApplicationFilters.
class DialogHelpKey : public QObject {
public:
    DialogHelpKey();
    ~DialogHelpKey() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_inWindow = false; // the window's own handling of the key is under way
};
