/*
 * Moves a Garmin map configuration between the settings copy, the page's fields and a list of
 * titled configurations. OnInitDialog builds the widgets, then parses the saved list into
 * m_configs and shows the copy's values. ShowConfig and TakeConfig are the two directions between
 * a configuration and the fields, and loading, saving and OnOK go through them. Load, save and
 * remove work on the fields and m_configs; the settings copy gets the result in OnOK. OnKillActive
 * checks the texts and stores nothing.
 */
#include "shell/prefs/CPrefGarminMap.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "model/settings/Settings.h"
#include "model/text/WideChars.h"
#include "model/ui/PromptFileName.h"
#include "platform/gui/HelpContext.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/WindowLayer.h"
#include "platform/qt/ControlId.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowHandle.h"
#include "shell/prefs/PrefPageRules.h"
#include "shell/prefs/PrefProjectionBlock.h"
#include "shell/prefs/ProjectionPreset.h"
#include "views/controls/CUpDownListBox.h"
#include "views/controls/CWorldMapCtrl.h"

namespace {

const ProjectionBlockIds kIds{1028, 1016, 1029, 1030, 1031, 1032, 1033, 1034, 1027, "Projection", "&Test"};
constexpr wchar_t kSaveCaption[] = L"Save Map Configuration";

// The same white-space test as the saved list's reader, whatever the locale: a title it
// would read as blank is refused here.
std::wstring TrimRight(std::wstring text)
{
    // The parameter is taken by value, so the trimming works on a private copy and the caller's
    // text stays as typed.
    TrimRightSpace(text);
    return text;
}

} // namespace

CPrefGarminMap::CPrefGarminMap(Settings& copy, QWidget* parent)
    : CPrefPage(copy, 212, QStringLiteral("Garmin Map"), parent)
{
}

// The widgets come first and the values last, because ShowConfig and the projection block write
// into fields that must exist by then. The preview is made before the block, which takes its
// pointer.
void CPrefGarminMap::OnInitDialog()
{
    m_preview = new CWorldMapCtrl(this);
    SetControlId(m_preview, 1147);
    m_preview->setMinimumHeight(120);
    AddPreviewOutlines(m_preview);

    auto* grid = new QGridLayout;
    int row = 0;
    // Each "?" opens the topic of its own field.
    auto help = [this](int id, const wchar_t* topic) {
        QPushButton* button = Button(id, QStringLiteral("?"));
        button->setMaximumWidth(28);
        // Without a handler for named topics the button stays visible but cannot be clicked.
        button->setEnabled(HasNamedHelpTopicHandler());
        // The pointer is captured by value; it points to a string literal, which lives as long as
        // the program.
        connect(button, &QPushButton::clicked, this, [topic] { ShowNamedHelpTopic(topic); });
        return button;
    };
    // Appends one grid row and advances the shared row counter. A null browse or help button
    // leaves its column empty, so the fields still line up. It captures locals by reference and
    // may be used only inside this method.
    auto addRow = [&](const QString& label, QWidget* field, QWidget* browse, QWidget* helpButton) {
        grid->addWidget(new QLabel(label, this), row, 0);
        grid->addWidget(field, row, 1);
        if (browse)
            grid->addWidget(browse, row, 2);
        if (helpButton)
            grid->addWidget(helpButton, row, 3);
        ++row;
    };
    m_mapFile = Edit(1182);
    QPushButton* mapBrowse = Button(1204, QStringLiteral("..."));
    addRow(QStringLiteral("Map file"), m_mapFile, mapBrowse, help(1202, L"HELP_GARMIN_BASE_FOLDER"));
    // The order of the texts is the stored m_TypMode: 0 defaults, 1 image file, 2 typ file.
    m_typMode = Combo(1186, {QStringLiteral("use defaults"), QStringLiteral("use image file"),
                             QStringLiteral("use typ file")});
    addRow(QStringLiteral("Typ file"), m_typMode, nullptr, nullptr);
    m_typFile = Edit(1184);
    QPushButton* typBrowse = Button(1203, QStringLiteral("..."));
    addRow(QString(), m_typFile, typBrowse, help(1205, L"HELP_GARMIN_TYP_FILE"));
    m_typFilter = Edit(1192);
    addRow(QStringLiteral("Typ filter"), m_typFilter, nullptr, help(1200, L"HELP_GARMIN_TYP_FILTER"));
    m_tileFilter = Edit(1193);
    addRow(QStringLiteral("Tile filter"), m_tileFilter, nullptr, help(1201, L"HELP_GARMIN_TILE_FILTER"));
    m_detail = new QSlider(Qt::Horizontal, this);
    SetControlId(m_detail, 1183);
    // The slider has 21 positions, each worth 5 in m_Detail, so it covers 0 to 100.
    m_detail->setRange(0, 20);
    m_detail->setTickPosition(QSlider::TicksBelow);
    addRow(QStringLiteral("Details (low - high)"), m_detail, nullptr, nullptr);
    m_fontScale = Combo(1345, {});
    // Only "%1" is replaced and the last percent sign stays, so a scale of 100 would read "100%".
    // The entries are filled by index because ShowConfig and TakeConfig convert between index and
    // scale.
    for (int i = 0; i < 5; ++i)
        m_fontScale->addItem(QStringLiteral("%1%").arg(shell::FontScaleOfIndex(i)));
    addRow(QStringLiteral("Font scale"), m_fontScale, nullptr, nullptr);
    auto* flags = new QHBoxLayout;
    // The order is fixed: ShowConfig tests bit i for box i, and TakeConfig passes the boxes on in
    // the same order.
    const std::pair<int, const char*> flagBoxes[] = {{1187, "Point labels"},
                                                     {1188, "Polygon labels"},
                                                     {1189, "Polyline labels"},
                                                     {1191, "Tips with typ ID"}};
    for (int i = 0; i < 4; ++i) {
        m_flags[i] = Check(flagBoxes[i].first, QString::fromLatin1(flagBoxes[i].second));
        flags->addWidget(m_flags[i]);
    }

    m_title = Edit(1190);
    m_list = new CUpDownListBox(this);
    SetControlId(m_list, 1014);
    m_list->setMaximumHeight(80);
    QPushButton* load = Button(1055, QStringLiteral("&Load"));
    QPushButton* save = Button(1056, QStringLiteral("&Save"));
    QPushButton* remove = Button(1185, QStringLiteral("&Remove"));
    auto* configs = new QGridLayout;
    configs->addWidget(m_title, 0, 0);
    configs->addWidget(m_list, 1, 0, 3, 1);
    configs->addWidget(save, 0, 1);
    configs->addWidget(load, 1, 1);
    configs->addWidget(remove, 2, 1);

    m_projection = new PrefProjectionBlock(kIds, m_copy.m_GarminMapProj, m_preview, this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_projection);
    bottom->addWidget(m_preview, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(flags);
    layout->addLayout(configs);
    layout->addLayout(bottom, 1);

    connect(mapBrowse, &QPushButton::clicked, this, [this] {
        ChooseFile(m_mapFile, 159, L"Garmin Map File (*.img)|*.img|All Files(*.*)|*.*||",
                   L"GarminMapFileOpenDir");
    });
    connect(typBrowse, &QPushButton::clicked, this, [this] {
        ChooseFile(m_typFile, 158, L"Garmin Typ File (*.typ)|*.typ|All Files(*.*)|*.*||",
                   L"GarminTypFileOpenDir");
    });
    connect(load, &QPushButton::clicked, this, [this] { OnLoad(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnLoad(); });
    connect(save, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(remove, &QPushButton::clicked, this, [this] { OnRemove(); });

    GarminMapConfigList::Parse(m_configs, m_copy.m_GarminRecentMaps);
    FillList();
    // The settings hold no title for the current configuration, so it is found by comparing
    // contents. The first equal entry gives the title; with no match the title field stays empty.
    // Entries without a configuration are skipped before the dereference.
    for (const GarminMapListEntry& entry : m_configs)
        if (entry.m_Config && *entry.m_Config == m_copy.m_GarminMap) {
            m_title->setText(ToQString(entry.m_Title));
            break;
        }
    ShowConfig(m_copy.m_GarminMap);
    m_projection->Show(m_copy.m_GarminMapProj, shell::FindProjectionPreset(m_copy.m_GarminMapProj.m_Parms));
    m_projection->Test();
}

void CPrefGarminMap::ShowConfig(const GarminMapConfig& config)
{
    m_mapFile->setText(ToQString(config.m_MapFile));
    m_typFile->setText(ToQString(config.m_TypFile));
    m_typFilter->setText(ToQString(config.m_TypFilter));
    m_tileFilter->setText(ToQString(config.m_TileFilter));
    // The integer division rounds down to a slider step: 47 shows as 9, and TakeConfig would read
    // that back as 45.
    m_detail->setValue(config.m_Detail / 5);
    m_fontScale->setCurrentIndex(shell::FontScaleIndex(config.m_FontScale));
    // A mode outside 0 to 2 selects nothing in the box, and TakeConfig then returns -1 for it.
    m_typMode->setCurrentIndex(config.m_TypMode >= 0 && config.m_TypMode < 3 ? config.m_TypMode : -1);
    // Box i shows bit i. With m_LabelFlags 5 (1 + 4), the boxes for point and polyline labels are
    // checked.
    for (int i = 0; i < 4; ++i)
        m_flags[i]->setChecked((config.m_LabelFlags & (1 << i)) != 0);
}

// Reads the fields as they stand, without any check; the text checks are in OnKillActive. It
// changes no member, so OnSave can use it before the page is accepted.
GarminMapConfig CPrefGarminMap::TakeConfig() const
{
    GarminMapConfig config;
    config.m_MapFile = FromQString(m_mapFile->text());
    config.m_TypFile = FromQString(m_typFile->text());
    config.m_TypFilter = FromQString(m_typFilter->text());
    config.m_TileFilter = FromQString(m_tileFilter->text());
    config.m_Detail = m_detail->value() * 5;
    config.m_FontScale = shell::FontScaleOfIndex(m_fontScale->currentIndex());
    config.m_TypMode = m_typMode->currentIndex();
    config.m_LabelFlags = shell::GarminLabelFlags(m_flags[0]->isChecked(), m_flags[1]->isChecked(),
                                                  m_flags[2]->isChecked(), m_flags[3]->isChecked());
    config.TrimRightAll();
    return config;
}

void CPrefGarminMap::FillList()
{
    m_list->clear();
    for (const GarminMapListEntry& entry : m_configs)
        m_list->addItem(ToQString(entry.m_Title));
}

void CPrefGarminMap::ChooseFile(QLineEdit* field, int titleId, const wchar_t* filter, const wchar_t* key)
{
    std::wstring start = FromQString(field->text());
    // The dialog starts from the part before the first bar: "a.img|b.img" gives "a.img". Without a
    // bar, find returns npos and the whole text is kept.
    start = start.substr(0, start.find(L'|'));
    const std::wstring path = PromptFileName(true, std::nullopt, start, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                                             filter, HandleFromWidget(window()), titleId, key);
    // An empty result leaves the field alone; a chosen path replaces its whole text, including
    // anything after a bar.
    if (!path.empty())
        field->setText(ToQString(path));
}

void CPrefGarminMap::OnLoad()
{
    const int row = m_list->currentRow();
    // No current row gives -1. An entry whose configuration is absent loads nothing, and the title
    // and fields stay as they were.
    if (row < 0 || row >= static_cast<int>(m_configs.size()) || !m_configs[static_cast<size_t>(row)].m_Config)
        return;
    m_title->setText(ToQString(m_configs[static_cast<size_t>(row)].m_Title));
    ShowConfig(*m_configs[static_cast<size_t>(row)].m_Config);
}

void CPrefGarminMap::OnSave()
{
    // The title is trimmed before both the empty check and the comparison, so "Alps " and "Alps"
    // name the same entry.
    const std::wstring title = TrimRight(FromQString(m_title->text()));
    if (title.empty()) {
        Warn(m_title, L"Please insert a configuration title.", kSaveCaption);
        return;
    }
    GarminMapListEntry* target = nullptr;
    // Titles are compared exactly, so "Alps" and "alps" are two entries.
    for (GarminMapListEntry& entry : m_configs)
        if (entry.m_Title == title)
            target = &entry;
    // The question comes before any change, so cancelling leaves the old entry and the list
    // untouched.
    if (target) {
        if (MessageBox(HandleFromWidget(window()),
                       L"A configuration with same title already exists.\nOverwrite?", kSaveCaption,
                       MB_OKCANCEL | MB_ICONWARNING) != IDOK)
            return;
    } else {
        m_configs.push_back({title, std::nullopt});
        // The pointer is taken after push_back, which may move the vector's elements. The new
        // entry has no configuration until the assignment below.
        target = &m_configs.back();
    }
    target->m_Config = TakeConfig();
    FillList();
}

void CPrefGarminMap::OnRemove()
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= static_cast<int>(m_configs.size()))
        return;
    m_configs.erase(m_configs.begin() + row);
    FillList();
    // Refilling the list drops the selection, so it is set again. With three entries, removing row
    // 2 leaves two, and min(2, 1) selects row 1, the new last one.
    if (!m_configs.empty())
        m_list->setCurrentRow(std::min(row, static_cast<int>(m_configs.size()) - 1));
}

bool CPrefGarminMap::OnKillActive()
{
    int field = 0;
    std::wstring message;
    // On failure, field is the index of the refused text in the order of the arguments, and the
    // array below must keep that order: 0 map file, 1 typ filter, 2 tile filter.
    if (shell::CheckGarminTexts(FromQString(m_mapFile->text()), FromQString(m_typFilter->text()),
                                FromQString(m_tileFilter->text()), field, message))
        return true;
    QLineEdit* fields[3] = {m_mapFile, m_typFilter, m_tileFilter};
    Warn(fields[field], message);
    return false;
}

void CPrefGarminMap::OnOK()
{
    // The list may have been reordered by dragging: follow its order.
    std::vector<GarminMapListEntry> ordered;
    for (int i = 0; i < m_list->count(); ++i) {
        const std::wstring title = FromQString(m_list->item(i)->text());
        for (const GarminMapListEntry& entry : m_configs)
            if (entry.m_Title == title) {
                ordered.push_back(entry);
                break;
            }
    }
    // A row whose text matches no title adds nothing, so the counts differ and m_configs keeps its
    // own order.
    if (ordered.size() == m_configs.size())
        m_configs = ordered;
    m_copy.m_GarminMap = TakeConfig();
    m_copy.m_GarminMapProj = m_projection->Take();
    // The list is written after the reordering above, so the stored text follows the rows.
    GarminMapConfigList::Serialize(m_copy.m_GarminRecentMaps, m_configs);
}
