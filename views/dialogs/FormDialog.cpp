/*
 * Lays out the bottom row of a form dialog, with help and reset on the left and OK and Cancel
 * pushed right by the stretch.
 */
#include "views/dialogs/FormDialog.h"

#include <QBoxLayout>

QDialogButtonBox* AddFormButtonRow(QDialog* dialog, QBoxLayout* layout, uint32_t helpContext,
                                   QPushButton* defaultButton, QPushButton* extra)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    auto* row = new QHBoxLayout;
    row->addWidget(MakeHelpButton(dialog, helpContext));
    // With auto-default on, Enter on this focused button would press it.
    defaultButton->setAutoDefault(false);
    row->addWidget(defaultButton);
    if (extra) {
        extra->setAutoDefault(false);
        row->addWidget(extra);
    }
    row->addStretch(1);
    row->addWidget(buttons);
    layout->addLayout(row);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}
