/*
 * Hosts a CDlgGarminSearch and supplies, through hooks, what that page needs from the document and
 * the main window. The constructor fills the hooks and hands them over; those that need the
 * document fetch it at each call, so they follow attaching and detaching. Questions to the map
 * view travel as broadcasts whose CUpdateHint also brings back the answer, with its flag telling
 * whether anyone replied. Hits leave through InsertFoundPlaces, and a corridor is picked, checked
 * and thinned before its points go to the search.
 */
#include "views/panes/CGarminSearchPage.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

#include "core/CAppDoc.h"
#include "core/services/AppConstants.h"
#include "core/services/UpdateCode.h"
#include "core/services/UpdateHint.h"
#include "core/commands/CmdSimplify.h"
#include "core/ui/PumpProgress.h"
#include "garmin/render/GarminMapServer.h"
#include "garmin/ui/CDlgGarminSearch.h"
#include "model/items/MetaItem.h"
#include "model/items/MetaItemCopy.h"
#include "model/items/ProjectData.h"
#include "model/items/Wpts.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowHandle.h"
#include "views/dialogs/CDlgProjectItemSelect.h"
#include "views/panes/FoundPlaces.h"

namespace {

// Bit 3 of the label flags: tooltips and names show type ids.
constexpr int32_t kTypeIdFlag = 1 << 3;

} // namespace

CGarminSearchPage::CGarminSearchPage(QWidget* parent) : QWidget(parent)
{
    GarminSearchHooks hooks;
    hooks.getMap = [this]() -> const GarminMap* {
        CAppDoc* doc = GetDocument();
        if (!doc)
            return nullptr;
        CUpdateHint question;
        doc->BroadcastUpdate(static_cast<CExView*>(this), UpdateCode::AskRoutableMap, &question);
        // On a reply the hint's value carries an IMapServer pointer. The cast back is valid only
        // if the replying view stored exactly that base type, not a pointer to a derived class.
        auto* server = question.GetFlag() ? reinterpret_cast<IMapServer*>(question.GetValue()) : nullptr;
        // Only the Garmin map server has a map set to search.
        if (!server || server->GetKind() != kGarminMapServerKind)
            return nullptr;
        // The page only borrows the map, which stays with the server; the hook asks afresh at each
        // call.
        return &static_cast<GarminMapServer*>(server)->GetMap();
    };
    hooks.getMapCenter = [this](double& lat, double& lon) {
        CAppDoc* doc = GetDocument();
        if (!doc)
            return false;
        CUpdateHint question;
        doc->BroadcastUpdate(static_cast<CExView*>(this), UpdateCode::AskPosition, &question);
        if (!question.GetFlag())
            return false;
        // In these hints X is the latitude and Y the longitude. The outputs are written only after
        // a reply, so a false return leaves them unchanged.
        lat = question.GetX();
        lon = question.GetY();
        return true;
    };
    hooks.showPosition = [this](double lat, double lon) {
        CAppDoc* doc = GetDocument();
        if (!doc)
            return false;
        CUpdateHint hint(lat, lon);
        doc->BroadcastUpdate(static_cast<CExView*>(this), UpdateCode::ShowPosition, &hint);
        // The flag is the view's reply that it showed the position; without it the user gets the
        // document's coverage message.
        if (hint.GetFlag())
            return true;
        Warn(doc->GetMapCoverageMessage());
        return false;
    };
    hooks.showTypeIds = [this] {
        CAppDoc* doc = GetDocument();
        // The flag is the bit worth 8: label flags of 12 (8 + 4) turn type ids on, 4 alone does
        // not.
        return doc && (doc->GetSettings().m_GarminMap.m_LabelFlags & kTypeIdFlag) != 0;
    };
    hooks.coordinateFormats = [this] {
        CAppDoc* doc = GetDocument();
        if (!doc)
            return std::pair<std::wstring, std::wstring>();
        return std::pair(doc->GetSettings().m_UnitsLatFormat, doc->GetSettings().m_UnitsLonFormat);
    };
    hooks.createProgress = [this]() -> std::unique_ptr<IPumpProgress> {
        if (m_progressFactory)
            return m_progressFactory();
        // Over the main window, which it disables while shown, even when the pane floats:
        // nothing may close the pane, reload the maps or start another search under a
        // running one.
        QWidget* owner = this;
        // Climbs parent by parent instead of using window(), which would stop at a floating dock.
        while (owner->parentWidget())
            owner = owner->parentWidget();
        return std::make_unique<PumpProgress>(HandleFromWidget(owner), kProgressDelayMs);
    };
    hooks.makeWaypoints = [this](const std::vector<GarminSearchHit>& hits) { return MakeWaypoints(hits); };
    hooks.warn = [this](const std::wstring& text) { Warn(text); };
    hooks.chooseCorridor = [this](double width, std::vector<GarminLatLon>& points) {
        return ChooseCorridor(width, points);
    };

    // The hooks are moved away here, so all of them must be filled before this line.
    m_page = new CDlgGarminSearch(this, std::move(hooks));
    setWindowTitle(m_page->windowTitle());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);
    setFocusProxy(m_page->FindText());
    // A field's hint is its only label: it shows whole.
    for (QLineEdit* field : m_page->findChildren<QLineEdit*>()) {
        if (field->placeholderText().isEmpty())
            continue;
        QStyleOptionFrame option;
        option.initFrom(field);
        // Text width plus 12 pixels of room: a hint 100 pixels wide asks for 112, to which the
        // style adds its frame. Only the width of the result is used.
        const QSize hint(field->fontMetrics().horizontalAdvance(field->placeholderText()) + 12,
                         field->sizeHint().height());
        field->setMinimumWidth(
            field->style()->sizeFromContents(QStyle::CT_LineEdit, &option, hint, field).width());
    }
}

CGarminSearchPage::~CGarminSearchPage()
{
    // Leaves the document while this object is still a complete observer, so no broadcast can
    // reach a destroyed page.
    if (CAppDoc* doc = GetDocument())
        doc->RemoveObserver(this);
}

// Without a document or a frame there is no window to show the message in, and the text is
// dropped.
void CGarminSearchPage::Warn(const std::wstring& text)
{
    CAppDoc* doc = GetDocument();
    if (doc && doc->GetFrame())
        doc->GetFrame()->MessageBox(text, CDlgGarminSearch::kTitle, BoxIcon::Warning, BoxButtons::Ok);
}

bool CGarminSearchPage::MakeWaypoints(const std::vector<GarminSearchHit>& hits)
{
    std::vector<FoundPlace> places;
    for (const GarminSearchHit& hit : hits)
        places.push_back({hit.label, hit.latitude, hit.longitude});
    return InsertFoundPlaces(*this, places);
}

bool CGarminSearchPage::ChooseCorridor(double width, std::vector<GarminLatLon>& points)
{
    CAppDoc* doc = GetDocument();
    if (!doc)
        return false;
    ProjectData& project = doc->GetProject();
    if (project.m_routes.GetCount() == 0 && project.m_tracks.GetCount() == 0) {
        Warn(L"You selected the corridor search function but there are no routes or tracks to create a "
             L"corridor.");
        return false;
    }
    CDlgProjectItemSelect picker(this, kCorridorCaption, kCorridorPrompt, project, false);
    // exec runs its own event loop, in which the document may be closed or exchanged. The project
    // reference would then be stale, so the result is used only if the same document is still
    // attached.
    if (picker.exec() != QDialog::Accepted || GetDocument() != doc)
        return false;
    const MetaItem& item = picker.GetResult();
    // A corridor is built from segments, and one segment needs two points.
    if (ReducePointsCmd::SequenceOf(item).size() < 2) {
        Warn(L"The selected route/track contains not enough points to define a corridor.");
        return false;
    }
    // The corridor tests every segment against every object: fewer points, found once,
    // make the search faster and move the edges by no more than a hundredth of the width.
    MetaItemCopy copy(item);
    // Works on the copy, so the user's route or track keeps its points. Do is called directly and
    // the command is not given to the document. A width of 500 gives a tolerance of 5, in the same
    // unit.
    CmdSimplify simplify(L"", nullptr, copy.GetItem(), width / 100);
    simplify.Do();
    // Cleared only now, so the failing returns above leave the caller's points as they were.
    points.clear();
    for (const Waypoint* point : ReducePointsCmd::SequenceOf(copy.GetItem()))
        points.push_back({point->m_lat, point->m_lon});
    return true;
}

void CGarminSearchPage::OnInitialUpdate()
{
    // Type ids and coordinate formats are the document's.
    m_page->OnMapConfigChanged();
}

void CGarminSearchPage::OnUpdate(UpdateSender /*sender*/, UpdateCode code, CUpdateHint* /*hint*/)
{
    switch (code) {
    case UpdateCode::SettingsGarminMap:
        m_page->OnMapConfigChanged();
        break;
    // Units change how coordinates are written, not which map is searched, so a redraw is enough.
    case UpdateCode::SettingsUnits:
        m_page->Redraw();
        break;
    default:
        break;
    }
}
