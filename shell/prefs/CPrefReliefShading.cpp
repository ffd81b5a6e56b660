/*
 * Edits the relief shading settings in a plain QWidget that is not a CPrefPage, so its controls
 * exist and show the copy's values as soon as the constructor ends. ShowValues fills the controls
 * from whichever settings it is given, and OnDefault reuses it with the defaults, leaving the copy
 * alone. OnOK reads the three number fields through ReadNumber and writes to the copy only when
 * all of them parse.
 */
#include "shell/prefs/CPrefReliefShading.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "mapview/servers/ReliefShading.h"
#include "model/settings/Settings.h"
#include "model/text/NumberTexts.h"
#include "platform/gui/MessageBox.h"
#include "platform/qt/ControlId.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowHandle.h"

namespace {

constexpr wchar_t kIntro[] =
    L"Relief shading requires offline elevation data sources.\nSee also \"Elevation\" preferences.";
constexpr wchar_t kNotANumber[] = L"Please enter a number.";

// Gives up to 15 significant digits without trailing zeros, so 45 shows as "45" and 0.1 as "0.1".
// With 17 digits 0.1 would show as 0.10000000000000001.
QString NumberText(double value)
{
    // The shortest text that reads back as the same number, in the C locale.
    return QString::number(value, 'g', 15);
}

} // namespace

CPrefReliefShading::CPrefReliefShading(Settings& copy, QWidget* parent) : QWidget(parent), m_copy(copy)
{
    SetControlId(this, kDialogId);
    auto* intro = new QLabel(ToQString(kIntro), this);
    intro->setWordWrap(true);
    m_enable = new QCheckBox(QStringLiteral("Enable shading"), this);
    m_showMap = new QCheckBox(QStringLiteral("Show map"), this);
    m_zFactor = new QLineEdit(this);
    m_azimuth = new QLineEdit(this);
    m_altitude = new QLineEdit(this);
    m_quality = new QSlider(Qt::Horizontal, this);
    // A slider position is the quality level itself, from 0 to kQualityCount - 1, so ShowValues
    // and OnOK pass it on without conversion.
    m_quality->setRange(0, ReliefShading::kQualityCount - 1);
    m_quality->setPageStep(1);
    m_quality->setTickPosition(QSlider::TicksBelow);
    // An interval as long as the whole range leaves tick marks only at the two ends, which the
    // "best" and "worst" labels describe.
    m_quality->setTickInterval(ReliefShading::kQualityCount - 1);
    auto* defaults = new QPushButton(QStringLiteral("&Default"), this);
    SetControlId(m_enable, kIdEnable);
    SetControlId(m_showMap, kIdShowMap);
    SetControlId(m_zFactor, kIdZFactor);
    SetControlId(m_azimuth, kIdAzimuth);
    SetControlId(m_altitude, kIdAltitude);
    SetControlId(m_quality, kIdQuality);
    SetControlId(defaults, kIdDefault);

    auto* fields = new QGridLayout;
    // Counts the grid rows and goes up only with the last cell of each, so a label and its field
    // share one. The number fields take rows 0 to 2, the slider 3 and the end labels 4.
    int row = 0;
    for (auto [text, field] : {std::pair(QStringLiteral("Z-factor [double]:"), m_zFactor),
                               std::pair(QStringLiteral("Azimuth [deg]:"), m_azimuth),
                               std::pair(QStringLiteral("Altitude angle [deg]:"), m_altitude)}) {
        auto* label = new QLabel(text, this);
        label->setBuddy(field);
        fields->addWidget(label, row, 0);
        fields->addWidget(field, row++, 1);
    }
    auto* qualityLabel = new QLabel(QStringLiteral("Quality:"), this);
    qualityLabel->setBuddy(m_quality);
    fields->addWidget(qualityLabel, row, 0);
    fields->addWidget(m_quality, row++, 1);
    auto* ends = new QHBoxLayout;
    ends->addWidget(new QLabel(QStringLiteral("best (slow)"), this));
    ends->addStretch(1);
    ends->addWidget(new QLabel(QStringLiteral("worst (fast)"), this));
    fields->addLayout(ends, row++, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(defaults);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addSpacing(6);
    layout->addWidget(m_enable);
    layout->addWidget(m_showMap);
    layout->addLayout(fields);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(defaults, &QPushButton::clicked, this, [this] { OnDefault(); });
    ShowValues(m_copy);
}

void CPrefReliefShading::ShowValues(const Settings& settings)
{
    m_enable->setChecked(settings.m_ShadingEnable);
    m_showMap->setChecked(settings.m_ShadingMapEnable);
    m_zFactor->setText(NumberText(settings.m_ShadingZFactor));
    m_azimuth->setText(NumberText(settings.m_ShadingAzimuth));
    m_altitude->setText(NumberText(settings.m_ShadingAltitude));
    // QSlider holds its value within its range, so a level beyond the last one shows as the last,
    // and OnOK then stores that.
    m_quality->setValue(settings.m_ShadingQuality);
}

void CPrefReliefShading::OnDefault()
{
    ShowValues(DefaultSettings());
}

// Blanks around the number are trimmed before parsing. On failure the box comes first, then the
// field gets the focus with its text selected, ready to be typed over.
bool CPrefReliefShading::ReadNumber(QLineEdit* field, double& value)
{
    if (ParseDouble(FromQString(field->text().trimmed()), value))
        return true;
    MessageBox(HandleFromWidget(window()), kNotANumber, L"", MB_OK | MB_ICONEXCLAMATION);
    field->setFocus();
    field->selectAll();
    return false;
}

bool CPrefReliefShading::OnOK()
{
    // The numbers wait in locals until all three have parsed: with a good Z-factor and a bad
    // azimuth, nothing is stored.
    double z = 0, azimuth = 0, altitude = 0;
    // The || stops at the first field that fails, so the user gets one box at a time, even with
    // three bad fields.
    if (!ReadNumber(m_zFactor, z) || !ReadNumber(m_azimuth, azimuth) || !ReadNumber(m_altitude, altitude))
        return false;
    m_copy.m_ShadingEnable = m_enable->isChecked();
    m_copy.m_ShadingMapEnable = m_showMap->isChecked();
    m_copy.m_ShadingZFactor = z;
    m_copy.m_ShadingAzimuth = azimuth;
    m_copy.m_ShadingAltitude = altitude;
    m_copy.m_ShadingQuality = m_quality->value();
    return true;
}
