/*
 * Edits two map projections in two blocks of controls that share one preview map. OnInitDialog
 * builds the preview first, since both blocks are given a pointer to it, then fills each block
 * from the settings copy. The buttons between the blocks move values from block to block only; the
 * settings change in OnOK.
 */
#include "shell/prefs/CPrefWorldMap.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/settings/Settings.h"
#include "platform/qt/ControlId.h"
#include "shell/prefs/PrefProjectionBlock.h"
#include "shell/prefs/ProjectionPreset.h"
#include "views/controls/CWorldMapCtrl.h"

namespace {

// The two sets share no control id, and the captions use different access keys, such as T and E
// for the two test buttons, because both blocks sit on the same page.
const ProjectionBlockIds kMainIds{
    1028, 1016, 1029, 1030, 1031, 1032, 1033, 1034, 1027, "&Main view projection", "&Test"};
const ProjectionBlockIds kOverviewIds{
    1035, 1017, 1036, 1037, 1038, 1039, 1040, 1041, 1042, "&Overview projection", "T&est"};

} // namespace

CPrefWorldMap::CPrefWorldMap(Settings& copy, QWidget* parent)
    : CPrefPage(copy, 166, QStringLiteral("World Map"), parent)
{
}

void CPrefWorldMap::OnInitDialog()
{
    m_preview = new CWorldMapCtrl(this);
    SetControlId(m_preview, 1147);
    m_preview->setMinimumHeight(160);
    AddPreviewOutlines(m_preview);
    m_main = new PrefProjectionBlock(kMainIds, m_copy.m_WorldProj1, m_preview, this);
    m_overview = new PrefProjectionBlock(kOverviewIds, m_copy.m_WorldProj2, m_preview, this);
    QPushButton* swap = Button(1149, QStringLiteral("&Switch"));
    QPushButton* up = Button(1150, QStringLiteral("Copy &up"));
    QPushButton* down = Button(1151, QStringLiteral("Copy &down"));
    connect(swap, &QPushButton::clicked, this, [this] {
        // Both blocks are read before either is written, otherwise the second Show would get back
        // what the first had just put there. With preset 1 above and 4 below, the result is 4
        // above and 1 below, each with its own projection values.
        const MapProjectionSettings a = m_main->Take(), b = m_overview->Take();
        const int pa = m_main->GetPreset(), pb = m_overview->GetPreset();
        m_main->Show(b, pb);
        m_overview->Show(a, pa);
    });
    connect(up, &QPushButton::clicked, this,
            [this] { m_main->Show(m_overview->Take(), m_overview->GetPreset()); });
    connect(down, &QPushButton::clicked, this,
            [this] { m_overview->Show(m_main->Take(), m_main->GetPreset()); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(swap);
    buttons->addWidget(up);
    buttons->addWidget(down);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_main);
    layout->addLayout(buttons);
    layout->addWidget(m_overview);
    layout->addWidget(m_preview, 1);

    // The settings hold projection values and no preset index, so the index for the list is looked
    // up from the parameters.
    m_main->Show(m_copy.m_WorldProj1, shell::FindProjectionPreset(m_copy.m_WorldProj1.m_Parms));
    m_overview->Show(m_copy.m_WorldProj2, shell::FindProjectionPreset(m_copy.m_WorldProj2.m_Parms));
    FitPreview(m_preview);
    m_main->Test();
}

void CPrefWorldMap::OnOK()
{
    // Takes both blocks as they stand, whether or not their test button was pressed.
    m_copy.m_WorldProj1 = m_main->Take();
    m_copy.m_WorldProj2 = m_overview->Take();
}
