// What the geodetic calculations sheet needs of each of its pages: the "&Calculate"
// button that Enter presses, and the calculation itself.
#pragma once

#include <QWidget>

class QPushButton;

class CGeoCalcPage : public QWidget {
public:
    static constexpr int kCalculateId = 1012;

    explicit CGeoCalcPage(QWidget* parent) : QWidget(parent) {}
    virtual void Calculate() = 0;
    virtual QPushButton* GetCalculateButton() const = 0;
};
