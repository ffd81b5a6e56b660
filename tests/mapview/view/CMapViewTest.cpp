/*
 * Drives the map view as a window would, by calling its mouse, wheel, key and timer handlers, and
 * checks selection, mode, zoom, scale, cursor and markers afterwards. Fake items write the calls
 * they receive into a shared log, a fake window holds capture, timers and cursor, and a view
 * subclass records the hooks it is called through. Held keys live in a global tracker apart from
 * the key messages, so a test updates the tracker first and then sends the message. Client points
 * are mostly computed from longitude and latitude through the current projection, so they hold
 * only until the view moves or zooms.
 */
#include <cmath>
#include <charconv>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "mapview/view/CMapView.h"
#include "platform/Accel.h"
#include "model/text/Format.h"
#include "platform/gui/KeyState.h"
#include "support/MapViewFakes.h"
#include "support/TestSupport.h"

using lvtest::CallLog;
using lvtest::FakeMapItem;
using lvtest::FakeMapWindow;
using lvtest::FakeStencil;
using testing::ElementsAre;

namespace {

// The generic view with its hooks recorded.
class TestView : public CMapView {
public:
    void OnContextMenu(CPoint screen) override { menus.push_back(screen); }
    void OnMouseModeChanged(int oldMode, int newMode) override { modeChanges.emplace_back(oldMode, newMode); }
    // Adds the number of items passed, not the number of calls, so an activation of one selected
    // item counts 1.
    void OnActivateItems(const std::list<CMapItem*>& items) override { activated += items.size(); }
    void OnDeleteItems(const std::list<CMapItem*>& items, bool) override { deleted += items.size(); }
    bool ConfirmLeaveMode(int reason) override
    {
        // Records the question before answering it, so a test can tell a refused request from one
        // that was not made.
        leaveAsked.push_back(reason);
        return leaveAnswer;
    }
    std::unique_ptr<RoutingContext> CreateDragContext() override
    {
        // Counts contexts as they are made, including those an item then refuses.
        ++contextsMade;
        return std::make_unique<RoutingContext>();
    }

    std::vector<CPoint> menus;
    std::vector<std::pair<int, int>> modeChanges;
    size_t activated = 0;
    size_t deleted = 0;
    std::vector<int> leaveAsked;
    bool leaveAnswer = true;
    int contextsMade = 0;
};

// An 800 x 600 view of the world map (1 pixel = 50 km, centre 0, 0) in a fake window,
// with no key down.
class MapViewTest : public testing::Test {
protected:
    MapViewTest()
    {
        // The tracker is global and outlives the fixture. It is reset here and in the destructor
        // so that a key left down by one test can't change the next.
        GetKeyStateTracker().Reset();
        view.SetWindow(&window);
        view.OnSize(800, 600);
    }
    ~MapViewTest() override { GetKeyStateTracker().Reset(); }

    // Longitude comes first. At 50 km a pixel 10 degrees are about 22 pixels, so Px(10, 0) lies
    // near x = 422. The check is an EXPECT because an ASSERT can't be used in a function that
    // returns a value.
    CPoint Px(double lon, double lat)
    {
        CPoint p;
        EXPECT_TRUE(view.GetServer()->GeoToClientPt(lon, lat, &p, 0));
        return p;
    }
    // The returned pointer stays usable for setting the fake's flags until the view removes the
    // item. Items added later lie above earlier ones.
    FakeMapItem* Add(const std::string& name, std::vector<std::pair<double, double>> positions)
    {
        auto* item = new FakeMapItem(name, std::move(positions), &log);
        view.InsertItem(item);
        return item;
    }
    void Click(CPoint p, unsigned flags = 0)
    {
        view.OnLButtonDown(flags | MK_LBUTTON, p);
        view.OnLButtonUp(flags, p);
    }
    // Sends exactly one move between press and release, so a drag logs a single DragMove. The
    // window's cursor position is set before each step to agree with the event's point.
    void Drag(CPoint from, CPoint to)
    {
        window.cursorPos = from;
        view.OnLButtonDown(MK_LBUTTON, from);
        window.cursorPos = to;
        view.OnMouseMove(MK_LBUTTON, to);
        view.OnLButtonUp(0, to);
    }
    // No timer message comes between press and release, so the view takes this as a short click.
    void RightClick(CPoint p)
    {
        view.OnRButtonDown(MK_RBUTTON, p);
        view.OnRButtonUp(0, p);
    }
    // Changes only the tracker. The view acts on the key when OnKeyDown or OnKeyUp is called as
    // well.
    static void Hold(unsigned key, bool down)
    {
        if (down)
            GetKeyStateTracker().KeyDown(key);
        else
            GetKeyStateTracker().KeyUp(key);
    }
    std::vector<std::string> Selected()
    {
        // Names come in the order of the view's item list, not in the order of selection. The cast
        // relies on the items having been added through Add.
        std::vector<std::string> names;
        for (CMapItem* item : view.GetItems()) {
            if (item->IsSelected())
                names.push_back(static_cast<FakeMapItem*>(item)->Name());
        }
        return names;
    }

    // Members are destroyed in reverse order, so the view goes first, while the window and the log
    // that it and its items point to still exist.
    CallLog log;
    FakeMapWindow window;
    TestView view;
};

TEST_F(MapViewTest, ClicksOnOverlappingItemsCycleThroughThem)
{
    FakeMapItem* lower = Add("A", {{-10, 0}, {10, 0}});
    FakeMapItem* upper = Add("B", {{0, -10}, {0, 10}});
    const CPoint crossing = Px(0, 0);
    // With B already selected, the first click moves on to A below it and the second wraps round
    // to B.
    view.ToggleSelection(upper);
    Click(crossing);
    EXPECT_THAT(Selected(), ElementsAre("A"));
    Click(crossing);
    EXPECT_THAT(Selected(), ElementsAre("B"));
    // Now both are selected, and a plain click reduces the selection to B, the topmost.
    view.ToggleSelection(lower);
    Click(crossing);
    EXPECT_THAT(Selected(), ElementsAre("B"));
    // A click on nothing clears; Ctrl toggles the topmost hit only.
    Click(Px(50, 50));
    EXPECT_TRUE(view.GetSelection().empty());
    Hold(VK_CONTROL, true);
    Click(crossing, MK_CONTROL);
    // This point is the end of A, about 22 pixels from B. B was toggled first, yet the expected
    // order is A, B because the names follow the item list.
    Click(Px(-10, 0), MK_CONTROL);
    EXPECT_THAT(Selected(), ElementsAre("A", "B"));
    EXPECT_FALSE(view.IsTracking());
    EXPECT_FALSE(window.capture);
}

TEST_F(MapViewTest, TwoPixelsAreAClickThreeStartADrag)
{
    struct Case {
        // The offset is added to the y coordinate below.
        int dx;
        bool drags;
    };
    for (const Case c : {Case{2, false}, Case{-2, false}, Case{3, true}, Case{-3, true}}) {
        SCOPED_TRACE(c.dx);
        log.clear();
        // Each case starts with a fresh, unselected item and an empty log, so neither a selection
        // nor a logged call carries over from the case before.
        view.RemoveAllItems();
        Add("A", {{-10, 0}, {10, 0}});
        const CPoint press = Px(0, 0);
        Drag(press, CPoint(press.x, press.y + c.dx));
        if (c.drags) {
            // The item is asked and started at the press point, not at the point where the
            // threshold was passed. The full distance then arrives in the first DragMove.
            EXPECT_THAT(log, ElementsAre("A CanDrag " + lvtest::PointText(press),
                                         "A BeginDrag " + lvtest::PointText(press),
                                         "A DragMove " + lvtest::PointText(CPoint(press.x, press.y + c.dx)),
                                         "A EndDrag"));
        } else {
            // The streamed message is evaluated only when the check fails, so front() is not
            // called on an empty log.
            EXPECT_TRUE(log.empty()) << log.front();
            EXPECT_THAT(Selected(), ElementsAre("A"));
        }
        EXPECT_EQ(view.GetMouseMode(), CMapView::kModeSelect);
    }
}

TEST_F(MapViewTest, DragTakesAloneItemsAndGivesEachAContext)
{
    FakeMapItem* a = Add("A", {{-10, 0}, {10, 0}});
    FakeMapItem* b = Add("B", {{0, -10}, {0, 10}});
    FakeMapItem* c = Add("C", {{-10, -10}, {10, 10}});
    // C is ruled out before a context is made for it, which is why the count below is 2 for three
    // items under the press.
    c->canDrag = false;
    b->acceptDrag = false;
    Drag(Px(0, 0), Px(5, 5));
    // C (topmost) cannot drag; B refuses its context, which the view deletes; A takes one.
    EXPECT_EQ(view.contextsMade, 2);
    EXPECT_EQ(a->contexts, 1);
    EXPECT_EQ(b->contexts, 0);
    // Cleared so that the EndDrag entries checked below can only come from the second drag.
    log.clear();
    b->acceptDrag = true;
    // All three lines cross at the press point, but an item marked alone is dragged without the
    // others, so A gets no EndDrag this time.
    b->alone = true;
    Drag(Px(0, 0), Px(5, 5));
    EXPECT_THAT(log, testing::Contains("B EndDrag"));
    EXPECT_THAT(log, testing::Not(testing::Contains("A EndDrag")));
    // No item under the press: a rectangle that selects what lies inside it.
    log.clear();
    view.ClearSelection();
    Add("D", {{20, 20}, {22, 22}});
    // The press is about 11 pixels from D in each direction and clear of the lines that end at 10
    // degrees. The rectangle spans 15 to 25 degrees both ways and so encloses D.
    Drag(Px(15, 25), Px(25, 15));
    EXPECT_THAT(Selected(), ElementsAre("D"));
}

TEST_F(MapViewTest, RightButtonHeldOrShort)
{
    const CPoint empty = Px(60, 60);
    // Erase mode left for select: holding the right button 1 s goes back to erase mode.
    view.SetModeErase();
    view.SetModeSelect();
    view.OnRButtonDown(MK_RBUTTON, empty);
    EXPECT_EQ(view.GetMouseMode(), CMapView::kModeRightButton);
    ASSERT_EQ(window.timers.count(CMapView::kTimerRightButton), 1u);
    // The test delivers the timer itself instead of waiting. The release that follows must neither
    // open the menu nor change the mode again.
    view.OnTimer(CMapView::kTimerRightButton);
    view.OnRButtonUp(0, empty);
    EXPECT_EQ(view.GetMouseMode(), CMapView::kModeErase);
    EXPECT_TRUE(view.menus.empty());
    EXPECT_TRUE(window.timers.empty());
    // A short click in erase mode goes to select mode, without a menu.
    RightClick(empty);
    EXPECT_EQ(view.GetMouseMode(), CMapView::kModeSelect);
    EXPECT_TRUE(view.menus.empty());
    // In select mode with erase remembered, a short click (the timer killed) opens the menu.
    RightClick(empty);
    EXPECT_TRUE(window.timers.empty());
    ASSERT_EQ(view.menus.size(), 1u);
    // The handlers take client points, while the menu hook gets screen coordinates.
    EXPECT_EQ(view.menus[0], window.ClientToScreen(empty));
    EXPECT_EQ(view.GetMouseMode(), CMapView::kModeSelect);
}

TEST_F(MapViewTest, ShortRightClickWithoutToolHistoryOpensTheMenuAndSelects)
{
    Add("A", {{-10, 0}, {10, 0}});
    RightClick(Px(0, 0));
    EXPECT_THAT(Selected(), ElementsAre("A"));
    ASSERT_EQ(view.menus.size(), 1u);
    // A double right click opens nothing more.
    view.OnRButtonDblClk(MK_RBUTTON, Px(0, 0));
    view.OnRButtonUp(0, Px(0, 0));
    EXPECT_EQ(view.menus.size(), 1u);
}

TEST_F(MapViewTest, WheelWithTheRightButtonChangesTheScaleAndSuppressesTheMenu)
{
    const CPoint empty = Px(60, 60);
    const int scale = view.GetServer()->GetScale();
    view.OnRButtonDown(MK_RBUTTON, empty);
    // The point lies outside the client area, so the scale changes without an anchor.
    EXPECT_TRUE(view.OnMouseWheel(MK_RBUTTON, 120, CPoint(-1, -1)));
    EXPECT_LT(view.GetServer()->GetScale(), scale);
    // The wheel ends the right-button gesture at once, so the later release has no click to
    // complete.
    EXPECT_FALSE(view.IsTracking());
    view.OnRButtonUp(0, empty);
    EXPECT_TRUE(view.menus.empty());
}

TEST_F(MapViewTest, WheelStepsZoomOnAGridOfTenths)
{
    ASSERT_DOUBLE_EQ(view.GetServer()->GetZoom(), 3.0);
    // Off the client area there is no anchor.
    EXPECT_TRUE(view.OnMouseWheel(0, 120, CPoint(-5, -5)));
    // Zoom 3.0 is 10^0.477, which is off the grid. One notch of 120 goes to the next tenth below,
    // 10^0.4, and not to 10^0.377. Two notches back then give 10^0.6.
    EXPECT_NEAR(view.GetServer()->GetZoom(), std::pow(10.0, 0.4), 1e-12);
    EXPECT_TRUE(view.OnMouseWheel(0, -240, CPoint(-5, -5)));
    EXPECT_NEAR(view.GetServer()->GetZoom(), std::pow(10.0, 0.6), 1e-12);
    // Half a notch is reported as not handled, and so is a full notch with the middle button down.
    EXPECT_FALSE(view.OnMouseWheel(0, 60, CPoint(-5, -5)));
    EXPECT_FALSE(view.OnMouseWheel(MK_MBUTTON, 120, CPoint(-5, -5)));
    // Wheel mode 1 scrolls.
    view.SetOptions({.wheelMode = 1});
    double lon = 0, lat = 0;
    // This getter takes latitude first, whereas the conversion calls take longitude first.
    view.GetCenterLatLon(&lat, &lon);
    EXPECT_TRUE(view.OnMouseWheel(0, 120, CPoint(400, 300)));
    double lat2 = 0, lon2 = 0;
    view.GetCenterLatLon(&lat2, &lon2);
    // A notch away from the user scrolls north, so the centre's latitude grows.
    EXPECT_GT(lat2, lat);
}

TEST_F(MapViewTest, AnchoredStepsKeepThePositionUnderTheAnchor)
{
    // Well off the centre at (400, 300), so a step that kept the centre fixed instead would move
    // the position away from this pixel.
    const CPoint anchor(130, 470);
    double lon = 0, lat = 0;
    // Taken once, before both loops. Errors of single steps would add up over the six steps and
    // leave the one-pixel tolerance.
    ASSERT_TRUE(view.GetServer()->ClientToGeoPt(&anchor, &lon, &lat, 0));
    for (int step : {-1, -3, 2}) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(view.StepZoom(step, &anchor));
        double x = 0, y = 0;
        ASSERT_TRUE(view.GetServer()->GeoToClient(lon, lat, &x, &y, 0));
        EXPECT_NEAR(x, anchor.x, 1);
        EXPECT_NEAR(y, anchor.y, 1);
    }
    for (int step : {-1, -2, 1}) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(view.StepScale(step, &anchor));
        double x = 0, y = 0;
        ASSERT_TRUE(view.GetServer()->GeoToClient(lon, lat, &x, &y, 0));
        EXPECT_NEAR(x, anchor.x, 1);
        EXPECT_NEAR(y, anchor.y, 1);
        // A scale step also sets the zoom to 1, whatever the zoom steps left behind.
        EXPECT_DOUBLE_EQ(view.GetServer()->GetZoom(), 1.0);
    }
}

// The same with PROJ's own tools: the anchor's pixel, taken to projected metres from the
// new centre (proj) and back to a position (invproj), is the position it showed before.
TEST_F(MapViewTest, AnchoredStepsAgreeWithInvproj)
{
    LV_REQUIRE_TOOL("invproj");
    // The tools' numbers in the C locale's form, whatever this binary runs under.
    const auto run = [](const char* tool, double a, double b, double& x, double& y) {
        std::string output;
        // The doubled percent sign leaves %.9f for the tool's own -f option. Both directions use
        // the same projection origin, so the choice of lon_0 cancels out.
        const std::string command = StrFormatA("echo '%.9f %.9f' | %s +proj=eqc +ellps=WGS84 +over +lat_0=0 "
                                               "+lon_0=-90 -f %%.9f",
                                               a, b, tool);
        if (lvtest::RunCommand(command, &output) != 0)
            return false;
        const char* begin = output.data();
        const char* end = begin + output.size();
        auto first = std::from_chars(begin, end, x);
        // from_chars does not skip leading blanks, so the separator between the two numbers is
        // stepped over by hand.
        while (first.ptr < end && (*first.ptr == '\t' || *first.ptr == ' '))
            ++first.ptr;
        // The first number's result is tested before the second is parsed, so output that doesn't
        // start with a number makes the call fail.
        return first.ec == std::errc() && std::from_chars(first.ptr, end, y).ec == std::errc();
    };
    const CPoint anchor(130, 470);
    double lon = 0, lat = 0;
    ASSERT_TRUE(view.GetServer()->ClientToGeoPt(&anchor, &lon, &lat, 0));
    ASSERT_TRUE(view.StepZoom(-4, &anchor));
    ASSERT_TRUE(view.StepScale(-1, &anchor));
    double clon = 0, clat = 0, cx = 0, cy = 0;
    view.GetCenterLatLon(&clat, &clon);
    ASSERT_TRUE(run("proj", clon, clat, cx, cy));
    const double upp = view.GetWorldMap().GetUnitsPerPixelX();
    // The pixel's middle: the client point stands for [x, x + 1).
    double plon = 0, plat = 0;
    // The view's middle is (400, 300), so the anchor lies 130.5 - 400 = -269.5 pixels across and
    // 470.5 - 300 = 170.5 down. The vertical part is subtracted because client y grows downwards
    // and projected y upwards.
    ASSERT_TRUE(
        run("invproj", cx + (anchor.x + 0.5 - 400) * upp, cy - (anchor.y + 0.5 - 300) * upp, plon, plat));
    // Within a pixel (upp metres, in degrees near the equator's scale).
    const double pixelDegrees = upp / 111319.49;
    EXPECT_NEAR(plon, lon, 1.5 * pixelDegrees);
    EXPECT_NEAR(plat, lat, 1.5 * pixelDegrees);
}

TEST_F(MapViewTest, LinkFromAnEndToAnotherEnd)
{
    Add("A", {{-20, 0}, {-5, 0}});
    Add("B", {{5, 0}, {20, 0}});
    view.SetModeLink();
    window.cursorPos = Px(-5, 0);
    view.OnLButtonDown(MK_LBUTTON, Px(-5, 0));
    // About 11 pixels from either line's end: linking has begun, but there is no target yet.
    window.cursorPos = Px(0, 2);
    view.OnMouseMove(MK_LBUTTON, Px(0, 2));
    EXPECT_EQ(view.GetMouseMode(), CMapView::kModeLinking);
    EXPECT_EQ(view.GetLinkTarget(), nullptr);
    window.cursorPos = Px(5, 0);
    view.OnMouseMove(MK_LBUTTON, Px(5, 0));
    ASSERT_NE(view.GetLinkTarget(), nullptr);
    view.OnLButtonUp(0, Px(5, 0));
    // The call goes to the item under the release, with the source as its argument.
    EXPECT_THAT(log, testing::Contains("B Link " + lvtest::PointText(Px(5, 0)) + " A"));
    EXPECT_EQ(view.GetMouseMode(), CMapView::kModeLink);

    // A press on the middle of a line is no end: moving away cancels.
    log.clear();
    // A's ends at -20 and -5 are about 18 and 16 pixels away, too far for the press to count as an
    // end.
    window.cursorPos = Px(-12, 0);
    view.OnLButtonDown(MK_LBUTTON, Px(-12, 0));
    view.OnMouseMove(MK_LBUTTON, Px(-12, 10));
    EXPECT_FALSE(view.IsTracking());
    view.OnLButtonUp(0, Px(-12, 10));
    EXPECT_THAT(log, testing::Not(testing::Contains(testing::HasSubstr(" Link "))));
    // Released without moving: a click of select mode.
    Click(Px(-12, 0));
    EXPECT_THAT(Selected(), ElementsAre("A"));
    EXPECT_EQ(view.GetMouseMode(), CMapView::kModeLink);
}

TEST_F(MapViewTest, EnsureVisibleScrollsAHundredPixelsInside)
{
    // 10 pixels left of the view, at 1:1,000,000.
    ASSERT_TRUE(view.GetServer()->SetScale(1000000, 1.0));
    double lon = 0, lat = 0;
    const CPoint outside(-10, 300);
    ASSERT_TRUE(view.GetServer()->ClientToGeoPt(&outside, &lon, &lat, 0));
    ASSERT_TRUE(view.EnsureVisible(lon, lat, false));
    double x = 0, y = 0;
    ASSERT_TRUE(view.GetServer()->GeoToClient(lon, lat, &x, &y, 0));
    // The position comes to rest 100 pixels in from the edge it lay beyond, and its height in the
    // view does not change.
    EXPECT_NEAR(x, 100, 1);
    EXPECT_NEAR(y, 300, 1);
    // A narrow view keeps half its width.
    view.OnSize(150, 600);
    const CPoint right(170, 300);
    ASSERT_TRUE(view.GetServer()->ClientToGeoPt(&right, &lon, &lat, 0));
    ASSERT_TRUE(view.EnsureVisible(lon, lat, false));
    ASSERT_TRUE(view.GetServer()->GeoToClient(lon, lat, &x, &y, 0));
    EXPECT_NEAR(x, 75, 1);
}

TEST_F(MapViewTest, PositionMarkerRedrawsOnlyOnChange)
{
    PositionMarker marker;
    marker.lon = 10;
    marker.lat = 20;
    marker.info = L"Speed\t12 km/h";
    EXPECT_TRUE(view.SetPositionMarker(2, marker));
    const int before = window.invalidations;
    // Setting the same marker again still succeeds; only the redraw is left out.
    EXPECT_TRUE(view.SetPositionMarker(2, marker));
    EXPECT_EQ(window.invalidations, before);
    EXPECT_TRUE(view.SetPositionMarker(1, PositionMarker()));
    EXPECT_GT(window.invalidations, before);
    // A default marker is accepted in mode 1 but refused in mode 2, and mode 0 is refused even
    // with a filled marker.
    EXPECT_FALSE(view.SetPositionMarker(2, PositionMarker()));
    EXPECT_FALSE(view.SetPositionMarker(0, marker));
}

TEST_F(MapViewTest, KeysActAsMouseButtons)
{
    struct Case {
        // The key code combined with flags for the modifiers it needs.
        int code;
        // Either order of key and modifier completes the combination: with X down first, the
        // message for Ctrl presses the button.
        std::vector<unsigned> held; // in the order pressed
        bool presses;
    };
    const int x = 'X';
    const Case cases[] = {
        {x, {'X'}, true},
        {x | CMapView::kKeyNeedsCtrl, {'X'}, false},
        {x | CMapView::kKeyNeedsCtrl, {VK_CONTROL, 'X'}, true},
        {x | CMapView::kKeyNeedsCtrl, {'X', VK_CONTROL}, true},
        {x | CMapView::kKeyNeedsCtrl | CMapView::kKeyNeedsShift, {VK_CONTROL, 'X'}, false},
        {x | CMapView::kKeyNeedsAlt, {VK_MENU, 'X'}, true},
    };
    window.cursorPos = Px(60, 60);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.code << " " << c.held.back());
        GetKeyStateTracker().Reset();
        view.SetOptions({.keyLeft = c.code});
        for (unsigned key : c.held) {
            // The tracker must know the key before the message arrives, since the view looks there
            // for the other keys of the combination.
            Hold(key, true);
            view.OnKeyDown(key, false);
        }
        EXPECT_EQ(view.IsTracking(), c.presses);
        // An auto-repeat presses nothing more; the key's release releases the button.
        view.OnKeyDown(c.held.back(), true);
        // Only X is released; a modifier may still be down, and the button must come up all the
        // same.
        Hold('X', false);
        view.OnKeyUp('X');
        EXPECT_FALSE(view.IsTracking());
    }
    // The right-button key opens the context menu like a short right click.
    GetKeyStateTracker().Reset();
    view.SetOptions({.keyRight = VK_SPACE});
    Hold(VK_SPACE, true);
    view.OnKeyDown(VK_SPACE, false);
    Hold(VK_SPACE, false);
    view.OnKeyUp(VK_SPACE);
    EXPECT_EQ(view.menus.size(), 1u);
}

TEST_F(MapViewTest, KeysPanZoomAndLeaveModes)
{
    double lat0 = 0, lon0 = 0;
    view.GetCenterLatLon(&lat0, &lon0);
    // Right and down together: one diagonal step of 50 pixels each way.
    Hold(VK_RIGHT, true);
    Hold(VK_DOWN, true);
    // Only the message for Down is sent. The view finds Right in the tracker and joins both into
    // one step.
    EXPECT_TRUE(view.OnKeyDown(VK_DOWN, false));
    Hold(VK_RIGHT, false);
    Hold(VK_DOWN, false);
    double x = 0, y = 0;
    ASSERT_TRUE(view.GetServer()->GeoToClient(lon0, lat0, &x, &y, 0));
    // The centre moves 50 pixels right and down, so the old centre now appears at 400 - 50 = 350
    // and 300 - 50 = 250.
    EXPECT_NEAR(x, 350, 1e-6);
    EXPECT_NEAR(y, 250, 1e-6);
    EXPECT_TRUE(view.OnKeyDown(VK_ADD, false));
    EXPECT_NEAR(view.GetServer()->GetZoom(), std::pow(10.0, 0.4), 1e-12);
    Hold(VK_CONTROL, true);
    const int scale = view.GetServer()->GetScale();
    // With Ctrl held the plus key changes the scale; without it, above, it changed the zoom.
    EXPECT_TRUE(view.OnKeyDown(VK_OEM_PLUS, false));
    EXPECT_LT(view.GetServer()->GetScale(), scale);
    Hold(VK_CONTROL, false);
    // Esc leaves a mode; while drawing, only when the view agrees.
    view.SetModeSplit();
    view.OnKeyDown(VK_ESCAPE, false);
    EXPECT_EQ(view.GetMouseMode(), CMapView::kModeSelect);
    view.SetStencil(new FakeStencil(&log));
    view.OnLButtonDown(MK_LBUTTON, CPoint(100, 100));
    ASSERT_TRUE(view.IsDrawing());
    view.leaveAnswer = false;
    view.OnKeyDown(VK_ESCAPE, false);
    EXPECT_TRUE(view.IsDrawing());
    view.leaveAnswer = true;
    view.OnKeyDown(VK_ESCAPE, false);
    EXPECT_FALSE(view.IsDrawing());
    // Two entries, both from the drawing: leaving split mode did not ask.
    EXPECT_THAT(view.leaveAsked, ElementsAre(1, 1));
    EXPECT_FALSE(view.OnKeyDown('Q', false));
}

TEST_F(MapViewTest, DrawingToolAndAMiddleButtonPan)
{
    view.SetStencil(new FakeStencil(&log));
    EXPECT_EQ(view.GetMouseMode(), CMapView::kModeDraw);
    view.OnLButtonDown(MK_LBUTTON, CPoint(100, 100));
    view.OnLButtonUp(0, CPoint(100, 100));
    // A pan with the middle button while drawing: moves reach both, the end restores mode 6.
    window.cursorPos = CPoint(200, 200);
    view.OnMButtonDown(MK_MBUTTON, CPoint(200, 200));
    EXPECT_EQ(view.GetMouseMode(), CMapView::kModeMove);
    view.OnMouseMove(MK_MBUTTON, CPoint(210, 200));
    view.OnMButtonUp(0, CPoint(210, 200));
    EXPECT_EQ(view.GetMouseMode(), CMapView::kModeDraw);
    // A release alone sets a point, as the log below shows, so no press is sent for the later
    // points.
    view.OnLButtonUp(0, CPoint(300, 300));
    view.OnKeyDown(VK_BACK, false);
    view.OnLButtonUp(0, CPoint(320, 300));
    view.OnRButtonDown(MK_RBUTTON, CPoint(320, 300));
    view.OnRButtonUp(0, CPoint(320, 300));
    EXPECT_FALSE(view.IsDrawing());
    // The middle button's own press and release leave no entry, only the move between them does.
    // The right button finishes the drawing without adding a click.
    EXPECT_THAT(log, ElementsAre("stencil Begin 100,100", "stencil Click 100,100", "stencil Move 210,200",
                                 "stencil Click 300,300", "stencil UndoPoint", "stencil Click 320,300",
                                 "stencil Finish 2", "stencil Reset"));
    // Finishing ends the drawing but not the tool, so the mode is still draw.
    EXPECT_EQ(view.GetMouseMode(), CMapView::kModeDraw);
}

TEST_F(MapViewTest, CursorFollowsTheMode)
{
    struct Case {
        void (CMapView::*enter)();
        CursorId cursor;
    };
    const Case cases[] = {
        {&CMapView::SetModeSelect, CursorId::Default}, {&CMapView::SetModeMove, CursorId::Move},
        {&CMapView::SetModeZoom, CursorId::Zoom},      {&CMapView::SetModeErase, CursorId::Erase},
        {&CMapView::SetModeSplit, CursorId::Split},    {&CMapView::SetModeLink, CursorId::Link},
        {&CMapView::SetModeBranch, CursorId::Branch},  {&CMapView::SetModeInsert, CursorId::Insert},
        {&CMapView::SetModeSync, CursorId::Sync},      {&CMapView::SetModeMapSelect, CursorId::MapSelect},
    };
    for (const Case& c : cases) {
        (view.*c.enter)();
        view.OnSetCursor();
        EXPECT_EQ(window.cursor, c.cursor);
    }
    // Ctrl and Shift held: the pick cursor, over an item with a photo the other one.
    FakeMapItem* item = Add("A", {{-10, 0}, {10, 0}});
    item->photo = true;
    Hold(VK_CONTROL, true);
    Hold(VK_SHIFT, true);
    window.cursorPos = Px(40, 40);
    // The move lets the view find out what lies under the pointer before it is asked for the
    // cursor. The map-select mode left by the loop gives way to the held keys.
    view.OnMouseMove(0, *window.cursorPos);
    view.OnSetCursor();
    EXPECT_EQ(window.cursor, CursorId::Pick);
    window.cursorPos = Px(0, 0);
    view.OnMouseMove(0, *window.cursorPos);
    view.OnSetCursor();
    EXPECT_EQ(window.cursor, CursorId::PickOverItem);
}

// An item that goes while a gesture holds it (an undo between two mouse events, or the
// update after its own commit) leaves the machine with nothing to call: ASan checks that
// no freed item is touched.
TEST_F(MapViewTest, ItemRemovedDuringEachGesture)
{
    enum class When { Between, AtCommit };
    struct Case {
        const char* name;
        void (CMapView::*enter)();
        // This is the bare name of the call, without the item's name that precedes it in the log.
        const char* commit; // the call after which the item goes (AtCommit)
    };
    const Case cases[] = {
        {"drag", &CMapView::SetModeSelect, "EndDrag"}, {"insert", &CMapView::SetModeInsert, "EndInsert"},
        {"link", &CMapView::SetModeLink, "Link"},      {"branch", &CMapView::SetModeBranch, "Branch"},
        {"erase", &CMapView::SetModeErase, "EraseAt"}, {"split", &CMapView::SetModeSplit, "Split"},
        {"sync", &CMapView::SetModeSync, "Sync"},
    };
    for (When when : {When::Between, When::AtCommit}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (when == When::Between ? " between" : " at commit"));
            view.RemoveAllItems();
            (view.*c.enter)();
            FakeMapItem* a = Add("A", {{-20, 0}, {-5, 0}});
            FakeMapItem* b = Add("B", {{5, 0}, {20, 0}});
            // Both items are selected, so an entry left in the selection would also refer to an
            // item that has gone.
            view.ToggleSelection(a);
            view.ToggleSelection(b);
            for (FakeMapItem* item : {a, b}) {
                // The item pointer is captured by value, since the loop variable ends before the
                // callback runs. The removal then happens inside the item's own call, while the
                // view is still in the middle of its commit.
                item->onCall = [this, item, &c, when](const std::string& call) {
                    if (when == When::AtCommit && call == c.commit)
                        view.RemoveItem(item, true);
                };
            }
            // Erase, split and sync are tried on the pressed point itself. The others need a move,
            // here about 22 pixels to the start of B.
            const bool moves = std::string(c.name) != "erase" && std::string(c.name) != "split" &&
                               std::string(c.name) != "sync";
            const CPoint press = Px(-5, 0);
            window.cursorPos = press;
            view.OnLButtonDown(MK_LBUTTON, press);
            const CPoint target = moves ? Px(5, 0) : press;
            window.cursorPos = target;
            view.OnMouseMove(MK_LBUTTON, target);
            if (when == When::Between) {
                view.RemoveItem(a, true);
                view.RemoveItem(b, true);
                // Tracking must end with the removal itself, not with the next mouse event.
                EXPECT_FALSE(view.IsTracking());
            }
            // A real window would still deliver these events after the removal, so they must find
            // nothing left to act on.
            view.OnMouseMove(MK_LBUTTON, target);
            view.OnLButtonUp(0, target);
            view.OnKeyDown(VK_ESCAPE, false);
            EXPECT_FALSE(view.IsTracking());
            EXPECT_EQ(view.GetLinkSource(), nullptr);
            EXPECT_EQ(view.GetLinkTarget(), nullptr);
            EXPECT_TRUE(view.GetHitList().empty());
            EXPECT_FALSE(window.capture);
        }
    }
    // A drawing continued from an item ends when that item goes.
    for (bool takes : {false, true}) {
        SCOPED_TRACE(takes ? "taken" : "not taken");
        view.RemoveAllItems();
        FakeMapItem* a = Add("A", {{-20, 0}, {-5, 0}});
        a->takeStencil = takes;
        view.ToggleSelection(a);
        view.SetStencil(new FakeStencil(&log));
        view.OnLButtonDown(MK_LBUTTON, Px(-10, 0));
        EXPECT_TRUE(view.IsDrawing());
        view.RemoveItem(a, true);
        // Only a drawing the item has taken depends on it. If the item declined, the drawing goes
        // on after the removal.
        EXPECT_EQ(view.IsDrawing(), !takes);
        view.OnLButtonUp(0, Px(-10, 0));
    }
}

TEST_F(MapViewTest, RemoveAllItemsResetsMarkersAndSelection)
{
    view.ToggleSelection(Add("A", {{0, 0}, {1, 1}}));
    view.SetMarker({10, 10, true, false});
    view.SetPositionMarker(2, PositionMarker{1, 2, 3, L"x"});
    view.RemoveAllItems();
    // Starts as true, so the check below also fails if GetMarker leaves it unwritten.
    bool shown = true;
    double lon = 0, lat = 0;
    view.GetMarker(&lon, &lat, &shown, nullptr);
    EXPECT_FALSE(shown);
    EXPECT_EQ(view.GetPositionMarkerMode(), 0);
    EXPECT_EQ(view.GetPositionMarker().lon, PositionMarker::kNone);
    EXPECT_TRUE(view.GetSelection().empty());
    EXPECT_TRUE(view.GetItems().empty());
}

TEST_F(MapViewTest, RestorePreviousModeAndModeHistory)
{
    view.SetModeSync();
    view.SetModeTool(2);
    view.SetModeSelect();
    // The tool mode 4 lay in between but is passed over: the way back from select leads to sync.
    EXPECT_EQ(view.GetPreviousMode(), CMapView::kModeSync);
    EXPECT_TRUE(view.RestorePreviousMode());
    EXPECT_EQ(view.GetMouseMode(), CMapView::kModeSync);
    EXPECT_THAT(view.modeChanges,
                ElementsAre(std::pair(0, 15), std::pair(15, 4), std::pair(4, 0), std::pair(0, 15)));
    // A mode the way back does not lead to.
    view.SetMouseMode(CMapView::kModeDrag);
    view.SetModeSelect();
    EXPECT_FALSE(view.RestorePreviousMode());
}

TEST_F(MapViewTest, SelectNextAndPreviousWalkTheItems)
{
    Add("A", {{0, 0}});
    Add("B", {{1, 1}});
    Add("C", {{2, 2}});
    // With nothing selected, Tab starts at the first item.
    view.OnKeyDown(VK_TAB, false);
    EXPECT_THAT(Selected(), ElementsAre("A"));
    view.OnKeyDown(VK_TAB, false);
    EXPECT_THAT(Selected(), ElementsAre("B"));
    Hold(VK_SHIFT, true);
    view.OnKeyDown(VK_TAB, false);
    EXPECT_THAT(Selected(), ElementsAre("A"));
    // Going back from the first item wraps round to the last.
    view.OnKeyDown(VK_TAB, false);
    EXPECT_THAT(Selected(), ElementsAre("C"));
    Hold(VK_SHIFT, false);
    view.OnKeyDown(VK_RETURN, false);
    view.OnKeyDown(VK_DELETE, false);
    // Only C is selected when Return and Delete arrive, so each hook receives one item.
    EXPECT_EQ(view.activated, 1u);
    EXPECT_EQ(view.deleted, 1u);
}

} // namespace
