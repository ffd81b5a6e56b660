// "Keyboard Shortcut": waits for a key and ends with it. Modifiers alone do nothing; Esc
// is captured like any named key, so only the button cancels.
#pragma once

#include <cstdint>

#include <QDialog>

class CDlgShortcut : public QDialog {
public:
    explicit CDlgShortcut(QWidget* parent = nullptr);

    uint16_t m_key = 0;  // virtual-key code
    uint8_t m_flags = 0; // FVIRTKEY with FSHIFT, FCONTROL, FALT

    // Runs the dialog; true (with key and flags) when the user pressed a key it takes.
    static bool Ask(QWidget* parent, uint16_t& key, uint8_t& flags);

    // True (with key and flags) when the key is one the dialog takes.
    static bool Capture(int qtKey, Qt::KeyboardModifiers modifiers, uint16_t& key, uint8_t& flags);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
