/*
 * Takes a single key press and closes with it as a virtual-key code and accelerator flags.
 * keyPressEvent passes each key to Capture, which fills the dialog's two fields when it takes the
 * key; Ask copies them out once the dialog is accepted. After a cancel the caller's values are
 * unchanged.
 */
#include "shell/prefs/CDlgShortcut.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/settings/ShortcutTable.h"
#include "platform/qt/ControlId.h"
#include "platform/qt/QtKeys.h"

CDlgShortcut::CDlgShortcut(QWidget* parent) : QDialog(parent)
{
    SetControlId(this, 168);
    setWindowTitle(QStringLiteral("Keyboard Shortcut"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetControlId(cancel, 2);
    // Keys go to the dialog, not to the button.
    cancel->setFocusPolicy(Qt::NoFocus);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Press shortcut key."), this));
    layout->addWidget(cancel, 0, Qt::AlignCenter);
    setFocusPolicy(Qt::StrongFocus);
}

bool CDlgShortcut::Ask(QWidget* parent, uint16_t& key, uint8_t& flags)
{
    CDlgShortcut dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    key = dialog.m_key;
    flags = dialog.m_flags;
    return true;
}

bool CDlgShortcut::Capture(int qtKey, Qt::KeyboardModifiers modifiers, uint16_t& key, uint8_t& flags)
{
    const uint16_t vk = VirtualKeyFromQt(qtKey, modifiers);
    // Virtual keys 16 to 18 are Shift, Ctrl and Alt; 91 to 93 are the Windows keys and the menu
    // key.
    if (vk == 0 || (vk >= 16 && vk <= 18) || (vk >= 91 && vk <= 93))
        return false;
    std::wstring name;
    if (!ShortcutTable::GetVirtualKeyName(vk, name) || name.empty())
        return false;
    // Written only after the checks have passed, so a refused key leaves both outputs alone.
    key = vk;
    flags = static_cast<uint8_t>(FVIRTKEY | AccelModifiersFromQt(modifiers));
    return true;
}

void CDlgShortcut::keyPressEvent(QKeyEvent* event)
{
    if (Capture(event->key(), event->modifiers(), m_key, m_flags)) {
        event->accept();
        accept();
        return;
    }
    // QDialog's own handler is not called, as it would close the dialog on Esc.
    event->ignore();
}
