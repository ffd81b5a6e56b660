/*
 * Lets the user pick or type a map projection, tests it and shows it in a preview. Show writes a
 * block into the fields, Take reads them back, and Test hands the result to TestProjection and, if
 * that passes, to the preview. m_stored stays as constructed and serves the user-defined row,
 * while m_last follows the fields and fills in for range fields that cannot be read. The preview
 * is fitted after each passed test and, once AddPreviewOutlines has installed its filter, after
 * each resize.
 */
#include "shell/prefs/PrefProjectionBlock.h"

#include <limits>
#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "mapview/servers/ProjMapServer.h"
#include "model/items/TrackOutline.h"
#include "platform/gui/MessageBox.h"
#include "platform/qt/ControlId.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowHandle.h"
#include "shell/prefs/PrefDataExchange.h"
#include "shell/prefs/ProjectionPreset.h"
#include "views/controls/CWorldMapCtrl.h"

namespace {

constexpr int kCoastlines = 136;
constexpr int kBorders = 138;
constexpr double kFineOutlineMaxUnits = 20000.0;
constexpr COLORREF kOutlineColor = 0xBFBFBF;
// Keeps on the preview whether the graticule is wanted, since FitPreview hides it during the fit
// and also runs from the resize filter, where no block is at hand. Test sets it; until then it
// reads as false.
constexpr char kGraticuleProperty[] = "lvPreviewGraticule";

// The preview is fitted before the layout gives it its size: each new size fits it again,
// once the control has taken that size.
class PreviewRefit : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize) {
            auto* preview = static_cast<CWorldMapCtrl*>(watched);
            // An event filter runs before the widget handles the event, so the fit waits for the
            // event loop. With preview as the context, Qt drops the call if the preview is deleted
            // first.
            QTimer::singleShot(0, preview, [preview] { FitPreview(preview); });
        }
        return false;
    }
};

} // namespace

void FitPreview(CWorldMapCtrl* preview)
{
    // The graticule's meridians run to the projection's limits (far north and south in
    // Mercator): fitted with them, the outlines shrank to a strip.
    const bool graticule = preview->property(kGraticuleProperty).toBool();
    preview->SetShowGraticule(false);
    preview->ZoomToFit();
    preview->SetShowGraticule(graticule);
}

void AddPreviewOutlines(CWorldMapCtrl* preview)
{
    ProjMapServer* server = preview->GetMapServer();
    // The first set has no upper limit, the second ends at 20000. A set that does not load is
    // skipped and its outline freed.
    for (const auto& [id, maxUnits] : {std::pair(kCoastlines, std::numeric_limits<double>::max()),
                                       std::pair(kBorders, kFineOutlineMaxUnits)}) {
        auto outline = std::make_unique<TrackOutline>();
        if (LoadBinaryMap(id, *outline))
            server->AddOutline(std::move(outline), 0, maxUnits, kOutlineColor);
    }
    // The filter is a child of the preview and goes with it. A second call would add the outlines
    // and a filter again, so call this once per preview.
    preview->installEventFilter(new PreviewRefit(preview));
}

// The fields start empty, so Show has to fill them before the first Take or Test; otherwise Take
// returns an empty definition and cleared switches.
PrefProjectionBlock::PrefProjectionBlock(const ProjectionBlockIds& ids, const MapProjectionSettings& stored,
                                         CWorldMapCtrl* preview, QWidget* parent)
    : QGroupBox(QString::fromLatin1(ids.title), parent), m_stored(stored), m_last(stored), m_preview(preview)
{
    m_combo = new QComboBox(this);
    for (int row = 0; row < shell::kProjectionPresetCount; ++row)
        m_combo->addItem(ToQString(shell::GetProjectionPreset(row).name));
    m_definition = new QLineEdit(this);
    const int rangeIds[4] = {ids.lonMin, ids.lonMax, ids.latMin, ids.latMax};
    for (int i = 0; i < 4; ++i) {
        m_range[i] = new QLineEdit(this);
        m_range[i]->setMaximumWidth(70);
        SetControlId(m_range[i], rangeIds[i]);
    }
    m_shorelines = new QCheckBox(QStringLiteral("Shorelines"), this);
    m_graticule = new QCheckBox(QStringLiteral("Graticule"), this);
    auto* test = new QPushButton(QString::fromLatin1(ids.testText), this);
    // In a dialog a push button is auto-default, and Enter in a field could press it.
    test->setAutoDefault(false);
    SetControlId(m_combo, ids.combo);
    SetControlId(m_definition, ids.definition);
    SetControlId(m_shorelines, ids.shorelines);
    SetControlId(m_graticule, ids.graticule);
    SetControlId(test, ids.test);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_combo, 0, 0, 1, 6);
    grid->addWidget(m_definition, 1, 0, 1, 6);
    grid->addWidget(new QLabel(QStringLiteral("Lon"), this), 2, 0);
    grid->addWidget(m_range[0], 2, 1);
    grid->addWidget(m_range[1], 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("Lat"), this), 2, 3);
    grid->addWidget(m_range[2], 2, 4);
    grid->addWidget(m_range[3], 2, 5);
    grid->addWidget(m_shorelines, 3, 0, 1, 2);
    grid->addWidget(m_graticule, 3, 2, 1, 2);
    grid->addWidget(test, 3, 4, 1, 2);

    // activated fires for the user's choice only, so setCurrentIndex in Show does not start
    // ChoosePreset.
    connect(m_combo, &QComboBox::activated, this, [this](int row) { ChoosePreset(row); });
    connect(test, &QPushButton::clicked, this, [this] { Test(); });
}

void PrefProjectionBlock::Show(const MapProjectionSettings& block, int preset)
{
    // Has to match the fields, because Take falls back on it. The preset row is taken as given and
    // not compared with the definition.
    m_last = block;
    m_combo->setCurrentIndex(preset);
    m_definition->setText(ToQString(block.m_Parms));
    const double range[4] = {block.m_LonMin, block.m_LonMax, block.m_LatMin, block.m_LatMax};
    for (int i = 0; i < 4; ++i)
        m_range[i]->setText(ToQString(shell::DoubleText(range[i])));
    m_shorelines->setChecked(block.m_Shorelines);
    m_graticule->setChecked(block.m_Graticule);
}

// Overwrites the last values with what the fields hold: if the minimum longitude was -45 and its
// field now reads "abc", the block keeps -45 while the field still shows "abc". Though const, it
// updates m_last, so each number read becomes the next fallback.
MapProjectionSettings PrefProjectionBlock::Take() const
{
    MapProjectionSettings block = m_last;
    block.m_Parms = FromQString(m_definition->text());
    double* range[4] = {&block.m_LonMin, &block.m_LonMax, &block.m_LatMin, &block.m_LatMax};
    for (int i = 0; i < 4; ++i) {
        std::wstring message;
        double value = 0;
        if (shell::ExchangeDouble(FromQString(m_range[i]->text()), value, message))
            *range[i] = value;
    }
    block.m_Shorelines = m_shorelines->isChecked();
    block.m_Graticule = m_graticule->isChecked();
    m_last = block;
    return block;
}

int PrefProjectionBlock::GetPreset() const
{
    return m_combo->currentIndex();
}

void PrefProjectionBlock::ChoosePreset(int row)
{
    // Take supplies the current switches, which survive the choice. The new values stay in the
    // fields even when the test then fails.
    Show(shell::ChooseProjectionPreset(row, Take(), m_stored), row);
    Test();
}

bool PrefProjectionBlock::Test()
{
    const MapProjectionSettings block = Take();
    std::wstring message;
    if (!shell::TestProjection(block, message)) {
        MessageBox(HandleFromWidget(window()), message, shell::kParameterCheckCaption,
                   MB_OK | MB_ICONWARNING);
        return false;
    }
    // Without a preview the test only reports.
    if (m_preview) {
        m_preview->SetProjection(block.m_Parms.c_str(), block.m_LonMin, block.m_LonMax, block.m_LatMin,
                                 block.m_LatMax);
        // Projection and property have to be set before FitPreview, which fits what is shown and
        // reads the property.
        m_preview->setProperty(kGraticuleProperty, block.m_Graticule);
        m_preview->SetShowShorelines(block.m_Shorelines);
        FitPreview(m_preview);
    }
    return true;
}
