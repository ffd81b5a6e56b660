// Mnemonics of a docked pane ("&Find what:", "Sh&ow", the elevation toggles' Alt+G) act
// only while the focus is in the pane; everywhere else in the main window Alt+letter stays
// the menu bar's. Qt gives a label's or a button's mnemonic to the whole window, where it
// ties with the menu's (Alt+F, Alt+O) and whichever was registered first wins, so a pane
// takes its mnemonics over: a label keeps its letter underlined, and the pane claims the
// key before Qt's shortcuts see it, but only for a key pressed inside the pane.
#pragma once

#include <functional>

#include <QKeySequence>
#include <QString>

class QWidget;

// Takes over the mnemonics of the labels with a buddy and of the buttons now in `pane`:
// Alt+letter focuses the label's buddy or clicks the button while it is visible and
// enabled. Run it once the pane's texts are set.
void InstallPaneMnemonics(QWidget* pane);

// A key of the pane's own (Alt+letter), acting while the focus is in the pane and `target`
// (a child of the pane) is visible and enabled; `action` runs on the key press. Otherwise
// the key goes on to the menu bar. InstallPaneMnemonics adds the texts' keys this way.
void AddPaneMnemonic(QWidget* pane, const QKeySequence& key, QWidget* target, std::function<void()> action);

// The label text as rich text with its mnemonic letter underlined and without the
// ampersand ("&&" is a literal one), for a label that no longer owns the key.
QString UnderlinedMnemonic(const QString& text);
