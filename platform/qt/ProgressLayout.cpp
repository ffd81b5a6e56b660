/*
 * Creates the label, bar and button as children of the dialog, which therefore owns them, and
 * stacks them in layouts, with a stretch pushing the button to the right.
 */
#include "platform/qt/ProgressLayout.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

ProgressLayout BuildProgressLayout(QDialog* dialog, const QString& cancelText, int textLines)
{
    ProgressLayout parts{new QLabel(dialog), new QProgressBar(dialog), new QPushButton(cancelText, dialog)};
    parts.text->setWordWrap(true);
    parts.text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A minimum, not a fixed height: longer wrapped text can still make the label taller.
    parts.text->setMinimumHeight(parts.text->fontMetrics().lineSpacing() * textLines);
    parts.text->setMinimumWidth(parts.text->fontMetrics().averageCharWidth() * 48);
    parts.bar->setRange(0, 100);
    parts.bar->setValue(0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(parts.cancel);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(parts.text);
    layout->addWidget(parts.bar);
    layout->addLayout(buttons);
    return parts;
}
