// A combo box of items with icons that selects by type-ahead: typed letters find the item
// whose text begins with them (TypeAhead), and the owner hears of the choice as of any
// other selection change.
#pragma once

#include <functional>

#include <QComboBox>

#include "views/controls/TypeAhead.h"

class CComboBoxEx2 : public QComboBox {
public:
    explicit CComboBoxEx2(QWidget* parent = nullptr);
    const TypeAhead& GetTypeAhead() const { return m_typeAhead; }
    // A type-ahead choice while the list is dropped down (the selection ends there).
    std::function<void(int)> onSelEndOk;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True when the key was a character that type-ahead consumed.
    bool TypeAheadKey(QKeyEvent* event);

    TypeAhead m_typeAhead;
    bool m_selecting = false;
};
