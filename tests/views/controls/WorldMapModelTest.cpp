// The world map control's logic without its window: outlines and the click that proposes
// a map, zoom steps, keys, the view state text and the drawing of outlines.
#include <clocale>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/services/IMapServer.h"
#include "model/ui/PlaneGeometry.h"
#include "platform/Accel.h"
#include "platform/gui/DC.h"
#include "raster/top50/Top50Map.h"
#include "views/controls/WorldMapModel.h"

namespace worldmaptest {

// An outline of fixed corners (latitude, longitude), hit-tested as a Top50 outline is.
class CornerSheetline : public Sheetline {
public:
    explicit CornerSheetline(std::vector<std::pair<double, double>> corners) : m_corners(std::move(corners))
    {
    }
    int GetPointCount() const override { return static_cast<int>(m_corners.size()); }
    // An index past the last corner returns false and leaves both outputs as they were.
    bool GetPoint(unsigned index, double* lat, double* lon) const override
    {
        if (index >= m_corners.size())
            return false;
        *lat = m_corners[index].first;
        *lon = m_corners[index].second;
        return true;
    }
    // Tests the edges one by one and not the area inside, so a point in the middle of a large box
    // is no hit. An edge with a corner the server cannot convert is skipped.
    bool HitTest(IMapServer* server, const CPoint* point, int tolerance) const override
    {
        const size_t n = m_corners.size();
        for (size_t i = 0; i < n; ++i) {
            CPoint a, b;
            const auto& p = m_corners[i];
            // The remainder closes the outline: with four corners, the edge from corner 3 leads
            // back to corner 0.
            const auto& q = m_corners[(i + 1) % n];
            // Corners hold latitude first while the server takes longitude first, hence `second`
            // before `first`.
            if (server->GeoToClientPt(p.second, p.first, &a, 1) &&
                server->GeoToClientPt(q.second, q.first, &b, 1) &&
                PerpendicularFootInt(*point, a, b, tolerance))
                return true;
        }
        return false;
    }
    std::wstring GetName() const override { return L"test"; }
    const void* GetMap() const override { return nullptr; }

private:
    std::vector<std::pair<double, double>> m_corners;
};

// Records the lines drawn.
class LineDC : public CDC {
public:
    // Moves the pen without recording anything, so `lines` holds just the strokes. The old
    // position is returned, as in MFC.
    CPoint MoveTo(CPoint point) override
    {
        const CPoint old = m_pen;
        m_pen = point;
        return old;
    }
    CPoint GetCurrentPosition() const override { return m_pen; }
    // The stroke starts where the pen was, so it has to be stored before the pen moves on.
    bool LineTo(CPoint point) override
    {
        lines.push_back({m_pen, point});
        m_pen = point;
        return true;
    }
    bool Polygon(const CPoint*, int) override { return true; }
    void FillSolidRect(const CRect&, COLORREF) override {}
    CPen* SelectObject(CPen*) override { return nullptr; }
    CBrush* SelectObject(CBrush*) override { return nullptr; }
    int SetMapMode(int) override { return 1; }
    int GetMapMode() const override { return 1; }
    std::vector<std::pair<CPoint, CPoint>> lines;

private:
    CPoint m_pen;
};

// Works on a model with a client area of 400 x 200 pixels. The maps serve by their addresses
// alone: a test enters the corners for a map in `corners`, and the sheetline maker looks them up
// there when the model asks for an outline.
class WorldMapModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const CRect client(0, 0, 400, 200);
        model.GetMapServer().SetClientRect(&client);
        // The corners are copied into the new sheetline, so later edits to `corners` do not reach
        // an outline already made. A map without an entry gets a null outline.
        model.SetSheetlineMaker([this](const Top50Map& map) -> std::unique_ptr<Sheetline> {
            const auto it = corners.find(&map);
            return it == corners.end() ? nullptr : std::make_unique<CornerSheetline>(it->second);
        });
    }
    // Takes latitude first, like the corner lists, and swaps the two for the server. A point that
    // cannot be converted fails the test but does not stop it.
    CPoint Client(double lat, double lon)
    {
        CPoint p;
        EXPECT_TRUE(model.GetMapServer().GeoToClientPt(lon, lat, &p, 1));
        return p;
    }
    // Plays press, optional move and release, then does what the control's owner would do: the
    // model only proposes a map, and the selection changes through SetSelection. Without that step
    // a second click at the same place would not move on to the next outline.
    Top50Map* Click(CPoint p, int moveBy = 0)
    {
        model.BeginDrag(p.x, p.y, WorldMapModel::DragMode::Select);
        if (moveBy)
            model.DragTo(p.x + moveBy, p.y);
        Top50Map* proposed = nullptr;
        bool propose = false;
        model.EndDrag(&proposed, &propose);
        // `propose` has to be asked separately, because a null map can be a real proposal, namely
        // to clear the selection.
        if (propose)
            model.SetSelection(proposed); // the owner agrees
        return proposed;
    }

    WorldMapModel model;
    Top50Map maps[3];
    std::map<const Top50Map*, std::vector<std::pair<double, double>>> corners;
};

TEST_F(WorldMapModelTest, CrossingOutlinesAreProposedInTurn)
{
    // Two boxes whose edges cross at (10 N, 10 E).
    corners[&maps[0]] = {{10, 0}, {10, 20}, {-10, 20}, {-10, 0}};
    // The top edge of the first box runs along 10 N from 0 to 20 E, the left edge of this one
    // along 10 E from 0 to 20 N, so one click touches both.
    corners[&maps[1]] = {{20, 10}, {20, 30}, {0, 30}, {0, 10}};
    model.AddOutline(&maps[0]);
    model.AddOutline(&maps[1]);
    EXPECT_FALSE(model.AddOutline(&maps[0])); // no duplicates
    const CPoint cross = Client(10, 10);
    // With nothing selected the first outline is proposed; with a map selected, the one after it
    // in the hit list, wrapping from the second back to the first.
    EXPECT_EQ(Click(cross), &maps[0]);
    EXPECT_EQ(Click(cross), &maps[1]);
    EXPECT_EQ(Click(cross), &maps[0]);
    // A press moved past 3 pixels is no click; with a map selected it proposes none.
    model.BeginDrag(cross.x, cross.y, WorldMapModel::DragMode::Select);
    // Three pixels in both directions at once still count as a click, so the hits found by the
    // press are kept.
    model.DragTo(cross.x + 3, cross.y - 3);
    EXPECT_EQ(model.GetHitList().size(), 2u);
    model.DragTo(cross.x + 4, cross.y);
    // Starts as a map that is in no outline list, so a null afterwards proves that EndDrag wrote
    // the result.
    Top50Map* proposed = &maps[2];
    bool propose = false;
    model.EndDrag(&proposed, &propose);
    EXPECT_EQ(proposed, nullptr);
    // The clicks above left the first map selected, so "no map" is a change worth proposing.
    EXPECT_TRUE(propose);
    // Far from every outline: none, and nothing to announce without a selection.
    model.SetSelection(nullptr);
    const CPoint far = Client(-60, -100);
    model.BeginDrag(far.x, far.y, WorldMapModel::DragMode::Select);
    model.EndDrag(&proposed, &propose);
    EXPECT_EQ(proposed, nullptr);
    EXPECT_FALSE(propose);
}

TEST_F(WorldMapModelTest, RemovedMapLeavesSelectionAndHitList)
{
    corners[&maps[0]] = {{10, 0}, {10, 20}, {-10, 20}, {-10, 0}};
    model.AddOutline(&maps[0]);
    EXPECT_TRUE(model.SetSelection(&maps[0]));
    // The result tells whether the selection changed, so setting the same map again gives false.
    EXPECT_FALSE(model.SetSelection(&maps[0]));
    const CPoint edge = Client(10, 10);
    model.BeginDrag(edge.x, edge.y, WorldMapModel::DragMode::Select);
    ASSERT_EQ(model.GetHitList().size(), 1u);
    // Removal happens between press and release, while the map is both selected and in the hit
    // list. It has to leave both, or EndDrag would hand out a map the model no longer lists.
    EXPECT_TRUE(model.RemoveOutline(&maps[0]));
    EXPECT_FALSE(model.RemoveOutline(&maps[0]));
    EXPECT_EQ(model.GetSelection(), nullptr);
    Top50Map* proposed = &maps[2];
    // Both outputs start with the opposite of what is expected, so EndDrag has to set them.
    bool propose = true;
    model.EndDrag(&proposed, &propose);
    EXPECT_EQ(proposed, nullptr);
    EXPECT_FALSE(propose);
    // Selecting an unlisted map lists it.
    model.SetSelection(&maps[1]);
    // The first map is gone, so the one entry is the map just selected. It is listed although the
    // maker has no corners for it.
    EXPECT_EQ(model.GetOutlines().size(), 1u);
}

TEST_F(WorldMapModelTest, ZoomStepsOnTenthsOfADecade)
{
    ProjMapServer& server = model.GetMapServer();
    ASSERT_DOUBLE_EQ(server.GetZoom(), 3.0);
    EXPECT_FALSE(model.ZoomSteps(0, nullptr));
    EXPECT_TRUE(model.ZoomSteps(-1, nullptr));
    // Steps go to whole tenths of the logarithm and do not multiply the current zoom. The
    // logarithm of 3.0 is about 0.477 and counts as 0.5, so one step down gives 10^0.4, about
    // 2.51, and one step up 10^0.6, about 3.98.
    EXPECT_NEAR(server.GetZoom(), std::pow(10.0, 0.4), 1e-12);
    server.SetZoom(3.0);
    EXPECT_TRUE(model.ZoomSteps(1, nullptr));
    EXPECT_NEAR(server.GetZoom(), std::pow(10.0, 0.6), 1e-12);

    // With an anchor the position under it stays within a pixel.
    const CPoint anchor(301, 47);
    double lon = 0, lat = 0;
    // Read once, before the loop: the three zooms follow each other without a reset, so rounding
    // errors must not add up to more than a pixel either.
    ASSERT_TRUE(server.ClientToGeoPt(&anchor, &lon, &lat, 0));
    for (int steps : {-1, -3, 2}) {
        ASSERT_TRUE(model.ZoomSteps(steps, &anchor));
        CPoint back;
        ASSERT_TRUE(server.GeoToClientPt(lon, lat, &back, 0));
        EXPECT_LE(std::abs(back.x - anchor.x), 1) << steps;
        EXPECT_LE(std::abs(back.y - anchor.y), 1) << steps;
    }
    // Wheel: a notch away from the user zooms in; outside the client there is no anchor.
    const double before = server.GetZoom();
    EXPECT_TRUE(model.Wheel(120, CPoint(10, 10)));
    // A smaller zoom value shows the map larger, so zooming in lowers it.
    EXPECT_LT(server.GetZoom(), before);
    // Two notches towards the user. With x at 1000 the point lies outside the 400 pixels of width,
    // yet the zoom still changes.
    EXPECT_TRUE(model.Wheel(-240, CPoint(1000, 10)));
    EXPECT_FALSE(model.Wheel(60, CPoint(10, 10))); // less than a notch
}

TEST_F(WorldMapModelTest, KeyTable)
{
    ProjMapServer& server = model.GetMapServer();
    struct Row {
        uint16_t key;
        bool ctrl, shift;
        int dx, dy;    // expected scroll in pixels
        int zoomSteps; // or zoom
        bool changes;
    };
    // Plain arrows scroll by 50 pixels. With Ctrl they scroll by 80 percent of the client area,
    // 320 of 400 across and 160 of 200 down, and the page keys use the same 160. Shift turns the
    // keys tried with it off.
    const Row rows[] = {
        {VK_LEFT, false, false, -50, 0, 0, true},   {VK_RIGHT, false, false, 50, 0, 0, true},
        {VK_UP, false, false, 0, -50, 0, true},     {VK_DOWN, false, false, 0, 50, 0, true},
        {VK_LEFT, true, false, -320, 0, 0, true},   {VK_RIGHT, true, false, 320, 0, 0, true},
        {VK_UP, true, false, 0, -160, 0, true},     {VK_DOWN, true, false, 0, 160, 0, true},
        {VK_PRIOR, false, false, 0, -160, 0, true}, {VK_NEXT, false, false, 0, 160, 0, true},
        {VK_ADD, false, false, 0, 0, -1, true},     {VK_OEM_PLUS, true, false, 0, 0, -1, true},
        {VK_SUBTRACT, false, false, 0, 0, 1, true}, {VK_OEM_MINUS, true, false, 0, 0, 1, true},
        {VK_LEFT, false, true, 0, 0, 0, false},     {VK_ADD, false, true, 0, 0, 0, false},
        {VK_HOME, false, false, 0, 0, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        // Zoom and centre are put back for each row, since the expected values count from this
        // state.
        server.SetZoom(3.0);
        server.SetCenter(0, 0);
        double lon0 = 0, lat0 = 0;
        // The pixel that has to become the new centre: for the plain left arrow, (150, 100). Its
        // position is read before the key is sent, because scrolling changes what lies under each
        // pixel.
        const CPoint centre(200 + row.dx, 100 + row.dy);
        ASSERT_TRUE(server.ClientToGeoPt(&centre, &lon0, &lat0, 0));
        EXPECT_EQ(model.KeyDown(row.key, row.ctrl, row.shift), row.changes);
        if (row.zoomSteps) {
            EXPECT_NEAR(server.GetZoom(), std::pow(10.0, 0.5 + row.zoomSteps / 10.0), 1e-9);
            continue;
        }
        double lon = 0, lat = 0;
        server.GetCenter(&lon, &lat);
        // For keys that do nothing, dx and dy are 0, so this checks that the centre stayed at the
        // origin.
        EXPECT_NEAR(lon, lon0, 1e-6);
        EXPECT_NEAR(lat, lat0, 1e-6);
    }
}

TEST_F(WorldMapModelTest, ViewStateText)
{
    ProjMapServer& server = model.GetMapServer();
    server.SetCenter(13.25, 52.5);
    const std::wstring text = model.GetViewStateText();
    ASSERT_FALSE(text.empty());
    // SetCenter takes the longitude first, but the text begins with the latitude.
    EXPECT_EQ(text.find(L"52.5"), 0u) << std::string(text.begin(), text.end());
    server.SetCenter(0, 0);
    // Read back under a locale whose decimal separator is a comma as well.
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        SCOPED_TRACE(locale);
        // Copied at once, because a later setlocale may overwrite the string that the returned
        // pointer refers to.
        const std::string old = std::setlocale(LC_ALL, nullptr);
        // A locale that is not installed is skipped; the failed call leaves the current one in
        // force.
        if (!std::setlocale(LC_ALL, locale))
            continue;
        EXPECT_EQ(model.GetViewStateText(), model.GetViewStateText());
        // Moves the view away, so that SetViewStateText has something to restore.
        server.SetCenter(0, 0);
        EXPECT_TRUE(model.SetViewStateText(text));
        // `text` was written before the locale changed. Equal text here means that neither writing
        // nor reading follows the locale's decimal separator.
        EXPECT_EQ(model.GetViewStateText(), text);
        std::setlocale(LC_ALL, old.c_str());
    }
    // The line with decimal commas falls apart into eight fields. The last field must fit 32 bits
    // without a sign, so both -1 and 4294967296, which is 2^32, are out of range.
    const wchar_t* refused[] = {L"52.5,13.25,50000000,3.0",     // four fields
                                L"52.5,13.25,50000000,3.0,0,1", // six
                                L"nan,13.25,50000000,3.0,0",
                                L"52.5,inf,50000000,3.0,0",
                                L"52,5,13,25,50000000,3,0,0",
                                L"52.5,13.25,50000000,3.0,-1",
                                L"52.5,13.25,50000000,3.0,4294967296",
                                L""};
    for (const wchar_t* bad : refused) {
        EXPECT_FALSE(model.SetViewStateText(bad)) << std::string(bad, bad + std::wcslen(bad));
        // A refused text must leave the whole view alone, including the fields that could be read
        // before the bad one. The loop above left the view equal to `text`.
        EXPECT_EQ(model.GetViewStateText(), text);
    }
    // The extra word is unsigned 32 bits.
    EXPECT_TRUE(model.SetViewStateText(L"52.5,13.25,50000000,3.0,4294967295"));
}

TEST_F(WorldMapModelTest, OutlineCornersBeyondTheHorizonDrawNoStrayLine)
{
    // An orthographic projection centred on 0, 0 shows the half of the globe within 90 degrees of
    // that point, so longitudes 60 and 80 are visible at 10 N, and 120 and 170 are not.
    ASSERT_TRUE(model.GetMapServer().SetProjection(L"+proj=ortho +ellps=WGS84 +lat_0=0 +lon_0=0", -180, 180,
                                                   -90, 90));
    model.GetMapServer().SetCenter(0, 0);
    // Corners 2 and 3 lie on the far side: only 0-1 remains (and not 1 -> 0 across).
    corners[&maps[0]] = {{10, 60}, {10, 80}, {10, 120}, {10, 170}};
    LineDC dc;
    model.DrawOutline(&dc, maps[0]);
    // The edges 1-2, 2-3 and 3-0 each have a hidden end and are left out.
    ASSERT_EQ(dc.lines.size(), 1u);
    EXPECT_EQ(dc.lines[0].first, Client(10, 60));
    EXPECT_EQ(dc.lines[0].second, Client(10, 80));
    // The first corner hidden: the closing line is not drawn.
    corners[&maps[1]] = {{0, 150}, {0, 10}, {10, 10}, {10, 20}};
    LineDC dc2;
    model.DrawOutline(&dc2, maps[1]);
    EXPECT_EQ(dc2.lines.size(), 2u);
}

} // namespace worldmaptest
