/*
 * Edits the measurement system and two coordinate format strings, and shows what the formats do to
 * fixed sample places. The two format fields and the swap box hold the real state; the preset list
 * only fills the fields and is not stored. A change to a field or the box runs RefreshPreview,
 * which formats the samples again from the controls and not from the settings. The settings copy
 * is read once in OnInitDialog and written in OnOK.
 */
#include "shell/prefs/CPrefUnits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "model/geo/FormatLatLon.h"
#include "model/geo/ParsedLatLon.h"
#include "model/settings/Settings.h"
#include "model/text/LatLonFormatSet.h"
#include "platform/qt/ControlId.h"
#include "platform/qt/QtText.h"

namespace {

// The first four places cover each pairing of N or S with E or W, and the poles add the extreme
// latitudes. The preview tree has one row per entry in this order, and RefreshPreview pairs them
// by index.
const std::pair<const wchar_t*, const wchar_t*> kSamples[] = {
    {L"Berlin, World Clock", L"52 31 19 N, 13 24 47 E"},
    {L"New York, Time Square", L"40 45 21 N, 73 59 11 W"},
    {L"South Africa, Cape of Good Hope", L"34 21 26 S, 18 28 25 E"},
    {L"Chile, Cape Horn", L"55 58 44 S, 67 16 19 W"},
    {L"Geographic North Pole", L"90 00 00 N, 00 00 00 E"},
    {L"Geographic South Pole", L"90 00 00 S, 00 00 00 E"},
};

// The placeholder table: from after the help text's first blank line to the next one.
std::wstring PlaceholderTable(const std::wstring& help)
{
    // With "Intro\n\nA\nB\n\nRest" the first blank line is at 5, the text after it starts at 7 and
    // the next blank line is at 10, so the result is "A\nB". The CRLF form is tried only when no
    // LF pair exists.
    size_t start = help.find(L"\n\n");
    if (start == std::wstring::npos)
        start = help.find(L"\r\n\r\n");
    if (start == std::wstring::npos)
        return std::wstring();
    // Steps over the whole run of line breaks. Without this the search for the end would find the
    // same blank line again and the result would be empty.
    while (start < help.size() && (help[start] == L'\n' || help[start] == L'\r'))
        ++start;
    size_t end = help.find(L"\n\n", start);
    // Takes whichever blank line comes first. npos is the largest size_t, so a CRLF match also
    // wins when no LF pair was found, and with neither the table runs to the end of the text.
    if (const size_t crlf = help.find(L"\r\n\r\n", start); crlf < end)
        end = crlf;
    return help.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
}

} // namespace

CPrefUnits::CPrefUnits(Settings& copy, QWidget* parent)
    : CPrefPage(copy, 169, QStringLiteral("Units"), parent)
{
}

void CPrefUnits::OnInitDialog()
{
    auto* measurement = new QGroupBox(QStringLiteral("&Measurement"), this);
    m_system = Combo(1255,
                     {QString::fromUtf8("metric system - kilometer(km) \u00B7 meter(m)"),
                      QString::fromUtf8("imperial system - mile(mi) \u00B7 yard(yd) \u00B7 foot(ft)")},
                     measurement);
    (new QVBoxLayout(measurement))->addWidget(m_system);

    QStringList presets;
    for (int i = 0; i < LatLonFormatSet::GetCount(); ++i)
        presets << ToQString(LatLonFormatSet::GetFormat(i).m_description);
    m_presets = Combo(1058, presets);
    m_latFormat = Edit(1059);
    m_lonFormat = Edit(1064);
    m_swap = Check(1060, QStringLiteral("&Swap latitude/longitude order"));
    m_preview = new QTreeWidget(this);
    SetControlId(m_preview, 1063);
    m_preview->setColumnCount(2);
    m_preview->setHeaderHidden(true);
    m_preview->setRootIsDecorated(false);
    m_preview->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Only the place column is filled here; RefreshPreview writes the coordinates into column 1.
    for (const auto& [place, coordinates] : kSamples)
        new QTreeWidgetItem(m_preview, QStringList(ToQString(place)));
    auto* placeholders = new QLabel(ToQString(PlaceholderTable(LoadLatLonFormatHelpText())), this);
    SetControlId(placeholders, 1062);
    placeholders->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    placeholders->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* format = new QGroupBox(this);
    auto* formatLayout = new QGridLayout(format);
    auto* presetLabel = new QLabel(QStringLiteral("&Latitude/longitude format"), format);
    presetLabel->setBuddy(m_presets);
    formatLayout->addWidget(presetLabel, 0, 0);
    formatLayout->addWidget(m_presets, 0, 1);
    formatLayout->addWidget(m_latFormat, 1, 0);
    formatLayout->addWidget(m_lonFormat, 1, 1);
    formatLayout->addWidget(m_swap, 2, 0, 1, 2);
    formatLayout->addWidget(m_preview, 3, 0, 1, 2);
    formatLayout->addWidget(placeholders, 4, 0, 1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(measurement);
    layout->addWidget(format, 1);

    const Settings& s = m_copy;
    // The list index is the stored value, 0 for metric and 1 for imperial, so the order of the
    // entries matters. A stored value other than 1 shows as metric.
    m_system->setCurrentIndex(s.m_SystemOfMeasurement == 1 ? 1 : 0);
    // A preset matches only when both formats are equal to the stored ones. With no match the list
    // shows preset 0, while the fields below still get the stored formats, so OK does not replace
    // a custom format with the preset.
    int preset = 0;
    for (int i = 0; i < LatLonFormatSet::GetCount(); ++i) {
        const LatLonFormat f = LatLonFormatSet::GetFormat(i);
        if (f.m_latFormat == s.m_UnitsLatFormat && f.m_lonFormat == s.m_UnitsLonFormat) {
            preset = i;
            break;
        }
    }
    m_presets->setCurrentIndex(preset);
    m_latFormat->setText(ToQString(s.m_UnitsLatFormat));
    m_lonFormat->setText(ToQString(s.m_UnitsLonFormat));
    m_swap->setChecked(s.m_UnitsSwapLatLon);
    // The signals are connected after this, so filling the controls does not refresh the preview;
    // this call draws it the first time.
    RefreshPreview();

    // activated fires only when the user picks an entry, even the current one again, so choosing
    // the shown preset brings its formats back after the fields were edited.
    connect(m_presets, &QComboBox::activated, this, [this](int index) {
        const LatLonFormat f = LatLonFormatSet::GetFormat(index);
        m_latFormat->setText(ToQString(f.m_latFormat));
        m_lonFormat->setText(ToQString(f.m_lonFormat));
        RefreshPreview();
    });
    connect(m_latFormat, &QLineEdit::textChanged, this, [this] { RefreshPreview(); });
    connect(m_lonFormat, &QLineEdit::textChanged, this, [this] { RefreshPreview(); });
    connect(m_swap, &QCheckBox::toggled, this, [this] { RefreshPreview(); });
}

void CPrefUnits::RefreshPreview()
{
    const std::wstring lat = FromQString(m_latFormat->text());
    const std::wstring lon = FromQString(m_lonFormat->text());
    for (int i = 0; i < m_preview->topLevelItemCount(); ++i) {
        ParsedLatLon parsed;
        parsed.Parse(kSamples[i].second);
        m_preview->topLevelItem(i)->setText(
            1, ToQString(FormatLatLon(parsed.m_lat, parsed.m_lon, m_swap->isChecked(), lat, lon)));
    }
    m_preview->resizeColumnToContents(0);
    m_preview->resizeColumnToContents(1);
}

void CPrefUnits::OnOK()
{
    Settings& s = m_copy;
    s.m_UnitsLatFormat = FromQString(m_latFormat->text());
    s.m_UnitsLonFormat = FromQString(m_lonFormat->text());
    s.m_UnitsSwapLatLon = m_swap->isChecked();
    // A combo box without a current entry reports -1, which is stored as 0, metric.
    s.m_SystemOfMeasurement = m_system->currentIndex() < 0 ? 0 : m_system->currentIndex();
}
