/*
 * Adds type-ahead to a non-editable combo box, with the list closed or dropped down. Keys reach
 * TypeAheadKey from keyPressEvent or, through the event filter, from the list view; a key it
 * consumes stops there and others go on to QComboBox. m_selecting marks index changes made by
 * type-ahead itself, because a change from elsewhere discards the letters typed so far.
 */
#include "views/controls/CComboBoxEx2.h"

#include <QAbstractItemView>
#include <QKeyEvent>

CComboBoxEx2::CComboBoxEx2(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    // Qt's own keyboard search would race ours.
    view()->installEventFilter(this);
    QObject::connect(this, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!m_selecting)
            m_typeAhead.Reset();
    });
}

bool CComboBoxEx2::TypeAheadKey(QKeyEvent* event)
{
    QString text = event->text();
    if (text.size() != 1 || !text[0].isPrint() ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    std::vector<std::wstring> items;
    items.reserve(static_cast<size_t>(count()));
    for (int i = 0; i < count(); ++i)
        items.push_back(itemText(i).toStdWString());
    bool dropped = view()->isVisible();
    // With the list open the search starts at the highlighted row, which may differ from the
    // chosen one.
    int current = dropped ? view()->currentIndex().row() : currentIndex();
    int found = m_typeAhead.OnChar(static_cast<wchar_t>(text[0].unicode()), items, current);
    if (found < 0)
        return false;
    // setCurrentIndex signals at once, and without the flag the handler would reset the search
    // after each letter.
    m_selecting = true;
    setCurrentIndex(found);
    if (dropped) {
        view()->setCurrentIndex(model()->index(found, modelColumn(), rootModelIndex()));
        if (onSelEndOk)
            onSelEndOk(found);
    }
    m_selecting = false;
    return true;
}

void CComboBoxEx2::keyPressEvent(QKeyEvent* event)
{
    if (TypeAheadKey(event))
        return;
    QComboBox::keyPressEvent(event);
}

bool CComboBoxEx2::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view() && event->type() == QEvent::KeyPress &&
        TypeAheadKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QComboBox::eventFilter(watched, event);
}

void CComboBoxEx2::focusOutEvent(QFocusEvent* event)
{
    // Opening the list can take the focus away from the box; the typed letters survive that.
    if (!view()->isVisible())
        m_typeAhead.Reset();
    QComboBox::focusOutEvent(event);
}
