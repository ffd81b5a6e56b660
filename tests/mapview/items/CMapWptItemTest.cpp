/*
 * Checks a waypoint's map item from drawing to dragging and erasing. The fixture puts waypoints
 * into the project and wraps an item around each; the tests draw these into a recording device
 * context or call the mouse methods directly. Drawing is judged by the recorded output and the
 * shared label list, editing by the log in ctrl->calls and the project's waypoints. The label list
 * carries over from draw to draw, so it is cleared wherever a draw must find free space.
 */
#include <gtest/gtest.h>

#include "mapview/items/CMapWptItem.h"
#include "mapview/items/ItemDrawingTestUtil.h"
#include "mapview/items/LabelList.h"
#include "mapview/items/MapItemTestUtil.h"
#include "mapview/items/RoutingContext.h"
#include "mapview/items/MapSymbolServer.h"

using itemtest::Geo;

namespace {

// Symbols 0 and 1 exist, 16 x 16 pixels; drawing one records its index.
class FakeSymbols : public MapSymbolServer {
public:
    bool Draw(CDC*, int, int, int index) override
    {
        // Returning false for an index outside 0 to 1 stands for a symbol the server lacks; the
        // row with symbol 7 relies on it to get the flag.
        if (index < 0 || index > 1)
            return false;
        drawn.push_back(index);
        return true;
    }
    CSize* GetSymbolSize(CSize* out) override
    {
        *out = CSize(16, 16);
        return out;
    }
    std::vector<int> drawn;
};

class WptItemTest : public itemtest::ItemTest {
protected:
    // The position is in view pixels, which Geo turns into longitude and latitude. The returned
    // reference stays valid while later calls grow the vector, since that holds pointers, but ends
    // with items.clear().
    CMapWptItem& Add(int x, int y, const std::wstring& name, int symbol = -1,
                     const std::wstring& comment = L"")
    {
        auto point = std::make_unique<Waypoint>();
        std::tie(point->m_lon, point->m_lat) = Geo(x, y);
        point->SetName(name);
        point->SetSymbol(static_cast<int16_t>(symbol));
        point->SetComment(comment);
        // The project's list takes over the point and the item gets a plain pointer to it, so
        // clearing items leaves the waypoints in the project.
        Waypoint* added = Project().m_waypoints.m_points.Add(std::move(point));
        items.push_back(std::make_unique<CMapWptItem>(ctrl.get(), added));
        return *items.back();
    }

    std::vector<std::unique_ptr<CMapWptItem>> items;
    itemtest::ShapeRecordingDC dc;
    LabelList labels;
    FakeSymbols symbols;
};

TEST_F(WptItemTest, SymbolFlagLabelAndPhotoMark)
{
    ctrl->labels = true;
    struct Row {
        const char* name;
        int symbol;
        int mode; // display mode
        std::wstring comment;
        bool labelShown;
        CRect symbolRect; // around (200, 200)
        bool photoLine;
    };
    // A 16 x 16 symbol centred on (200, 200) spans 192 to 208 both ways; the last row's bottom is
    // 209 because the photo line at y = 208 takes one more pixel row.
    const Row rows[] = {
        {"no symbol: the flag", -1, 0, L"", true, {196, 180, 211, 205}, false},
        {"a symbol the server lacks: the flag", 7, 0, L"", true, {196, 180, 211, 205}, false},
        {"a symbol", 1, 0, L"", true, {192, 192, 208, 208}, false},
        {"symbol only: no label", 1, 1, L"", false, {192, 192, 208, 208}, false},
        {"photo with label: underlined, no line", 1, 0, L"see <a.jpg>", true, {192, 192, 208, 208}, false},
        {"photo without label: a line under the symbol", 1, 1, L"<a.jpg>", false, {192, 192, 208, 209}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Without a fresh label list, the rectangles of the previous row would add to the two
        // expected below and could push this label aside.
        items.clear();
        dc = itemtest::ShapeRecordingDC();
        labels.Clear();
        CMapWptItem& item = Add(200, 200, L"Hut", row.symbol, row.comment);
        item.GetWaypoint()->SetDisplayMode(static_cast<int16_t>(row.mode));
        EXPECT_TRUE(item.Draw(dc, &server, &symbols, nullptr, labels));
        EXPECT_EQ(item.GetSymbolRect(), row.symbolRect);
        EXPECT_EQ(item.GetLabelRect().IsRectEmpty(), !row.labelShown);
        ASSERT_EQ(dc.m_texts.size(), row.labelShown ? 1u : 0u);
        if (row.labelShown) {
            EXPECT_EQ(dc.m_texts[0].color, row.comment.empty() ? item.GetColor() : CMapWptItem::kPhotoColor);
            EXPECT_EQ(labels.GetRects().size(), 2u) << "symbol and label";
        }
        // The photo line starts at the symbol's left edge and runs level at y = 208; its right end
        // is not compared. The underline of a photo label must not match.
        const bool line = std::any_of(dc.m_lines.begin(), dc.m_lines.end(), [](const auto& l) {
            return l.first.y == 208 && l.second.y == 208 && l.first.x == 192;
        });
        EXPECT_EQ(line, row.photoLine);
        EXPECT_TRUE(item.HitTest(&server, CPoint(row.symbolRect.left + 1, row.symbolRect.top + 1)));
    }
}

TEST_F(WptItemTest, TheLabelKeepsItsSide)
{
    ctrl->labels = true;
    CMapWptItem& item = Add(200, 200, L"Hut");
    item.Draw(dc, &server, nullptr, nullptr, labels);
    EXPECT_EQ(item.GetLabelPosition(), kLabelTopRight);
    // Another label now takes the top right: the label moves, and stays where it went
    // once the place is free again.
    labels.Clear();
    CRect blocked = item.GetLabelRect();
    labels.Add(blocked);
    item.Draw(dc, &server, nullptr, nullptr, labels);
    const int moved = item.GetLabelPosition();
    EXPECT_NE(moved, kLabelTopRight);
    labels.Clear();
    item.Draw(dc, &server, nullptr, nullptr, labels);
    EXPECT_EQ(item.GetLabelPosition(), moved);
}

TEST_F(WptItemTest, SelectedWaypointsMoveTogether)
{
    // Three points lie within a few pixels of the cursor at (200, 201), the fourth far off. All
    // four are selected, so selection alone does not make a point draggable.
    CMapWptItem& a = Add(200, 200, L"A");
    CMapWptItem& b = Add(202, 201, L"B");
    CMapWptItem& c = Add(199, 203, L"C");
    CMapWptItem& far = Add(400, 400, L"D");
    for (CMapWptItem* item : {&a, &b, &c, &far})
        item->SetSelected(true);
    for (CMapWptItem* item : {&a, &b, &c}) {
        bool alone = true;
        ASSERT_TRUE(item->CanDrag(&server, CPoint(200, 201), &alone));
        EXPECT_FALSE(alone);
        // The context is passed in already filled, so the check after BeginDrag shows that the
        // call reset it.
        std::unique_ptr<RoutingContext> context = std::make_unique<RoutingContext>();
        ASSERT_TRUE(item->BeginDrag(&server, CPoint(200, 201), context));
        EXPECT_FALSE(context);
    }
    bool alone = true;
    EXPECT_FALSE(far.CanDrag(&server, CPoint(200, 201), &alone));
    for (CMapWptItem* item : {&a, &b, &c})
        item->DragMove(&server, CPoint(250, 221), true);
    for (CMapWptItem* item : {&a, &b, &c})
        ASSERT_TRUE(item->EndDrag(&server, CPoint(250, 221)));
    EXPECT_EQ(ctrl->calls,
              (std::vector<std::string>{"SetItem waypoints 0 points(1) 0", "SetItem waypoints 1 points(1) 0",
                                        "SetItem waypoints 2 points(1) 0"}));
    const auto& points = Project().m_waypoints.m_points;
    // All three land exactly on the drop point; their small offsets from the cursor are not kept.
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(std::make_pair(points.GetAt(i)->m_lon, points.GetAt(i)->m_lat), Geo(250, 221));
    EXPECT_EQ(points.GetAt(1)->Name(), L"B") << "every other field stays";
}

TEST_F(WptItemTest, EraseSyncAndAWaypointThatLeftTheList)
{
    CMapWptItem& a = Add(200, 200, L"A");
    CMapWptItem& b = Add(300, 300, L"B");
    a.SetSelected(true);
    b.SetSelected(true);
    EXPECT_TRUE(b.Sync(&server, CPoint(300, 301)));
    // Both items are selected, but only b lies in the rectangle, so the logged deletion names
    // index 1 alone.
    EXPECT_TRUE(b.EraseInRect(&server, CRect(250, 250, 350, 350)));
    EXPECT_EQ(ctrl->calls, (std::vector<std::string>{"FocusPoint waypoints 1", "DeleteItems waypoints {1}"}));
    // A drag of a waypoint the project no longer holds commits nothing.
    std::unique_ptr<RoutingContext> context;
    ASSERT_TRUE(a.BeginDrag(&server, CPoint(200, 200), context));
    Project().m_waypoints.m_points.DeleteAll();
    EXPECT_FALSE(a.EndDrag(&server, CPoint(0, 0)));
    EXPECT_FALSE(a.EraseItem());
    EXPECT_EQ(ctrl->calls.size(), 2u);
}

} // namespace
