/*
 * Shows the routing profile as radio buttons and the restrictions as three check boxes, and stores
 * them as an index and a bit mask. A button's place in m_profiles is the stored type and a box's
 * place in m_restrictions is its bit, so OnInitDialog and OnOK rely on the same order. The help
 * group ends in a diagnostic row, visible only when the settings yield a diagnostic text, which
 * OnMore opens in a dialog.
 */
#include "shell/prefs/CPrefRouting.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "model/settings/Settings.h"
#include "platform/qt/ControlId.h"
#include "platform/qt/QtText.h"
#include "resources/TextResources.h"
#include "views/dialogs/CDlgInfo.h"

namespace {

// Text i labels the profile stored as type i, so reordering the list would give saved settings
// another meaning.
constexpr const char* kProfileTexts[CPrefRouting::kProfileCount] = {
    "Disabled",
    "Car (normal passenger car)",
    "Racing bike (fast, fluent riding on side roads, no tracks",
    "Mountain bike (more aggressive riding on all kind of roads)",
    "City bike (relaxed cruising on byways, bike ways, sideways, less tracks)",
    "Pedestrian (all walkable, avoids big roads)",
};

// Turns FormatDiagnostic's output argument into a return value, which OnInitDialog tests for being
// empty and OnMore displays.
std::wstring Diagnostic(const Settings& s)
{
    std::wstring text;
    s.FormatDiagnostic(text);
    return text;
}

} // namespace

CPrefRouting::CPrefRouting(Settings& copy, QWidget* parent)
    : CPrefPage(copy, kDialogId, QStringLiteral("Routing"), parent)
{
}

void CPrefRouting::OnInitDialog()
{
    auto* profile = new QGroupBox(QStringLiteral("&Profile"), this);
    auto* profileLayout = new QVBoxLayout(profile);
    auto* group = new QButtonGroup(profile);
    for (int i = 0; i < kProfileCount; ++i) {
        m_profiles[i] = Radio(kIdFirstProfile + i, QString::fromLatin1(kProfileTexts[i]), profile);
        group->addButton(m_profiles[i], i);
        profileLayout->addWidget(m_profiles[i]);
    }

    auto* restrictions = new QGroupBox(QStringLiteral("&Restrictions"), this);
    auto* restrictionsLayout = new QVBoxLayout(restrictions);
    // The index is the bit in m_RoutingProfileFlags: no ferry is 1, no toll roads 2, no tracks 4.
    m_restrictions[0] = Check(kIdNoFerry, QStringLiteral("No ferry"), restrictions);
    m_restrictions[1] = Check(kIdNoToll, QStringLiteral("No toll roads"), restrictions);
    m_restrictions[2] = Check(kIdNoTracks, QStringLiteral("No tracks (unpaved roads)"), restrictions);
    for (QCheckBox* box : m_restrictions)
        restrictionsLayout->addWidget(box);

    auto* help = new QGroupBox(QStringLiteral("Help"), this);
    auto* helpLayout = new QVBoxLayout(help);
    auto* helpText = new QLabel(ToQString(CDlgInfo::LoadText(kRoutingHelpText)), help);
    helpText->setWordWrap(true);
    SetControlId(helpText, kIdHelp);
    helpLayout->addWidget(helpText);
    auto* diagnostic = new QLabel(QStringLiteral("Diagnostic functions active!"), help);
    SetControlId(diagnostic, kIdDiagnostic);
    QPalette red = diagnostic->palette();
    red.setColor(QPalette::WindowText, QColor(0xFF, 0, 0));
    diagnostic->setPalette(red);
    QPushButton* more = Button(kIdMore, QStringLiteral("&More"), help);
    auto* diagnosticRow = new QHBoxLayout;
    diagnosticRow->addWidget(diagnostic, 1);
    diagnosticRow->addWidget(more);
    helpLayout->addLayout(diagnosticRow);
    // Decided once, while the page is built; a later change to the copy does not show or hide the
    // row.
    const bool diagnostics = !Diagnostic(m_copy).empty();
    diagnostic->setVisible(diagnostics);
    more->setVisible(diagnostics);
    connect(more, &QPushButton::clicked, this, [this] { OnMore(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(profile);
    layout->addWidget(restrictions);
    layout->addWidget(help);
    layout->addStretch(1);

    // A type out of range would index past m_profiles, so it checks no button. OnOK then stores 0
    // unless the user picks one.
    const int type = m_copy.m_RoutingProfileType;
    if (type >= 0 && type < kProfileCount)
        m_profiles[type]->setChecked(true);
    // Flags of 5, for example, are 1 + 4 and check "No ferry" and "No tracks".
    for (int bit = 0; bit < 3; ++bit)
        m_restrictions[bit]->setChecked(m_copy.m_RoutingProfileFlags & (1 << bit));
}

void CPrefRouting::OnMore()
{
    CDlgInfo dialog(window(), 0, 0, L"Appearance\\DlgDiagInfo");
    dialog.setWindowTitle(QStringLiteral("Diagnostic Function Overview"));
    // The text is made anew at each click from the copy, so choices on this page that OnOK has not
    // stored yet are not in it.
    dialog.GetText()->setPlainText(ToQString(Diagnostic(m_copy)));
    dialog.DoModal();
}

void CPrefRouting::OnOK()
{
    // With no button checked the type stays 0, which is "Disabled".
    int type = 0;
    for (int i = 0; i < kProfileCount; ++i)
        if (m_profiles[i]->isChecked())
            type = i;
    m_copy.m_RoutingProfileType = type;
    // The mask is built from zero, so it holds only the bits of these three boxes: ferry and toll
    // checked give 1 | 2 = 3.
    int flags = 0;
    for (int bit = 0; bit < 3; ++bit)
        if (m_restrictions[bit]->isChecked())
            flags |= 1 << bit;
    m_copy.m_RoutingProfileFlags = flags;
}
