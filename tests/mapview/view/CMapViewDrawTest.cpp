/*
 * Checks what a map view draws, and in which order, by comparing lines of text. DrawView logs the
 * name of each drawing step and mostly goes on to the real one, while LoggingDC logs the shapes
 * that reach it, so steps and shapes share one list in drawing order. Steps and Shapes then pick
 * out the part a test compares. Time is simulated: items push the view's clock forward as they
 * draw, which makes the drawing budget repeatable. The fixture connects server, window and view,
 * and names the DC that receives steps drawn into other DCs.
 */
#include <chrono>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "mapview/items/CMapStencil.h"
#include "mapview/servers/ForwardingMapServer.h"
#include "mapview/view/CMapView.h"
#include "mapview/view/MemoryDC.h"
#include "mapview/view/ScaleBar.h"
#include "platform/gui/KeyState.h"
#include "support/MapViewFakes.h"

using lvtest::CallLog;
using lvtest::FakeMapItem;
using lvtest::FakeMapWindow;
using lvtest::PointText;
using testing::ElementsAre;

namespace {

std::string RectText(const CRect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

std::string PointsText(const CPoint* points, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? " " : "") + PointText(points[i]);
    return text;
}

// Writes every shape and text into a log with the pen and brush it was drawn with; text is
// measured in cells of 6 x 10 pixels.
class LoggingDC : public CDC {
public:
    CPoint MoveTo(CPoint point) override
    {
        const CPoint old = m_position;
        m_position = point;
        return old;
    }
    CPoint GetCurrentPosition() const override { return m_position; }
    bool LineTo(CPoint point) override
    {
        Log("line " + PointText(m_position) + " " + PointText(point) + Pen());
        m_position = point;
        return true;
    }
    bool Polygon(const CPoint* points, int count) override
    {
        Log("polygon " + PointsText(points, count) + Pen() + Brush());
        return true;
    }
    bool PolyBezier(const CPoint* points, int count) override
    {
        Log("bezier " + PointsText(points, count) + Pen());
        return true;
    }
    bool Ellipse(const CRect& rect) override
    {
        Log("ellipse " + RectText(rect) + Pen() + Brush());
        return true;
    }
    bool Rectangle(const CRect& rect) override
    {
        Log("rect " + RectText(rect) + Pen() + Brush());
        return true;
    }
    void FillSolidRect(const CRect&, COLORREF) override {}
    CPen* SelectObject(CPen* pen) override
    {
        CPen* old = m_pen;
        // Null puts the default pen back, so m_pen can be dereferenced by Pen() at any time. The
        // brush below works the same way.
        m_pen = pen ? pen : &m_defaultPen;
        return old;
    }
    CBrush* SelectObject(CBrush* brush) override
    {
        CBrush* old = m_brush;
        m_brush = brush ? brush : &m_defaultBrush;
        // A real brush ends the hollow state; otherwise shapes drawn after a hollow one would
        // still be logged as hollow.
        m_hollow = false;
        return old;
    }
    CGdiObject* SelectStockObject(int index) override
    {
        // The stock object is kept as a flag only and m_brush stays as it was. The old brush is
        // returned, so a caller that selects it again as a brush also clears the flag.
        CBrush* old = m_brush;
        m_hollow = index == HOLLOW_BRUSH;
        return old;
    }
    int SetMapMode(int) override { return MM_TEXT; }
    int GetMapMode() const override { return MM_TEXT; }
    int DrawText(std::wstring_view text, CRect& rect, unsigned format) override
    {
        // Measuring changes the rectangle and logs nothing, so only text really drawn appears in
        // the log. Forty characters come out as 240 x 10, the same as from GetTextExtent.
        if (format & DT_CALCRECT) {
            rect.right = rect.left + 6 * static_cast<int>(text.size());
            rect.bottom = rect.top + 10;
            return 10;
        }
        // Each wide character is narrowed on its own, which keeps ASCII text as it is; expected
        // texts should stay within ASCII.
        Log("text " + RectText(rect) + " " + std::string(text.begin(), text.end()));
        return 10;
    }
    CSize GetTextExtent(std::wstring_view text) const override
    {
        return CSize(6 * static_cast<int>(text.size()), 10);
    }
    bool IsPrinting() const override { return printing; }

    void Log(const std::string& line) { log.push_back(line); }
    std::string Pen() const
    {
        // The colour is the COLORREF in decimal with red in the low byte: 255 is pure red, 65280
        // pure green, 16777215 white and 10420224 (0x9F0000) a dark blue.
        return " pen " + std::to_string(m_pen->GetWidth()) + " " + std::to_string(m_pen->GetColor());
    }
    std::string Brush() const
    {
        return m_hollow ? " hollow" : " brush " + std::to_string(m_brush->GetColor());
    }

    std::vector<std::string> log;
    bool printing = false;

private:
    CPoint m_position;
    CPen m_defaultPen;
    CPen* m_pen = &m_defaultPen;
    CBrush m_defaultBrush;
    CBrush* m_brush = &m_defaultBrush;
    bool m_hollow = false;
};

// Client pixels are degrees: (lon, lat) lands on (lon, lat).
class PixelServer : public ForwardingMapServer {
public:
    const CRect* GetClientRect() override { return &m_rect; }
    void SetClientRect(const CRect* rect) override { m_rect = *rect; }
    bool GeoToClient(double lon, double lat, double* x, double* y, int) override
    {
        // Gives tests a position that cannot be converted: a longitude of -2000 fails and leaves x
        // and y untouched.
        if (lon < -1000)
            return false;
        *x = lon;
        *y = lat;
        return true;
    }
    bool ClientToGeo(double x, double y, double* lon, double* lat, int) override
    {
        *lon = x;
        *lat = y;
        return true;
    }
    bool Draw(CDC* dc, bool* pending) override
    {
        // Other DCs, such as a mask, are accepted without a log line, but pending is still
        // written, so it must not be null.
        if (auto* logging = dynamic_cast<LoggingDC*>(dc))
            logging->Log("server draw");
        *pending = pendingAnswer;
        return true;
    }
    bool pendingAnswer = false;

private:
    CRect m_rect;
};

using Clock = std::chrono::steady_clock;

// A view whose drawing steps log themselves and whose budget clock the items advance.
class DrawView : public CMapView {
public:
    bool DrawMap(CDC& dc, bool* pending) override
    {
        // Logged before the throw, so "map" is in the log even when the map runs out of memory.
        Log(dc, "map");
        if (throwOnMap)
            throw std::bad_alloc();
        return CMapView::DrawMap(dc, pending);
    }
    void DrawAfterMap(CDC& dc) override { Log(dc, "after-map"); }
    void OnDrawOutOfMemory(CDC& dc) override { Log(dc, "out-of-memory"); }
    void DrawOverlays(CDC& dc) override
    {
        Log(dc, "overlays");
        CMapView::DrawOverlays(dc);
    }
    void DrawItems(CDC& dc, CMemoryDCOverlay* mask, IMapServer* server, bool* pending) override
    {
        // A mask is given when the items are drawn over the overlays' layer, and the different
        // wording lets a test tell the two ways apart.
        Log(dc, mask ? "items masked" : "items");
        CMapView::DrawItems(dc, mask, server, pending);
    }
    bool DrawMarker(CDC& dc, double lon, double lat) override
    {
        Log(dc, "marker");
        return CMapView::DrawMarker(dc, lon, lat);
    }
    void DrawTracking(CDC& dc) override { Log(dc, "tracking"); }
    bool DrawDecorations(CDC& dc) override
    {
        Log(dc, "decorations");
        return CMapView::DrawDecorations(dc);
    }
    // Replaces the real clock, so time passes only when an item or a test moves it.
    Clock::time_point DrawClock() const override { return now; }

    // Steps drawn into the mask land in the log of the DC under it.
    static void Log(CDC& dc, const std::string& step)
    {
        // A DC of another type has no log of its own, so the step goes to s_current. With neither,
        // the step is dropped, which makes logging harmless outside the fixture.
        if (auto* logging = dynamic_cast<LoggingDC*>(&dc))
            logging->Log(step);
        else if (s_current)
            s_current->Log(step);
    }
    static inline LoggingDC* s_current = nullptr;

    Clock::time_point now{};
    bool throwOnMap = false;
};

// An item that takes 30 ms of the budget to draw.
class SlowItem : public FakeMapItem {
public:
    SlowItem(std::string name, DrawView& view) : FakeMapItem(std::move(name), {{10, 10}}), m_view(view) {}
    bool Draw(CDC& dc, IMapServer*, MapSymbolServer*, bool*, LabelList&) override
    {
        DrawView::Log(dc, "item " + Name());
        // Advances the clock without sleeping. The view is held by reference and must outlive the
        // item's last drawing.
        m_view.now += std::chrono::milliseconds(30);
        return true;
    }

private:
    DrawView& m_view;
};

class LoggingStencil : public lvtest::FakeStencil {
public:
    using FakeStencil::FakeStencil;
    bool DrawOverlay(CDC& dc, IMapServer*, bool*) override
    {
        DrawView::Log(dc, "stencil overlay");
        return false;
    }
    bool Draw(CDC& dc, IMapServer*, bool* pending) override
    {
        // Reports unfinished work on every drawing, which is what makes the view arm its pending
        // timer in the test.
        DrawView::Log(dc, "stencil");
        *pending = true;
        return true;
    }
};

class LoggingScaleBar : public CScaleBar {
public:
    bool Draw(CDC* dc, IMapServer*) override
    {
        DrawView::Log(*dc, "scale bar");
        return true;
    }
    void SetUnitSystem(int) override {}
};

// Steps only: the shapes of the steps that draw by themselves are left out.
std::vector<std::string> Steps(const std::vector<std::string>& log)
{
    std::vector<std::string> steps;
    for (const std::string& line : log) {
        if (line.find(' ') == std::string::npos || line.rfind("item", 0) == 0 ||
            line.rfind("stencil", 0) == 0 || line.rfind("server", 0) == 0 || line.rfind("scale", 0) == 0)
            steps.push_back(line);
    }
    return steps;
}

// The shapes alone, without the steps the view logged.
std::vector<std::string> Shapes(const std::vector<std::string>& log)
{
    std::vector<std::string> shapes;
    for (const std::string& line : log) {
        // Goes by the space alone, so "item a" or "server draw" would pass as shapes too. It suits
        // tests whose steps have one-word names, such as "marker" or "decorations".
        if (line.find(' ') != std::string::npos)
            shapes.push_back(line);
    }
    return shapes;
}

// A view of 400 x 300 pixels over a server where degrees are pixels, so coordinates in the tests
// can be read straight off the log. The key state is shared by the whole program and is reset so
// that keys left down by another test have no effect here.
class MapViewDrawTest : public testing::Test {
protected:
    MapViewDrawTest()
    {
        GetKeyStateTracker().Reset();
        view.SetServer(&server);
        view.SetWindow(&window);
        view.OnSize(400, 300);
        DrawView::s_current = &dc;
    }
    ~MapViewDrawTest() override
    {
        // The pointer is static and would outlive this fixture's DC, leaving later steps to be
        // logged into a destroyed object.
        DrawView::s_current = nullptr;
        view.SetWindow(nullptr);
    }

    FakeMapWindow window;
    PixelServer server;
    DrawView view;
    LoggingDC dc;
};

TEST_F(MapViewDrawTest, StepsInOrderAndPendingArmsTimerTwo)
{
    LoggingScaleBar bar;
    view.SetExtraPainter(&bar);
    view.ShowOverlays(true);
    view.InsertItem(new SlowItem("a", view));
    CallLog log;
    view.SetStencil(new LoggingStencil(&log));
    view.OnDraw(dc);
    EXPECT_THAT(Steps(dc.log),
                ElementsAre("map", "server draw", "after-map", "overlays", "items masked", "item a",
                            "stencil overlay", "stencil", "scale bar", "marker", "tracking", "decorations"));
    // The stencil is still working: the view comes back in 200 ms.
    EXPECT_EQ(window.timers[CMapView::kTimerPending], 200u);

    window.timers.clear();
    // The bar is a local of this test while the view belongs to the fixture and lives longer, so
    // it is detached before it goes out of scope.
    view.SetExtraPainter(nullptr);
    view.throwOnMap = true;
    dc.log.clear();
    view.OnDraw(dc);
    // After the failed map the drawing still goes on to the later steps. Only these four are
    // required, in no particular order.
    EXPECT_THAT(Steps(dc.log), testing::IsSupersetOf({"map", "out-of-memory", "after-map", "decorations"}));

    // Nothing while the view prints.
    dc.log.clear();
    // This is the view's own printing state, under which OnDraw logs not even a step. The printing
    // flag of the DC, used in the budget test, is a different matter: there the items are drawn in
    // full.
    view.SetPrinting(true);
    view.OnDraw(dc);
    EXPECT_TRUE(dc.log.empty());
    view.SetPrinting(false);
}

// Items of 30 ms under a budget of 100 ms: four drawn, the selected one skipped and the red
// box across the top. A printer has no budget.
TEST_F(MapViewDrawTest, BudgetStopsAndSaysSo)
{
    for (const char* name : {"a", "b", "c", "d", "e"})
        view.InsertItem(new SlowItem(name, view));
    auto* selected = new SlowItem("s", view);
    // Placed by the front item and yet drawn last, as the printer's log shows below: selected
    // items come after the others, so they are the first to be lost when time runs out.
    view.InsertItem(selected, view.GetItems().front());
    view.SelectItems({selected});
    // After three items the clock stands at 90 ms, still within the budget, so the fourth is
    // drawn; at 120 ms the drawing stops before "e".
    view.SetOptions({.drawBudgetMs = 100});

    view.DrawItems(dc, nullptr, &server, nullptr);
    std::vector<std::string> drawn;
    for (const std::string& line : dc.log) {
        if (line.rfind("item ", 0) == 0)
            drawn.push_back(line.substr(5));
    }
    EXPECT_THAT(drawn, ElementsAre("a", "b", "c", "d"));
    const std::string text = "Too many items to display, zoom in or reduce items!";
    // The box keeps 10 pixels from the left, top and right of the 400 pixel wide view, with a red
    // pen on white.
    EXPECT_THAT(dc.log, testing::Contains("rect 10,10,390,40 pen 2 255 brush 16777215"));
    EXPECT_THAT(dc.log, testing::Contains("text 10,10,390,40 " + text));

    dc.log.clear();
    dc.printing = true;
    // The six items take 180 ms on the same clock, well past the 100 ms that stopped the first
    // drawing.
    view.DrawItems(dc, nullptr, &server, nullptr);
    int items = 0;
    for (const std::string& line : dc.log)
        items += line.rfind("item ", 0) == 0;
    EXPECT_EQ(items, 6);
    EXPECT_EQ(dc.log.back(), "item s");
}

TEST_F(MapViewDrawTest, MapCursorStyles)
{
    view.SetMarker({100, 50, true, false});
    view.DrawMarker(dc, 100, 50);
    EXPECT_THAT(Shapes(dc.log),
                ElementsAre("ellipse 90,40,110,60 pen 2 255 hollow", "ellipse 85,35,115,65 pen 2 255 hollow",
                            "line 80,50 120,50 pen 2 255", "line 100,30 100,70 pen 2 255"));
    dc.log.clear();
    // Style 1 draws lines across the whole client area, first 4 wide in white and then 2 wide in
    // the chosen colour, which leaves a white edge of one pixel on both sides.
    view.SetMarkerStyle(1);
    view.SetMarkerColor(0x00FF00);
    view.DrawMarker(dc, 100, 50);
    EXPECT_THAT(Shapes(dc.log),
                ElementsAre("line 0,50 400,50 pen 4 16777215", "line 100,0 100,300 pen 4 16777215",
                            "line 0,50 400,50 pen 2 65280", "line 100,0 100,300 pen 2 65280"));
    dc.log.clear();
    EXPECT_FALSE(view.DrawMarker(dc, 500, 50)); // outside the client rectangle
    EXPECT_TRUE(Shapes(dc.log).empty());
}

// The position marker at S = 75: in mode 1 the question mark at the centre whatever the
// record holds, otherwise the two course triangles (0 up, 90 right) or a cross.
TEST_F(MapViewDrawTest, PositionMarkerShapes)
{
    // The position (100, 100) is there to be ignored: in mode 1 the circle spans 161 to 239 and
    // 111 to 189, which centres it on (200, 150), the middle of the view.
    PositionMarker marker;
    marker.lon = 100;
    marker.lat = 100;
    marker.course = 0;
    view.SetPositionMarker(1, marker);
    ASSERT_TRUE(view.DrawDecorations(dc));
    // Centre (200, 150), white pass then the dark one.
    EXPECT_THAT(Shapes(dc.log),
                ElementsAre("ellipse 161,111,239,189 pen 7 16777215 hollow",
                            "bezier 182,132 182,113 218,113 218,132 218,150 200,141 200,168 pen 8 16777215",
                            "ellipse 198,176,202,180 pen 8 16777215 brush 16777215",
                            "ellipse 161,111,239,189 pen 4 10420224 hollow",
                            "bezier 182,132 182,113 218,113 218,132 218,150 200,141 200,168 pen 5 10420224",
                            "ellipse 198,176,202,180 pen 5 10420224 brush 10420224"));

    // Changes the shared marker and draws afresh. Of the two passes it keeps the dark one, since
    // white polygons do not contain the dark colour before "brush".
    const auto triangles = [&](double course) {
        marker.course = course;
        view.SetPositionMarker(2, marker);
        dc.log.clear();
        EXPECT_TRUE(view.DrawDecorations(dc));
        std::vector<std::string> shapes;
        for (const std::string& line : dc.log) {
            if (line.rfind("polygon", 0) == 0 && line.find("10420224 brush") != std::string::npos)
                shapes.push_back(line);
        }
        return shapes;
    };
    // Up: the tips at y - 37, the tails turned outwards by 35 degrees.
    EXPECT_THAT(triangles(0), ElementsAre("polygon 98,63 98,116 77,129 pen 0 10420224 brush 10420224",
                                          "polygon 102,63 123,129 102,116 pen 0 10420224 brush 10420224"));
    // Right: the same turned a quarter clockwise.
    EXPECT_THAT(triangles(90), ElementsAre("polygon 137,98 84,98 71,77 pen 0 10420224 brush 10420224",
                                           "polygon 137,102 71,123 84,102 pen 0 10420224 brush 10420224"));
    // Without a course the cross takes the place of the triangles, its arm reaching 37 pixels to
    // either side of x = 100, as far as the triangles' tips.
    marker.course = PositionMarker::kNone;
    view.SetPositionMarker(2, marker);
    dc.log.clear();
    view.DrawDecorations(dc);
    EXPECT_THAT(dc.log, testing::Contains("line 63,100 137,100 pen 3 10420224"));
}

// The info box leaves the marker's corner when the marker is well off the centre, and
// comes back only beyond S / 4 on the other side.
TEST_F(MapViewDrawTest, InfoBoxMovesAwayWithHysteresis)
{
    PositionMarker marker;
    // The logged frame lies 5 pixels inside the box: on the left 0 to 260 gives 5 to 255, on the
    // right 140 to 400 gives 145 to 395.
    marker.info = std::wstring(40, L'x'); // 240 x 10: a box of 260 x 30
    view.OnSize(400, 80);                 // the marker level with the centre, under the box
    // The view remembers the side the box was last on, so each call depends on those before it and
    // the order of the checks below matters. The box is the first shape drawn, hence index 0.
    const auto boxAt = [&](double x) {
        marker.lon = x;
        marker.lat = 40;
        view.SetPositionMarker(2, marker);
        dc.log.clear();
        view.DrawDecorations(dc);
        return Shapes(dc.log).at(0);
    };
    EXPECT_EQ(boxAt(250), "rect 5,5,255,25 pen 2 10420224 brush 16777215");   // right of centre: stays
    EXPECT_EQ(boxAt(160), "rect 145,5,395,25 pen 2 10420224 brush 16777215"); // 40 left: to the right
    // With S = 75 the limit is 18.75 pixels right of the centre at 200: 218 is still short of it,
    // 219 is past it.
    EXPECT_EQ(boxAt(218), "rect 145,5,395,25 pen 2 10420224 brush 16777215"); // 18 right: stays
    EXPECT_EQ(boxAt(219), "rect 5,5,255,25 pen 2 10420224 brush 16777215");   // 19 right: back
    // Without text there is no box, so the first shape is the marker's own ellipse.
    marker.info.clear();
    boxAt(160);
    EXPECT_EQ(Shapes(dc.log).at(0).rfind("ellipse", 0), 0u);
}

// A point that does not convert breaks the outline instead of drawing to the corner.
TEST_F(MapViewDrawTest, OverlayBreaksAtAPointThatDoesNotConvert)
{
    // Four corners of which the third, at longitude -2000, is refused by PixelServer. Both edges
    // that touch it disappear, leaving the first edge and the closing one from the last corner
    // back to the first.
    class Square : public Sheetline {
    public:
        int GetPointCount() const override { return 4; }
        bool GetPoint(unsigned i, double* lat, double* lon) const override
        {
            static const double points[4][2] = {{10, 10}, {10, 50}, {-2000, 50}, {50, 10}};
            // The table holds longitude first while the parameters name latitude first, so the two
            // are assigned by name and not by position.
            if (i >= 4)
                return false;
            *lon = points[i][0];
            *lat = points[i][1];
            return true;
        }
        bool HitTest(IMapServer*, const CPoint*, int) const override { return false; }
        std::wstring GetName() const override { return L"sq"; }
        const void* GetMap() const override { return this; }
    };
    class OneOverlay : public PixelServer {
    public:
        int GetMapList(std::list<Sheetline*>& out) override
        {
            out.push_back(new Square);
            return 1;
        }
    };
    OneOverlay overlayServer;
    view.LoadOverlays(&overlayServer);
    view.DrawOverlays(dc);
    EXPECT_THAT(Shapes(dc.log),
                ElementsAre("line 10,10 10,50 pen 1 12895487", "line 50,10 10,10 pen 1 12895487"));
}

} // namespace
