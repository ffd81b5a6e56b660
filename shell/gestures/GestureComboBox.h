// A drop-down list of gesture texts whose closed field shows the chosen gesture as its list
// item does (the stroke's picture and the name) rather than the text of 16 numbers.
#pragma once

#include <QComboBox>

class GestureComboBox : public QComboBox {
public:
    explicit GestureComboBox(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
