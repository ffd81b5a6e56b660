/*
 * Two small arrow buttons that step the whole number in a line edit. Button clicks and, through an
 * event filter on the field, the Up and Down keys all end in Step, which reads the text, adds or
 * takes away one, clamps to the bounds and writes the text back. No number is kept here, so the
 * field's text is the whole state.
 */
#include "views/controls/CSpinButtonCtrl.h"

#include <algorithm>

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

CSpinButtonCtrl::CSpinButtonCtrl(QLineEdit* buddy, int lower, int upper, QWidget* parent)
    : QWidget(parent), m_buddy(buddy), m_lower(std::min(lower, upper)), m_upper(std::max(lower, upper)),
      m_up(new QToolButton(this)), m_down(new QToolButton(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Half the field's height each, as the arrows of a spin box.
    const int height = std::max(8, buddy->sizeHint().height() / 2);
    for (QToolButton* button : {m_up, m_down}) {
        button->setArrowType(button == m_up ? Qt::UpArrow : Qt::DownArrow);
        button->setFixedSize(height + 4, height);
        // Without focus of their own the buttons leave the caret in the field.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRepeat(true);
        layout->addWidget(button);
    }
    connect(m_up, &QToolButton::clicked, this, [this] { Step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { Step(-1); });
    buddy->installEventFilter(this);
}

void CSpinButtonCtrl::Step(int delta)
{
    bool ok = false;
    // The text is read as 64 bits, so a number too large for int still clamps: with bounds 1 and
    // 10, 5000000000 and Down give 10.
    const long long now = m_buddy->text().trimmed().toLongLong(&ok);
    const long long next = ok ? now + delta : m_lower;
    m_buddy->setText(QString::number(std::clamp<long long>(next, m_lower, m_upper)));
}

bool CSpinButtonCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_buddy && event->type() == QEvent::KeyPress && isEnabled()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::NoModifier && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            Step(key->key() == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
