/*
 * Edits what is printed, the map tiling and the page margins, mostly through two tables of member
 * pointers. Entry i of kChecks belongs to check box i and entry i of kMargins to margin field i,
 * so ShowValues and OnOK walk settings and controls in step. Default only refills the controls.
 * OnKillActive tests the number fields and can keep the page open, while OnOK parses them again
 * without any message, so the test has to come first.
 */
#include "shell/prefs/CPrefPrinting.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "model/settings/Settings.h"
#include "platform/qt/QtText.h"
#include "shell/prefs/PrefDataExchange.h"
#include "shell/prefs/PrefPageRules.h"

namespace {

// The order is that of m_checks as OnInitDialog fills it: 0 and 1 map, 2 to 4 elevation, 5 to 7
// diagrams, 8 footer. A new entry needs its box at the same index, and the 9 raised here, in
// m_checks and in both loops.
bool Settings::*const kChecks[9] = {
    &Settings::m_PrintMapEnable,
    &Settings::m_PrintMapPreserveAspectRatio,
    &Settings::m_PrintElevEnable,
    &Settings::m_PrintElevPreserveRange,
    &Settings::m_PrintElevPreserveAspectRatio,
    &Settings::m_PrintDiagramsEnable,
    &Settings::m_PrintDiagramsPreserveRange,
    &Settings::m_PrintDiagramsPreserveAspectRatio,
    &Settings::m_PrintFooter,
};
// Left, top, right, bottom, as in marginFields. Reordering one list alone would store a margin
// under the wrong side.
int Settings::*const kMargins[4] = {
    &Settings::m_PrintMarginMillimeterLeft, &Settings::m_PrintMarginMillimeterTop,
    &Settings::m_PrintMarginMillimeterRight, &Settings::m_PrintMarginMillimeterBottom};

} // namespace

CPrefPrinting::CPrefPrinting(Settings& copy, QWidget* parent)
    : CPrefPage(copy, 164, QStringLiteral("Printing"), parent)
{
}

void CPrefPrinting::OnInitDialog()
{
    auto* map = new QGroupBox(QStringLiteral("&Map"), this);
    auto* mapLayout = new QGridLayout(map);
    m_checks[0] = Check(1057, QStringLiteral("Enable map printing"), map);
    m_checks[1] = Check(1056, QStringLiteral("Preserve aspect ratio"), map);
    m_tiles[0] = Edit(1179, map);
    m_tiles[1] = Edit(1180, map);
    // The boxes span four columns because the tiling row below needs them: label, X field, the "x"
    // and Y field.
    mapLayout->addWidget(m_checks[0], 0, 0, 1, 4);
    mapLayout->addWidget(m_checks[1], 1, 0, 1, 4);
    mapLayout->addWidget(new QLabel(QStringLiteral("Tiling to multiple pages [X,Y]:"), map), 2, 0);
    mapLayout->addWidget(m_tiles[0], 2, 1);
    mapLayout->addWidget(new QLabel(QStringLiteral("x"), map), 2, 2);
    mapLayout->addWidget(m_tiles[1], 2, 3);

    auto* elevation = new QGroupBox(QStringLiteral("&Elevation"), this);
    auto* elevationLayout = new QVBoxLayout(elevation);
    m_checks[2] = Check(1059, QStringLiteral("Enable elevation printing"), elevation);
    m_checks[3] = Check(1058, QStringLiteral("Preserve scaling"), elevation);
    m_checks[4] = Check(1060, QStringLiteral("Preserve aspect ratio"), elevation);
    for (int i = 2; i < 5; ++i)
        elevationLayout->addWidget(m_checks[i]);

    auto* diagrams = new QGroupBox(QStringLiteral("D&iagrams"), this);
    auto* diagramsLayout = new QVBoxLayout(diagrams);
    m_checks[5] = Check(1061, QStringLiteral("Enable diagram printing"), diagrams);
    m_checks[6] = Check(1062, QStringLiteral("Preserve scaling"), diagrams);
    m_checks[7] = Check(1063, QStringLiteral("Preserve aspect ratio"), diagrams);
    for (int i = 5; i < 8; ++i)
        diagramsLayout->addWidget(m_checks[i]);

    auto* margins = new QGroupBox(QStringLiteral("&Page margins [mm]"), this);
    auto* marginsLayout = new QGridLayout(margins);
    const std::pair<int, const char*> marginFields[] = {
        {1252, "left"}, {1250, "top"}, {1254, "right"}, {1251, "bottom"}};
    // One validator, owned by the page, serves all the margin fields. It keeps out signs and
    // decimal points, but its pattern also matches an empty text, so OnKillActive still has to
    // test the fields.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    for (int i = 0; i < 4; ++i) {
        m_margins[i] = Edit(marginFields[i].first, margins);
        m_margins[i]->setValidator(digits);
        // Two margins share a grid row, each label just left of its field. For i = 3 (bottom) the
        // row is 1, the label column 2 and the field column 3.
        marginsLayout->addWidget(new QLabel(QString::fromLatin1(marginFields[i].second), margins), i / 2,
                                 (i % 2) * 2);
        marginsLayout->addWidget(m_margins[i], i / 2, (i % 2) * 2 + 1);
    }
    // The footer box is also m_checks[8], the name under which ShowValues and OnOK reach it.
    m_footer = m_checks[8] = Check(1255, QStringLiteral("Print &footer"), margins);
    marginsLayout->addWidget(m_footer, 2, 0, 1, 4);

    QPushButton* defaults = Button(1053, QStringLiteral("&Default"));
    connect(defaults, &QPushButton::clicked, this, [this] { ShowValues(DefaultSettings()); });

    auto* layout = new QVBoxLayout(this);
    for (QWidget* group : {static_cast<QWidget*>(map), static_cast<QWidget*>(elevation),
                           static_cast<QWidget*>(diagrams), static_cast<QWidget*>(margins)})
        layout->addWidget(group);
    layout->addWidget(defaults, 0, Qt::AlignRight);
    layout->addStretch(1);
    // Comes last, since ShowValues uses every box and field created above.
    ShowValues(m_copy);
}

void CPrefPrinting::ShowValues(const Settings& s)
{
    for (int i = 0; i < 9; ++i)
        m_checks[i]->setChecked(s.*kChecks[i]);
    // The setting passes through TileCount here as it does in OnOK, so the raw number is not what
    // the field shows.
    m_tiles[0]->setText(ToQString(shell::IntText(shell::TileCount(s.m_PrintMapTilesX))));
    m_tiles[1]->setText(ToQString(shell::IntText(shell::TileCount(s.m_PrintMapTilesY))));
    for (int i = 0; i < 4; ++i)
        m_margins[i]->setText(ToQString(shell::IntText(s.*kMargins[i])));
}

bool CPrefPrinting::OnKillActive()
{
    // The parsed numbers are dropped: this only tests the fields, tiles before margins, stops at
    // the first one refused and leaves the copy untouched.
    int value = 0;
    for (QLineEdit* field : m_tiles)
        if (!ReadInt(field, value))
            return false;
    for (QLineEdit* field : m_margins)
        if (!shell::ReadMargin(FromQString(field->text()), value)) {
            ReadInt(field, value);
            return false;
        }
    return true;
}

void CPrefPrinting::OnOK()
{
    Settings& s = m_copy;
    for (int i = 0; i < 9; ++i)
        s.*kChecks[i] = m_checks[i]->isChecked();
    int* tiles[2] = {&s.m_PrintMapTilesX, &s.m_PrintMapTilesY};
    for (int i = 0; i < 2; ++i) {
        // The result is ignored and the message dropped, so 1 is what TileCount receives if the
        // exchange leaves value alone.
        int value = 1;
        std::wstring message;
        shell::ExchangeInt(FromQString(m_tiles[i]->text()), value, message);
        *tiles[i] = shell::TileCount(value);
        // Writes the stored count back, so the user sees it when TileCount has changed the number
        // typed.
        m_tiles[i]->setText(ToQString(shell::IntText(*tiles[i])));
    }
    for (int i = 0; i < 4; ++i) {
        int value = 0;
        shell::ReadMargin(FromQString(m_margins[i]->text()), value);
        s.*kMargins[i] = value;
    }
}
