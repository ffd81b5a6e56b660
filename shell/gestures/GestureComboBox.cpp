/*
 * Paints the closed combo box in two layers: the style's frame without text, then the current item
 * drawn by the item delegate inside the edit field. With no current row the field stays blank.
 */
#include "shell/gestures/GestureComboBox.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

#include "shell/gestures/GestureItemDelegate.h"

GestureComboBox::GestureComboBox(QWidget* parent) : QComboBox(parent)
{
    setItemDelegate(new GestureItemDelegate(this));
    // The texts are long; the field shows a picture and a short name.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(12);
    setMinimumHeight(GestureItemDelegate::kItemHeight + 4);
}

void GestureComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox frame;
    initStyleOption(&frame);
    frame.currentText.clear();
    frame.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, frame);
    if (currentIndex() < 0)
        return;
    QStyleOptionViewItem item;
    item.initFrom(this);
    item.rect = style()->subControlRect(QStyle::CC_ComboBox, &frame, QStyle::SC_ComboBoxEditField, this);
    // Assigning replaces the states set by initFrom(), State_HasFocus among them, so focus shows
    // as highlight colours and not as a focus rectangle.
    item.state = QStyle::State_Enabled;
    if (hasFocus())
        item.state |= QStyle::State_Selected;
    itemDelegate()->paint(&painter, item, model()->index(currentIndex(), modelColumn(), rootModelIndex()));
}
