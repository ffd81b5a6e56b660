/*
 * Shows the general settings of the copy in groups of controls and writes them back when the
 * dialog is accepted. OnInitDialog builds the groups and then fills them. The home position takes
 * two steps: OnKillActive parses its text into m_homeLat and m_homeLon, and OnOK copies those two
 * members without parsing again, so the check has to run first. The other values go from their
 * controls to the copy in OnOK. The default buttons change controls, not the copy.
 */
#include "shell/prefs/CPrefGeneral.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "model/settings/IniFile.h"
#include "model/settings/ProfileStore.h"
#include "model/settings/Settings.h"
#include "platform/qt/ControlId.h"
#include "platform/qt/QtText.h"
#include "shell/prefs/PrefPageRules.h"

CPrefGeneral::CPrefGeneral(Settings& copy, QWidget* parent)
    : CPrefPage(copy, 173, QStringLiteral("General"), parent)
{
}

void CPrefGeneral::OnInitDialog()
{
    auto* startup = new QGroupBox(QStringLiteral("&Startup"), this);
    auto* startupLayout = new QGridLayout(startup);
    // The order is the index used for m_startup when the values are shown and stored. The boxes
    // fill a grid of two columns: index 3 goes to row 1, column 1.
    const std::pair<int, const char*> startupBoxes[] = {{1078, "Set last window position"},
                                                        {1077, "Set last map"},
                                                        {1076, "Set last zoom, scale and position"},
                                                        {1079, "Center to home position"}};
    for (int i = 0; i < 4; ++i) {
        m_startup[i] = Check(startupBoxes[i].first, QString::fromLatin1(startupBoxes[i].second), startup);
        startupLayout->addWidget(m_startup[i], i / 2, i % 2);
    }

    auto* method = new QGroupBox(QStringLiteral("Earth distance calculation &algorithm"), this);
    auto* methodLayout = new QGridLayout(method);
    // The position of a text is the stored m_Method, and the control ids follow it from 1002 to
    // 1004.
    const char* methods[] = {"Vincenty (orthodrome, high accuracy)",
                             "Great circle (orthodrome, r=1852*180*60/pi)",
                             "Rhumb line (loxodrome, r=1852*180*60/pi)"};
    for (int i = 0; i < 3; ++i) {
        m_method[i] = Radio(1002 + i, QString::fromLatin1(methods[i]), method);
        methodLayout->addWidget(m_method[i], i, 0);
    }
    QPushButton* methodDefault = Button(1040, QStringLiteral("&Default"), method);
    methodLayout->addWidget(methodDefault, 0, 1, Qt::AlignRight);
    connect(methodDefault, &QPushButton::clicked, this, [this] {
        const int m = DefaultSettings().m_Method;
        // The check keeps a default outside 0 to 2 from indexing past the three buttons; the
        // choice then stays as it was.
        if (m >= 0 && m < 3)
            m_method[m]->setChecked(true);
    });

    auto* csv = new QGroupBox(QStringLiteral("&Copy CSV"), this);
    auto* csvLayout = new QHBoxLayout(csv);
    m_csvHeader = Check(1036, QStringLiteral("Include header"), csv);
    m_csvSeparator = Edit(1035, csv);
    m_csvSeparator->setMaximumWidth(60);
    QPushButton* csvDefault = Button(1037, QStringLiteral("D&efault"), csv);
    csvLayout->addWidget(m_csvHeader);
    csvLayout->addWidget(new QLabel(QStringLiteral("Separator:"), csv));
    csvLayout->addWidget(m_csvSeparator);
    csvLayout->addStretch(1);
    csvLayout->addWidget(csvDefault);
    // Only the two controls are reset; the copy keeps its values until OnOK.
    connect(csvDefault, &QPushButton::clicked, this, [this] {
        m_csvHeader->setChecked(DefaultSettings().m_CopyCsvHeader);
        m_csvSeparator->setText(ToQString(DefaultSettings().m_CopyCsvSeparator));
    });

    auto* home = new QGroupBox(QStringLiteral("&Home position"), this);
    auto* homeLayout = new QHBoxLayout(home);
    m_home = Edit(1260, home);
    homeLayout->addWidget(new QLabel(QStringLiteral("Latitude, longitude:"), home));
    homeLayout->addWidget(m_home, 1);

    auto* snap = new QGroupBox(QStringLiteral("S&nap"), this);
    auto* snapLayout = new QGridLayout(snap);
    // The order must match the bits table below and the arguments of SnapFlags in OnOK.
    const std::pair<int, const char*> snapBoxes[] = {{1261, "Snap to home position"},
                                                     {1262, "Snap to waypoints"},
                                                     {1263, "Snap to reticle"},
                                                     {1264, "Snap to bookmarks"}};
    for (int i = 0; i < 4; ++i) {
        m_snap[i] = Check(snapBoxes[i].first, QString::fromLatin1(snapBoxes[i].second), snap);
        snapLayout->addWidget(m_snap[i], i / 2, i % 2);
    }

    auto* drawing = new QGroupBox(QStringLiteral("Dra&wing"), this);
    auto* drawingLayout = new QHBoxLayout(drawing);
    // The order of the texts is the stored m_EscapeMode: 0 asks, 1 cancels, 2 finishes.
    m_escape = Combo(1265,
                     {QStringLiteral("show message and ask user"),
                      QStringLiteral("cancel, throw changes away"), QStringLiteral("finish, keep changes")},
                     drawing);
    drawingLayout->addWidget(new QLabel(QStringLiteral("ESC-key on drawing"), drawing));
    drawingLayout->addWidget(m_escape, 1);

    auto* ini = new QGroupBox(QStringLiteral("Ini-file &location"), this);
    auto* iniLayout = new QHBoxLayout(ini);
    QLineEdit* iniPath = Edit(1237, ini);
    iniPath->setReadOnly(true);
    iniLayout->addWidget(iniPath);
    // The path is known only when the active store is an IniFile. For another kind of store the
    // cast gives null and the field stays empty.
    if (auto* file = dynamic_cast<IniFile*>(ActiveProfileStore().get()))
        iniPath->setText(QString::fromStdString(file->Path().string()));

    auto* layout = new QVBoxLayout(this);
    for (QWidget* group :
         {static_cast<QWidget*>(startup), static_cast<QWidget*>(method), static_cast<QWidget*>(csv),
          static_cast<QWidget*>(home), static_cast<QWidget*>(snap), static_cast<QWidget*>(drawing),
          static_cast<QWidget*>(ini)})
        layout->addWidget(group);
    layout->addStretch(1);

    // The copy's values.
    const Settings& s = m_copy;
    m_startup[0]->setChecked(s.m_StartupRestoreWindow);
    m_startup[1]->setChecked(s.m_StartupRestoreMap);
    m_startup[2]->setChecked(s.m_StartupRestoreMapPos);
    m_startup[3]->setChecked(s.m_StartupRestorePosHome);
    // A stored method outside 0 to 2 checks no button, and OnOK then leaves the stored value
    // alone.
    if (s.m_Method >= 0 && s.m_Method < 3)
        m_method[s.m_Method]->setChecked(true);
    m_csvHeader->setChecked(s.m_CopyCsvHeader);
    m_csvSeparator->setText(ToQString(s.m_CopyCsvSeparator));
    // The members start with the copy's exact numbers; the field gets only a text made from them.
    m_homeLat = s.m_HomeLat;
    m_homeLon = s.m_HomeLon;
    m_home->setText(ToQString(shell::HomePositionText(s)));
    // The boxes are not consecutive bits: the fourth one is 16, and bit 8 has no box here. Flags
    // of 18 (2 + 16) check waypoints and bookmarks.
    const int bits[] = {1, 2, 4, 16};
    for (int i = 0; i < 4; ++i)
        m_snap[i]->setChecked((s.m_MapMouseSnapFlags & bits[i]) != 0);
    // A mode outside 0 to 2 shows no selection, and OnOK would store that as -1.
    m_escape->setCurrentIndex(s.m_EscapeMode >= 0 && s.m_EscapeMode < 3 ? s.m_EscapeMode : -1);
}

bool CPrefGeneral::OnKillActive()
{
    // Before OnInitDialog the field pointer is still null, and there is no typed text to check.
    if (!IsInitialised())
        return true;
    // Parsing writes straight into the two members that OnOK stores. A refused text shows the
    // warning and returns false.
    if (!shell::ParseHomePosition(FromQString(m_home->text()), m_homeLat, m_homeLon)) {
        Warn(m_home, L"Invalid home position value.");
        return false;
    }
    return true;
}

// Writes the controls to the copy without any check of its own and relies on OnKillActive for the
// home position.
void CPrefGeneral::OnOK()
{
    Settings& s = m_copy;
    s.m_HomeLat = m_homeLat;
    s.m_HomeLon = m_homeLon;
    s.m_CopyCsvSeparator = FromQString(m_csvSeparator->text());
    s.m_CopyCsvHeader = m_csvHeader->isChecked();
    s.m_StartupRestoreWindow = m_startup[0]->isChecked();
    s.m_StartupRestoreMap = m_startup[1]->isChecked();
    s.m_StartupRestoreMapPos = m_startup[2]->isChecked();
    s.m_StartupRestorePosHome = m_startup[3]->isChecked();
    s.m_MapMouseSnapFlags = shell::SnapFlags(m_snap[0]->isChecked(), m_snap[1]->isChecked(),
                                             m_snap[2]->isChecked(), m_snap[3]->isChecked());
    s.m_EscapeMode = m_escape->currentIndex();
    // The method is assigned only for a checked button, so with none checked the earlier value
    // survives.
    for (int i = 0; i < 3; ++i)
        if (m_method[i]->isChecked())
            s.m_Method = i;
}
