/*
 * Edits the waypoint proximity limits and the increments of the four histograms, and shows the
 * moving speed threshold read-only. Two tables of member pointers tie each field to its setting,
 * so the same loops show, check and store them. OnInitDialog fills the controls from m_copy,
 * OnKillActive refuses texts that do not parse or are negative, and OnOK writes back. The Default
 * buttons change only the controls, so m_copy stays as it was until OnOK.
 */
#include "shell/prefs/CPrefDiagrams.h"

#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/series/HistogramBins.h"
#include "model/settings/Settings.h"
#include "model/text/Format.h"
#include "platform/qt/ControlId.h"
#include "platform/qt/QtText.h"
#include "shell/prefs/PrefDataExchange.h"

namespace {

// The row number of a histogram is also its index in m_combos and m_labels and its offset from
// kIdElevation, so the rows must keep their order.
struct Histogram {
    const char* label;
    // All histograms share one preset numbering in HistogramBins, and each row owns a run of it: 0
    // to 2, 3 to 4, 5 to 6, and 7.
    int firstPreset;
    int presetCount;
    std::wstring Settings::*key;
};

const Histogram kHistogramTable[CPrefDiagrams::kHistograms] = {
    {"Elevation gradient", 0, 3, &Settings::m_RegEntryElevHistogramInc},
    {"Heartbeat", 3, 2, &Settings::m_RegEntryBpmHistogramInc},
    {"Cadence", 5, 2, &Settings::m_RegEntryCadHistogramInc},
    {"Power", 7, 1, &Settings::m_RegEntryPowerHistogramInc},
};

// The order must match kNegative and the field list in OnInitDialog, since all three are read with
// the same index.
double Settings::*const kProximityKeys[3] = {&Settings::m_ElevProximity, &Settings::m_ElevProximityLimit,
                                             &Settings::m_ElevProximityLabel};
constexpr const wchar_t* kNegative[3] = {
    L"Proximity must not be less than 0.",
    L"Proximity clearance limit must not be less than 0.",
    L"Proximity labeling limit must not be less than 0.",
};

// The parsed bins are thrown away; a text counts as valid when Parse returns more than 0. Stored
// and typed texts go through the same test.
bool Parses(const QString& text)
{
    HistogramBins bins;
    return bins.Parse(FromQString(text).c_str()) > 0;
}

} // namespace

CPrefDiagrams::CPrefDiagrams(Settings& copy, QWidget* parent)
    : CPrefPage(copy, kDialogId, QStringLiteral("Diagrams"), parent)
{
}

// The index is not checked and must be 0 to kHistograms - 1. For 1, heartbeat, the loop converts
// presets 3 and 4 to text.
QStringList CPrefDiagrams::PresetTexts(int histogram)
{
    QStringList texts;
    const Histogram& h = kHistogramTable[histogram];
    for (int i = 0; i < h.presetCount; ++i) {
        HistogramBins bins;
        bins.SetPreset(h.firstPreset + i);
        std::wstring text;
        bins.ToText(text);
        texts << ToQString(text);
    }
    return texts;
}

void CPrefDiagrams::OnInitDialog()
{
    auto* elevation = new QGroupBox(QStringLiteral("Ele&vation diagram"), this);
    auto* elevationLayout = new QGridLayout(elevation);
    m_showWaypoints =
        Check(kIdShowWaypoints, QStringLiteral("Show nearest waypoints (proximity)"), elevation);
    elevationLayout->addWidget(m_showWaypoints, 0, 0, 1, 2);
    const std::pair<int, const char*> fields[3] = {{kIdProximity, "Waypoint proximity [m]"},
                                                   {kIdClearance, "Proximity clearance limit [m]"},
                                                   {kIdLabeling, "Proximity labeling limit [m] (0: off)"}};
    for (int i = 0; i < 3; ++i) {
        m_proximity[i] = Edit(fields[i].first, elevation);
        auto* label = new QLabel(QString::fromLatin1(fields[i].second), elevation);
        label->setBuddy(m_proximity[i]);
        elevationLayout->addWidget(label, i + 1, 0);
        elevationLayout->addWidget(m_proximity[i], i + 1, 1);
    }
    QPushButton* proximityDefault = Button(kIdProximityDefault, QStringLiteral("&Default"), elevation);
    elevationLayout->addWidget(proximityDefault, 4, 1, Qt::AlignRight);
    connect(proximityDefault, &QPushButton::clicked, this,
            [this] { ShowProximity(DefaultSettings(), true); });

    auto* histograms = new QGroupBox(QStringLiteral("&Histogram increments"), this);
    auto* histogramLayout = new QGridLayout(histograms);
    for (int i = 0; i < kHistograms; ++i) {
        m_combos[i] = Combo(kIdElevation + i, PresetTexts(i), histograms);
        m_combos[i]->setEditable(true);
        // Keeps Enter from adding a typed text to the list, which is meant to hold the presets
        // alone.
        m_combos[i]->setInsertPolicy(QComboBox::NoInsert);
        m_labels[i] = new QLabel(QString::fromLatin1(kHistogramTable[i].label), histograms);
        m_labels[i]->setBuddy(m_combos[i]);
        histogramLayout->addWidget(m_labels[i], i, 0);
        histogramLayout->addWidget(m_combos[i], i, 1);
    }
    histogramLayout->setColumnStretch(1, 1);
    QPushButton* histogramDefault = Button(kIdHistogramDefault, QStringLiteral("D&efault"), histograms);
    // The combos fill rows 0 to kHistograms - 1, so this is the first free row below them.
    histogramLayout->addWidget(histogramDefault, kHistograms, 1, Qt::AlignRight);
    connect(histogramDefault, &QPushButton::clicked, this, [this] { SelectFirstPresets(); });

    auto* general = new QGroupBox(QStringLiteral("General"), this);
    auto* generalLayout = new QGridLayout(general);
    QLineEdit* speed = Edit(kIdMovingSpeed, general);
    speed->setEnabled(false);
    // Held in m/s, shown in km/h; not stored.
    speed->setText(QString::number(m_copy.m_MinMovingSpeed * 3.6, 'g', 6));
    generalLayout->addWidget(new QLabel(QStringLiteral("Move/pause threshold [km/h]"), general), 0, 0);
    generalLayout->addWidget(speed, 0, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(elevation);
    layout->addWidget(histograms);
    layout->addWidget(general);
    layout->addStretch(1);

    ShowProximity(m_copy, false);
    // A stored text that does not parse, which may be an empty one, is shown as the first preset
    // instead. The setting itself changes only when OnOK stores what the combo then shows.
    for (int i = 0; i < kHistograms; ++i) {
        const QString stored = ToQString(m_copy.*kHistogramTable[i].key);
        if (Parses(stored))
            m_combos[i]->setEditText(stored);
        else
            m_combos[i]->setCurrentIndex(0);
    }
}

// Default values are shown rounded, halves away from zero, so 2.5 would show as 3. Stored values
// keep their decimals, because rounding them would change the setting at the next OnOK.
void CPrefDiagrams::ShowProximity(const Settings& s, bool wholeNumbers)
{
    m_showWaypoints->setChecked(s.m_ElevShowWaypoints);
    for (int i = 0; i < 3; ++i) {
        const double value = s.*kProximityKeys[i];
        m_proximity[i]->setText(
            ToQString(wholeNumbers ? shell::IntText(std::llround(value)) : shell::DoubleText(value)));
    }
}

void CPrefDiagrams::SelectFirstPresets()
{
    // After typing, the current index can still be 0, so the text is also set directly rather than
    // left to an index change.
    for (QComboBox* combo : m_combos) {
        combo->setCurrentIndex(0);
        combo->setEditText(combo->itemText(0));
    }
}

bool CPrefDiagrams::OnKillActive()
{
    double values[3] = {};
    // All three texts must parse before any sign is tested. With "-1" in the first field and "abc"
    // in the last, it is the last that stops the page.
    for (int i = 0; i < 3; ++i)
        if (!ReadDouble(m_proximity[i], values[i]))
            return false;
    for (int i = 0; i < 3; ++i)
        if (values[i] < 0) {
            Warn(m_proximity[i], kNegative[i]);
            return false;
        }
    for (int i = 0; i < kHistograms; ++i)
        if (!Parses(m_combos[i]->currentText())) {
            Warn(m_combos[i], StrFormat(L"Invalid syntax in histogram increments of '%s'.",
                                        FromQString(m_labels[i]->text()).c_str()));
            return false;
        }
    return true;
}

// Relies on OnKillActive for the sign and syntax checks. A proximity text that does not parse
// leaves its setting alone, while the histogram texts are stored just as typed, not in the form
// ToText would give them.
void CPrefDiagrams::OnOK()
{
    m_copy.m_ElevShowWaypoints = m_showWaypoints->isChecked();
    for (int i = 0; i < 3; ++i) {
        double value = m_copy.*kProximityKeys[i];
        std::wstring message;
        if (shell::ExchangeDouble(FromQString(m_proximity[i]->text()), value, message))
            m_copy.*kProximityKeys[i] = value;
    }
    for (int i = 0; i < kHistograms; ++i)
        m_copy.*kHistogramTable[i].key = FromQString(m_combos[i]->currentText());
    // Shows the numbers as they were stored, so a field whose text did not parse returns to the
    // value that is still in force.
    ShowProximity(m_copy, false);
}
