/*
 * Lets the user pick, for each of the three mouse buttons, whether a key stands in for it and
 * which one, along with the move and pan mode. The key words live in m_keyWord; the read-only
 * fields only display them, so both change together through SetKey. OnInitDialog builds the
 * controls and fills them from the copy with ShowValues, which the Default button calls again with
 * the default settings. The copy itself changes only in OnOK.
 */
#include "shell/prefs/CPrefMouse.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/settings/Settings.h"
#include "platform/qt/QtText.h"
#include "shell/prefs/CDlgShortcut.h"
#include "shell/prefs/PrefPageRules.h"

CPrefMouse::CPrefMouse(Settings& copy, QWidget* parent)
    : CPrefPage(copy, 262, QStringLiteral("Mouse Buttons"), parent)
{
    captureKey = &CDlgShortcut::Ask;
}

void CPrefMouse::OnInitDialog()
{
    auto* keys = new QGridLayout;
    const struct {
        int check, text, set;
        const char* caption;
    } rows[] = {{1256, 1252, 1261, "Map key to &left button "},
                {1257, 1253, 1260, "Map key to &mid button"},
                {1258, 1254, 1259, "Map key to &right button"}};
    for (int i = 0; i < 3; ++i) {
        m_enabled[i] = Check(rows[i].check, QString::fromLatin1(rows[i].caption));
        m_keyText[i] = Edit(rows[i].text);
        // OnOK stores m_keyWord and never reads this field, so text typed here would be lost.
        m_keyText[i]->setReadOnly(true);
        QPushButton* set = Button(rows[i].set, QStringLiteral("Set..."));
        keys->addWidget(m_enabled[i], i, 0);
        keys->addWidget(m_keyText[i], i, 1);
        keys->addWidget(set, i, 2);
        // i is captured by value, since each button must keep its own row after the loop has moved
        // on.
        connect(set, &QPushButton::clicked, this, [this, i] {
            uint16_t key = 0;
            uint8_t flags = 0;
            // captureKey is looked up at each click, so a replacement made after the page is built
            // still counts. When it is empty or returns false, the row keeps its old key.
            if (captureKey && captureKey(this, key, flags))
                SetKey(i, shell::MouseKeyWord(key, flags));
        });
    }
    auto* move = new QGroupBox(QStringLiteral("Mo&ve and pan (map pane)"), this);
    m_mode = Combo(
        1321, {QStringLiteral("Optimized for mouse wheel"), QStringLiteral("Optimized for touch pad")}, move);
    (new QVBoxLayout(move))->addWidget(m_mode);
    QPushButton* defaults = Button(1053, QStringLiteral("&Default"));
    connect(defaults, &QPushButton::clicked, this, [this] { ShowValues(DefaultSettings()); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(keys);
    layout->addWidget(move);
    layout->addWidget(defaults, 0, Qt::AlignRight);
    layout->addStretch(1);
    ShowValues(m_copy);
}

void CPrefMouse::SetKey(int button, int word)
{
    m_keyWord[button] = word;
    m_keyText[button]->setText(ToQString(shell::MouseKeyText(word)));
}

void CPrefMouse::ShowValues(const Settings& s)
{
    m_enabled[0]->setChecked(s.m_MapMouseLButtonKeyEnabled);
    m_enabled[1]->setChecked(s.m_MapMouseMButtonKeyEnabled);
    m_enabled[2]->setChecked(s.m_MapMouseRButtonKeyEnabled);
    SetKey(0, s.m_MapMouseLButtonKeyCode);
    SetKey(1, s.m_MapMouseMButtonKeyCode);
    SetKey(2, s.m_MapMouseRButtonKeyCode);
    // Every non-zero mode selects the second entry.
    m_mode->setCurrentIndex(s.m_MouseMoveZoomMode != 0 ? 1 : 0);
}

void CPrefMouse::OnOK()
{
    Settings& s = m_copy;
    s.m_MapMouseLButtonKeyEnabled = m_enabled[0]->isChecked();
    s.m_MapMouseMButtonKeyEnabled = m_enabled[1]->isChecked();
    s.m_MapMouseRButtonKeyEnabled = m_enabled[2]->isChecked();
    s.m_MapMouseLButtonKeyCode = m_keyWord[0];
    s.m_MapMouseMButtonKeyCode = m_keyWord[1];
    s.m_MapMouseRButtonKeyCode = m_keyWord[2];
    // currentIndex is -1 when nothing is selected; that is stored as 0.
    s.m_MouseMoveZoomMode = m_mode->currentIndex() < 1 ? 0 : m_mode->currentIndex();
}
