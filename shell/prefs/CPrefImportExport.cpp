/*
 * Shows three FIT import switches as check boxes and writes them back to m_copy in OnOK.
 * ShowValues is the one way into the boxes, used for the stored values at the start and for the
 * defaults later.
 */
#include "shell/prefs/CPrefImportExport.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/settings/Settings.h"

CPrefImportExport::CPrefImportExport(Settings& copy, QWidget* parent)
    : CPrefPage(copy, 315, QStringLiteral("Import/Export"), parent)
{
}

void CPrefImportExport::OnInitDialog()
{
    auto* fit = new QGroupBox(QStringLiteral("&FIT files"), this);
    auto* fitLayout = new QVBoxLayout(fit);
    m_laps = Check(1337, QStringLiteral("Import laps as waypoints"), fit);
    m_coursePoints = Check(1339, QStringLiteral("Import course points as waypoints"), fit);
    m_indoor =
        Check(1338, QStringLiteral("Indoor support (create mock coordinates on indoor activities)"), fit);
    QPushButton* defaults = Button(1053, QStringLiteral("&Default"), fit);
    // The casts give the list one element type, as QCheckBox pointers are passed on as plain
    // widgets.
    for (QWidget* w : {static_cast<QWidget*>(m_laps), static_cast<QWidget*>(m_coursePoints),
                       static_cast<QWidget*>(m_indoor)})
        fitLayout->addWidget(w);
    fitLayout->addWidget(defaults, 0, Qt::AlignRight);
    // Changes only the boxes, so the defaults take effect when OnOK runs and are lost if it does
    // not.
    connect(defaults, &QPushButton::clicked, this, [this] { ShowValues(DefaultSettings()); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fit);
    layout->addStretch(1);
    ShowValues(m_copy);
}

void CPrefImportExport::ShowValues(const Settings& s)
{
    m_laps->setChecked(s.m_FitImportLapToWaypoint);
    m_coursePoints->setChecked(s.m_FitImportCptToWaypoint);
    m_indoor->setChecked(s.m_FitImportIndoorSupport);
}

// Reads the boxes, so OnInitDialog must have run.
void CPrefImportExport::OnOK()
{
    m_copy.m_FitImportLapToWaypoint = m_laps->isChecked();
    m_copy.m_FitImportCptToWaypoint = m_coursePoints->isChecked();
    m_copy.m_FitImportIndoorSupport = m_indoor->isChecked();
}
