/*
 * Loads three settings into controls when the page is first shown and writes them back on OK. The
 * sheet calls OnOK only on pages it has initialised, so the control pointers are set by then.
 */
#include "shell/prefs/CPrefTop50Map.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "model/settings/Settings.h"
#include "platform/qt/QtText.h"

CPrefTop50Map::CPrefTop50Map(Settings& copy, QWidget* parent)
    : CPrefPage(copy, 167, QStringLiteral("Raster Map"), parent)
{
}

void CPrefTop50Map::OnInitDialog()
{
    m_folder = Edit(1015);
    auto* label = new QLabel(QStringLiteral("Base &folder"), this);
    label->setBuddy(m_folder);
    m_grid = Check(1082, QStringLiteral("Show tile grid"));
    m_autoSwitch = Check(1083, QStringLiteral("Map auto-switch"));
    auto* dgm = new QGroupBox(QStringLiteral("Digital ground model (DGM)"), this);
    // Shown ticked and disabled as information: no member keeps it and OnOK does not read it.
    QCheckBox* base = Check(1179, QStringLiteral("Use raster map base folder"), dgm);
    base->setChecked(true);
    base->setEnabled(false);
    (new QVBoxLayout(dgm))->addWidget(base);

    auto* folder = new QHBoxLayout;
    folder->addWidget(label);
    folder->addWidget(m_folder, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(folder);
    layout->addWidget(m_grid);
    layout->addWidget(m_autoSwitch);
    layout->addWidget(dgm);
    layout->addStretch(1);

    m_folder->setText(ToQString(m_copy.m_Top50Dir));
    m_grid->setChecked(m_copy.m_Top50TileGrid);
    m_autoSwitch->setChecked(m_copy.m_MapAutoSwitch);
}

std::wstring CPrefTop50Map::GetBaseFolder() const
{
    if (!m_folder)
        return m_copy.m_Top50Dir;
    std::wstring folder = FromQString(m_folder->text());
    // Only trailing spaces go, leading ones stay: "D:\Maps  " becomes "D:\Maps", and a field of
    // nothing but spaces becomes empty.
    while (!folder.empty() && folder.back() == L' ')
        folder.pop_back();
    return folder;
}

void CPrefTop50Map::OnOK()
{
    // Stored through GetBaseFolder, so the setting equals what that method reports while the page
    // is open.
    m_copy.m_Top50Dir = GetBaseFolder();
    m_copy.m_Top50TileGrid = m_grid->isChecked();
    m_copy.m_MapAutoSwitch = m_autoSwitch->isChecked();
}
