/*
 * Checks which commands the route map view offers for a selection and what it hands to the
 * document when one runs. The fixture fills a project, lets the view build its items and selects
 * them by short names. A router then asks the view's command target for its states, which are
 * compared as strings of digits, or executes a command while a recording controller notes the
 * call. Drawing and tracking states, clipboard formats, absent dialogs and the item hooks are
 * covered in the same way.
 */
#include <gtest/gtest.h>

#include "core/services/AppConstants.h"
#include "core/services/UpdateCode.h"
#include "mapview/items/CMapItem.h"
#include "mapview/items/MapItemFactory.h"
#include "mapview/routeview/RouteViewTestUtil.h"
#include "platform/gui/CommandRouter.h"
#include "resources/CommandIds.h"
#include "support/RecordingDocCtrl.h"

using routeviewtest::RouteViewTest;

namespace {

class CommandsTest : public RouteViewTest {
protected:
    void SetUp() override
    {
        RouteViewTest::SetUp();
        routeviewtest::FillProject(doc->GetProject(), 2, 1, 1);
        // The first waypoint links a photo.
        doc->GetProject().m_waypoints.m_points.GetAt(0)->SetComment(L"<photo.jpg>");
        // Comes after the project is filled and the comment set, because the view takes its items
        // from the project as it stands when the update arrives.
        Show(*view);
    }
    void Show(CRouteMapView& shown)
    {
        shown.SetItemFactory(&MakeMapItem);
        shown.OnUpdate(nullptr, UpdateCode::ProjectReplaced, nullptr);
    }
    // Selects the items named "W0", "R0", "T0" (kind letter and project index).
    static void Select(CRouteMapView& target, const std::string& names)
    {
        // The toggling below flips an item's state, so starting from an empty selection is what
        // makes a named item end up selected.
        target.ClearSelection();
        for (CMapItem* item : target.GetItems()) {
            const MetaItem& object = item->GetMetaItem();
            MetaItem container;
            int index = -1;
            object.GetContainer(target.GetDocument().GetProject(), container, index);
            const char kind = object.GetKind() == MetaItem::kPoint   ? 'W'
                              : object.GetKind() == MetaItem::kRoute ? 'R'
                                                                     : 'T';
            // A substring search, so names need no separator, but indexes have to stay at one
            // digit: "W1" would also be found in "W10". An index left at -1 gives "T-1", which
            // matches no row.
            if (names.find(kind + std::to_string(index)) != std::string::npos)
                target.CMapView::ToggleSelection(item);
        }
    }
    static std::string States(CRouteMapView& target, const std::vector<unsigned>& ids)
    {
        CommandRouter router;
        router.SetTarget(CommandRouter::Slot::View, &target.GetCommandTarget());
        std::string out;
        for (unsigned id : ids) {
            CCmdUI ui(id);
            router.Update(ui);
            // A command whose update handler sets no enabled state counts as enabled here.
            out += ui.GetEnabled().value_or(true) ? '1' : '0';
        }
        return out;
    }
};

const std::vector<unsigned> kIds = {
    kCmdCut,          kCmdProperties, kCmdOpenLink, kCmdInvert,       kCmdClearElevation, kCmdObtainElevation,
    kCmdRenamePoints, kCmdRouting,    kCmdSimplify, kCmdCourseWizard, kCmdOsmXmlWizard,   kCmdSendWaypoint,
    kCmdSendRoute,    kCmdSendTrack,  kCmdUndo,
};

TEST_F(CommandsTest, EnableRulesOverStates)
{
    struct Row {
        const char* name;
        std::string selection;
        bool drawing;
        bool tracking;
        std::string states; // one digit per id of kIds
    };
    // Digits are read in the order of kIds: "111011000011000" for the photo waypoint means cut,
    // properties, link, clear, obtain, the OSM wizard and sending waypoints are on, and the rest,
    // such as inverting, is off.
    const Row rows[] = {
        // cut props link inv clear obtain rename routing simplify course osm sendW sendR sendT undo
        {"nothing selected", "", false, false, "000000000010000"},
        {"a waypoint with a photo", "W0", false, false, "111011000011000"},
        {"a route", "R0", false, false, "110111111110100"},
        {"a track", "T0", false, false, "110111111110010"},
        {"two waypoints and a route", "W0 W1 R0", false, false, "100111001011100"},
        {"drawing", "R0", true, false, "000000000000000"},
        {"tracking: project tools run, edits wait", "T0", false, true, "000111111110000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Select(*view, row.selection);
        // The machine in the state of the row: a drawing begun, a pan under way.
        if (row.drawing) {
            view->SetStencil(new lvtest::FakeStencil());
            ASSERT_TRUE(view->BeginStencil(CPoint(400, 300)));
        }
        if (row.tracking) {
            ASSERT_TRUE(view->BeginTrack(CPoint(400, 300), CMapView::kModeMove));
        }
        EXPECT_EQ(States(*view, kIds), row.states);
        // Undoes whatever the row began, so that the next row's selection is judged from select
        // mode with no drawing or pan left over.
        view->CancelTrack();
        view->EndStencil();
        view->SetModeSelect();
    }
}

TEST_F(CommandsTest, ToolsStayGreyedWithoutTheirDialogs)
{
    // The same services as the fixture's, but with an empty set of dialogs. The view is declared
    // after its document and so is destroyed before it.
    DocumentServices services = fakes.Services();
    services.dialogs = DocDialogs();
    CAppDoc bare(services);
    routeviewtest::FillProject(bare.GetProject(), 0, 0, 1);
    CRouteMapView bareView(bare);
    bareView.SetWindow(&window);
    bareView.OnSize(800, 600);
    Show(bareView);
    Select(bareView, "T0");
    // Properties, renaming, simplify, the course wizard and the OSM wizard have no dialog;
    // routing needs none.
    EXPECT_EQ(States(bareView, kIds), "100111010000010");
}

TEST_F(CommandsTest, PasteOffersNoSegmentsAlone)
{
    CommandRouter router;
    router.SetTarget(CommandRouter::Slot::View, &view->GetCommandTarget());
    layer->clipboard.Open(nullptr);
    layer->clipboard.Empty();
    layer->clipboard.SetData(RegisterClipboardFormat(kClipboardFormatNames[4]), "<gpx/>");
    EXPECT_FALSE(router.IsEnabled(kCmdPaste)) << "only GPX Track Segments";
    // Added without emptying the clipboard, so both formats are now present and the second one
    // alone turns Paste on.
    layer->clipboard.SetData(RegisterClipboardFormat(kClipboardFormatNames[2]), "<gpx/>");
    layer->clipboard.Close();
    EXPECT_TRUE(router.IsEnabled(kCmdPaste));
}

TEST_F(CommandsTest, CommandsHandTheSelectionToTheDocument)
{
    lvtest::RecordingDocCtrl recorder(*doc);
    view->SetDocCtrl(&recorder);
    CommandRouter router;
    router.SetTarget(CommandRouter::Slot::View, &view->GetCommandTarget());
    struct Row {
        std::string selection;
        unsigned id;
        std::string call;
    };
    // Mixed selections show the filtering: sending waypoints from "W1 T0" passes waypoint 1 and
    // drops the track, while sending tracks passes track 0 and drops the waypoint.
    const Row rows[] = {
        {"W0 W1 R0", kCmdClearElevation, "ClearElevationMulti waypoints {0,1} route 0 {0,1}"},
        {"R0 T0", kCmdStraighten, "StraightenMulti route 0 {0,1} track 0 {0,1}"},
        {"W1 R0 T0", kCmdInvert, "InvertOrderMulti route 0 {0} track 0 {0}"},
        {"W0 W1 T0", kCmdCopy, "CopySelections waypoints {0,1} tracks {0}"},
        {"W1 T0", kCmdSendWaypoint, "SendToDevice waypoints {1}"},
        {"W1 T0", kCmdSendTrack, "SendToDevice tracks {0}"},
        {"R0 W1", kCmdDelete, "DeleteSelections waypoints {1} routes {0}"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.call);
        recorder.calls.clear();
        Select(*view, row.selection);
        ASSERT_TRUE(router.Execute(row.id));
        ASSERT_FALSE(recorder.calls.empty());
        EXPECT_EQ(recorder.calls.front(), row.call);
    }
    // The recorder is a local of this test and the view lives on in the fixture, so the view must
    // let go of it here.
    view->SetDocCtrl(nullptr);
}

TEST_F(CommandsTest, HooksActOnExactlyOneItem)
{
    Select(*view, "R0 T0");
    // A copy of the list, which stays valid even if a hook changes the selection.
    const std::list<CMapItem*> two = view->GetSelectedItems();
    const size_t before = fakes.log.size();
    view->OnActivateItems(two);
    view->OnPickItems(two);
    EXPECT_EQ(fakes.log.size(), before) << "nothing happens for two items";
}

} // namespace
