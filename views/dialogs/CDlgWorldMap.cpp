/*
 * Shows a world map in a window of its own and forwards outlines and the selection to the map
 * control. The constructor loads the shorelines, applies the projection and restores the view
 * state and window position; the destructor saves both again. A click travels the other way, from
 * the control through m_select to the owner.
 */
#include "views/dialogs/CDlgWorldMap.h"

#include <limits>
#include <memory>
#include <utility>

#include <QKeyEvent>
#include <QVBoxLayout>

#include "model/items/TrackOutline.h"
#include "model/settings/MapProjectionSettings.h"
#include "model/settings/Profile.h"
#include "platform/gui/WindowLayer.h"
#include "platform/qt/Monitor.h"
#include "platform/qt/WindowPlacementQt.h"
#include "resources/BinaryMaps.h"
#include "views/controls/CWorldMapCtrl.h"

namespace {

// The control keeps maps as identities and reads them only.
Top50Map* Mutable(const Top50Map* map)
{
    return const_cast<Top50Map*>(map);
}

} // namespace

CDlgWorldMap::CDlgWorldMap(QWidget* owner, const MapProjectionSettings& projection, MapOverviewSelect select)
    : QDialog(owner), m_map(new CWorldMapCtrl(this)), m_select(std::move(select))
{
    // Closing deletes the window, so it must be created with new, and pointers to it are invalid
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Overview"));
    setSizeGripEnabled(true);
    m_map->setProperty("id", kWorldMapId);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_map);
    resize(480, 300);

    ProjMapServer* server = m_map->GetMapServer();
    // Coastlines get no practical upper limit, while the borders stop at 20000 units.
    for (const auto& [id, maxUnits] : {std::pair(kWorldCoastlines, std::numeric_limits<double>::max()),
                                       std::pair(kWorldBorders, kFineShorelineMaxUnits)}) {
        auto outline = std::make_unique<TrackOutline>();
        // A set that fails to load is left out and freed by its unique_ptr; the window opens
        // without it.
        if (LoadBinaryMap(id, *outline))
            server->AddOutline(std::move(outline), 0, maxUnits, kShorelineColor);
    }
    m_map->SetProjection(projection.m_Parms.c_str(), projection.m_LonMin, projection.m_LonMax,
                         projection.m_LatMin, projection.m_LatMax);
    m_map->SetShowShorelines(projection.m_Shorelines);
    m_map->SetShowGraticule(projection.m_Graticule);
    m_map->SetViewStateText(ProfileGetString(kSection, L"MapContext", L""));
    // A click that proposes no map is ignored. The selection is not changed here; it arrives
    // through SetSelection.
    m_map->SetSelectNotify([this](Top50Map*, Top50Map* proposed) {
        if (proposed && m_select)
            m_select(proposed);
    });

    WINDOWPLACEMENT placement;
    const PlacementStore store = GetPlacementStore();
    if (store.load && store.load(kSection, placement)) {
        // An empty or inverted rectangle is ignored and the default 480 by 300 stays. Left 100 and
        // right 580 give a width of 480.
        const RECT& r = placement.rcNormalPosition;
        if (r.right > r.left && r.bottom > r.top)
            setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    // Runs last, so it covers a restored position as well as the default one.
    FitWindowToMonitor(this);
}

CDlgWorldMap::~CDlgWorldMap()
{
    // The map control is a child widget and is destroyed only after this body, so its state can
    // still be read.
    ProfileWriteString(kSection, L"MapContext", m_map->GetViewStateText());
    const PlacementStore store = GetPlacementStore();
    if (store.save) {
        WINDOWPLACEMENT placement;
        GetWindowPlacement(this, placement);
        store.save(kSection, placement);
    }
}

void CDlgWorldMap::AddOutline(const Top50Map* map)
{
    m_map->AddOutline(Mutable(map));
}

void CDlgWorldMap::RemoveOutline(const Top50Map* map)
{
    m_map->RemoveOutline(Mutable(map));
}

void CDlgWorldMap::SetSelection(const Top50Map* map)
{
    m_map->SetSelection(Mutable(map));
}

void CDlgWorldMap::keyPressEvent(QKeyEvent* event)
{
    // Enter goes back to the explorer rather than closing the overview.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (QWidget* owner = parentWidget()) {
            owner->raise();
            owner->activateWindow();
        }
        // The key is consumed even without an owner; QDialog would otherwise press a default
        // button.
        return;
    }
    QDialog::keyPressEvent(event);
}

void CDlgWorldMap::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_map->setFocus();
}

// The window is returned hidden, and the caller shows it through Window().
IMapOverview* MakeWorldMapOverview(QWidget* owner, const MapProjectionSettings& projection,
                                   MapOverviewSelect select)
{
    return new CDlgWorldMap(owner, projection, std::move(select));
}
