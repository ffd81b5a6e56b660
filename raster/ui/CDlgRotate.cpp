/*
 * Offers three fixed turns and a free angle as radio buttons, with an edit field that is enabled
 * only for the free one. OK runs accept(), which stores the resulting angle for GetAngle() and
 * closes the dialog; text that does not parse keeps it open.
 */
#include "raster/ui/CDlgRotate.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/gui/MessageBox.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowHandle.h"
#include "raster/calibration/CalibrationSession.h"

CDlgRotate::CDlgRotate(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("DlgRotate"));
    setWindowTitle(QStringLiteral("Rotate"));
    auto* layout = new QVBoxLayout(this);
    const char* texts[] = {"90° clockwise", "180° clockwise", "270° clockwise (90° counter-clockwise)",
                           "User defined"};
    for (int i = 0; i < 4; ++i) {
        m_choices[i] = new QRadioButton(QString::fromUtf8(texts[i]));
        m_choices[i]->setObjectName(QStringLiteral("choice%1").arg(i));
        layout->addWidget(m_choices[i]);
    }
    m_edit = new QLineEdit(QStringLiteral("0"));
    m_edit->setObjectName(QStringLiteral("angle"));
    m_edit->setPlaceholderText(QStringLiteral("-360 to 360"));
    layout->addWidget(m_edit);
    m_choices[0]->setChecked(true);
    // Set by hand because the handler below fires only when choice 3 changes, which has not
    // happened yet.
    m_edit->setEnabled(false);
    connect(m_choices[3], &QRadioButton::toggled, this, [this](bool on) {
        m_edit->setEnabled(on);
        if (on)
            m_edit->setFocus();
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CDlgRotate::accept()
{
    // Indexed like the first three button texts in the constructor, so both lists must keep the
    // same order: choice 2 gives 270.
    static constexpr double kFixed[] = {90, 180, 270};
    for (int i = 0; i < 3; ++i)
        if (m_choices[i]->isChecked()) {
            m_angle = kFixed[i];
            QDialog::accept();
            return;
        }
    // Parsed into a local, so m_angle keeps its earlier value when the text is rejected. The edit
    // field has no validator; ParseAngle() alone decides what is accepted.
    double angle = 0;
    if (!CalibrationSession::ParseAngle(FromQString(m_edit->text()), angle)) {
        MessageBox(HandleFromWidget(this), L"Invalid angle value", L"", MB_OK);
        m_edit->setFocus();
        return;
    }
    m_angle = angle;
    QDialog::accept();
}
