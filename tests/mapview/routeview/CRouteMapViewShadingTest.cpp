#include <algorithm>
#include <utility>

#include <gtest/gtest.h>

#include "mapview/routeview/RouteViewTestUtil.h"
#include "core/services/UpdateCode.h"
#include "platform/gui/CmdUI.h"

using routeviewtest::RouteViewTest;

namespace {

// Counts the lines the map draws; makes no bitmaps, so a shading job stops at its start.
class LineCountDC : public CDC {
public:
    CPoint MoveTo(CPoint point) override { return std::exchange(m_position, point); }
    CPoint GetCurrentPosition() const override { return m_position; }
    bool LineTo(CPoint point) override
    {
        ++lines;
        m_position = point;
        return true;
    }
    bool Polyline(const CPoint*, int) override
    {
        ++lines;
        return true;
    }
    bool Polygon(const CPoint*, int) override { return true; }
    void FillSolidRect(const CRect&, COLORREF) override {}
    CPen* SelectObject(CPen*) override { return nullptr; }
    CBrush* SelectObject(CBrush*) override { return nullptr; }
    int SetMapMode(int) override { return MM_TEXT; }
    int GetMapMode() const override { return MM_TEXT; }

    int lines = 0;

private:
    CPoint m_position;
};

class ShadingTest : public RouteViewTest {
protected:
    void SetUp() override
    {
        RouteViewTest::SetUp();
        view->OnUpdate(nullptr, kUpdateProjectReplaced, nullptr);
    }

    // One local elevation source (rank 0), or none at all; the view takes it through
    // code 18.
    void SetLocalSource(bool on)
    {
        Settings copy = doc->GetSettings();
        for (int& source : copy.m_ElevSources)
            source = 0;
        copy.m_ElevSources[kElevSrtm3Local] = on ? 1 : 0;
        doc->ApplySettings(copy);
    }

    CCmdUI State(unsigned id)
    {
        CCmdUI ui(id);
        const CommandTarget::UpdateHandler* handler = view->GetCommandTarget().FindUpdate(id);
        EXPECT_NE(handler, nullptr) << id;
        if (handler)
            (*handler)(ui);
        return ui;
    }

    void Run(unsigned id)
    {
        const CommandTarget::Handler* handler = view->GetCommandTarget().FindCommand(id);
        ASSERT_NE(handler, nullptr) << id;
        (*handler)(id);
    }
};

} // namespace

TEST_F(ShadingTest, CommandStatesFollowSourceQualityAndSetting)
{
    const struct {
        bool source;
        bool enabled;
        int quality;
        bool enable, check, improve, reduce;
    } rows[] = {
        {false, true, 3, false, false, true, true}, {true, true, 3, true, true, true, true},
        {true, false, 3, true, false, true, true},  {true, true, 0, true, true, false, true},
        {true, true, 8, true, true, true, false},   {false, false, 0, false, false, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.source << row.enabled << row.quality);
        SetLocalSource(row.source);
        ApplySetting(L"ShadingEnable", row.enabled ? L"1" : L"0");
        ApplySetting(L"ShadingQuality", std::to_wstring(row.quality).c_str());
        EXPECT_EQ(view->GetReliefShading().GetElevationSource() != nullptr, row.source);
        const CCmdUI enable = State(CRouteMapView::kCmdShadingEnable);
        EXPECT_EQ(enable.GetEnabled(), std::optional<bool>(row.enable));
        EXPECT_EQ(enable.GetCheck(), std::optional<int>(row.check ? 1 : 0));
        EXPECT_EQ(State(CRouteMapView::kCmdShadingImproveQuality).GetEnabled(),
                  std::optional<bool>(row.improve));
        EXPECT_EQ(State(CRouteMapView::kCmdShadingReduceQuality).GetEnabled(),
                  std::optional<bool>(row.reduce));
        EXPECT_EQ(State(CRouteMapView::kCmdRefresh).GetEnabled(), std::optional<bool>(true));
    }
}

// Each command changes the settings through the document, and the shading follows the
// update that comes back.
TEST_F(ShadingTest, CommandsApplySettingsAndTheShadingFollows)
{
    SetLocalSource(true);
    ApplySetting(L"ShadingEnable", L"0");
    ApplySetting(L"ShadingQuality", L"1");
    other.codes.clear();
    Run(CRouteMapView::kCmdShadingEnable);
    EXPECT_TRUE(doc->GetSettings().m_ShadingEnable);
    EXPECT_TRUE(view->GetReliefShading().IsEnabled());
    Run(CRouteMapView::kCmdShadingImproveQuality);
    Run(CRouteMapView::kCmdShadingImproveQuality);
    EXPECT_EQ(doc->GetSettings().m_ShadingQuality, 0);
    EXPECT_EQ(view->GetReliefShading().GetQuality(), 0);
    for (int i = 0; i < 10; ++i)
        Run(CRouteMapView::kCmdShadingReduceQuality);
    EXPECT_EQ(doc->GetSettings().m_ShadingQuality, 8);
    EXPECT_EQ(view->GetReliefShading().GetQuality(), 8);
    EXPECT_EQ(std::count(other.codes.begin(), other.codes.end(), 17), 1 + 1 + 8);
}

TEST_F(ShadingTest, DrawMapShowsTheMapUnderShadingOnlyWhenAsked)
{
    const struct {
        bool source, enabled, map;
        bool drawsMap;
    } rows[] = {
        {true, true, true, true},
        {true, true, false, false},
        {true, false, false, true},
        {false, true, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.source << row.enabled << row.map);
        SetLocalSource(row.source);
        ApplySetting(L"ShadingEnable", row.enabled ? L"1" : L"0");
        ApplySetting(L"ShadingMapEnable", row.map ? L"1" : L"0");
        EXPECT_EQ(view->IsBaseMapUnderShading(), row.map);
        LineCountDC dc;
        bool pending = false;
        view->DrawMap(dc, &pending);
        EXPECT_EQ(dc.lines > 0, row.drawsMap) << dc.lines;
    }
}

TEST_F(ShadingTest, RefreshRestartsTheShading)
{
    SetLocalSource(true);
    ApplySetting(L"ShadingEnable", L"1");
    LineCountDC dc;
    bool pending = false;
    view->DrawMap(dc, &pending);
    // Without bitmaps the job ends at once, in its last state.
    EXPECT_EQ(view->GetReliefShading().GetJob().m_state, ReliefShadingJob::kDone);
    const int invalidations = window.invalidations;
    Run(CRouteMapView::kCmdRefresh);
    EXPECT_EQ(view->GetReliefShading().GetJob().m_state, ReliefShadingJob::kSetUp);
    EXPECT_GT(window.invalidations, invalidations);
}
