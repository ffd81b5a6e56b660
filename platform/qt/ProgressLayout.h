// The layout both progress dialogs share: a text of a few lines at the top, the bar below
// it, Cancel at the bottom right.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

struct ProgressLayout {
    QLabel* text;
    QProgressBar* bar; // 0..100, at 0
    QPushButton* cancel;
};

ProgressLayout BuildProgressLayout(QDialog* dialog, const QString& cancelText, int textLines);
