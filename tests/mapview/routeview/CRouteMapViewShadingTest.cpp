/*
 * Checks the relief shading of the map view: the state of its commands, the settings they change,
 * what gets drawn, the restart on refresh and the message about missing elevation data. The tests
 * work from outside, through settings applied to the document, command handlers looked up by id
 * and DrawMap on a fake device context, and then read the shading object, its job and the recorded
 * messages. The device context decides how far a job gets: LineCountDC ends it at the start,
 * ImageDC lets it produce an image. Shading needs a source as well as its setting, so the tests
 * put the source in place first.
 */
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "mapview/routeview/RouteViewTestUtil.h"
#include "core/services/UpdateCode.h"
#include "platform/gui/CmdUI.h"
#include "resources/CommandIds.h"

using routeviewtest::RouteViewTest;

namespace {

// Counts the lines the map draws; makes no bitmaps, so a shading job stops at its start.
class LineCountDC : public CDC {
public:
    // Returns the position held before the move, so a caller can put it back.
    CPoint MoveTo(CPoint point) override { return std::exchange(m_position, point); }
    CPoint GetCurrentPosition() const override { return m_position; }
    bool LineTo(CPoint point) override
    {
        ++lines;
        m_position = point;
        return true;
    }
    // A whole polyline counts as one line whatever its number of points, so the tests may only ask
    // whether the count is above zero.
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

// Makes DIB sections and blends nothing, so that a shading job runs to its end.
class ImageDC : public LineCountDC {
public:
    class Pixels : public CBitmap {
    public:
        // The width is widened to size_t before the multiplication, so the product isn't formed in
        // int. The vector starts with all pixels zero.
        Pixels(int width, int height) : m_width(width), m_height(height), m_bits(size_t(width) * height) {}
        int GetWidth() const override { return m_width; }
        int GetHeight() const override { return m_height; }
        COLORREF GetPixel(int, int) const override { return 0; }
        uint32_t* GetBits() override { return m_bits.data(); }

    private:
        int m_width, m_height;
        std::vector<uint32_t> m_bits;
    };
    // Hands back the bitmap selected before, null at first, so that drawing code can restore it.
    // The context doesn't own what is selected.
    CBitmap* SelectBitmap(CBitmap* bitmap) override { return std::exchange(m_bitmap, bitmap); }
    // The memory context has to be an ImageDC too: a LineCountDC here would again have no bitmaps
    // to offer.
    std::unique_ptr<CDC> CreateCompatibleDC() const override { return std::make_unique<ImageDC>(); }
    std::unique_ptr<CBitmap> CreateDIBSection(int width, int height) const override
    {
        return std::make_unique<Pixels>(width, height);
    }
    bool AlphaBlend(int, int, int, int, CDC*, int, int, int, int, BLENDFUNCTION) override { return true; }

private:
    CBitmap* m_bitmap = nullptr;
};

// A local source that has no elevation anywhere, or one everywhere.
class PlainSource : public GeoElevServer {
public:
    explicit PlainSource(bool data) : m_data(data) {}
    bool IsLocal() const override { return true; }
    std::wstring GetName() const override { return L"plain"; }
    // The height is written even when the answer is false, so only the return value tells ground
    // without data from ground at 100.
    bool GetElevation(double& elevation, double, double) override
    {
        elevation = 100;
        return m_data;
    }
    double GetResolution() const override { return 1.0 / 1200; }
    bool IsAvailable() const override { return true; }

private:
    bool m_data;
};

// Gives the view a project before the test body runs and offers short ways to change the source
// and to reach the command handlers as a menu would.
class ShadingTest : public RouteViewTest {
protected:
    void SetUp() override
    {
        RouteViewTest::SetUp();
        view->OnUpdate(nullptr, UpdateCode::ProjectReplaced, nullptr);
    }

    // One local elevation source (rank 0), or none at all; the view takes it through
    // code 18.
    void SetLocalSource(bool on)
    {
        Settings copy = doc->GetSettings();
        // Ranks left from the defaults would let another source step in, so all are cleared before
        // the one under test is set.
        for (int& source : copy.m_ElevSources)
            source = 0;
        copy.m_ElevSources[kElevSrtm3Local] = on ? 1 : 0;
        doc->ApplySettings(copy);
    }

    // Runs the update handler on a fresh CCmdUI and returns what it set. ASSERT_NE can't be used
    // in a function that returns a value, so a missing handler is reported and the call skipped;
    // the states then stay unset.
    CCmdUI State(unsigned id)
    {
        CCmdUI ui(id);
        const CommandTarget::UpdateHandler* handler = view->GetCommandTarget().FindUpdate(id);
        EXPECT_NE(handler, nullptr) << id;
        if (handler)
            (*handler)(ui);
        return ui;
    }

    // A missing handler ends this helper only; the calling test is marked as failed but goes on.
    void Run(unsigned id)
    {
        const CommandTarget::Handler* handler = view->GetCommandTarget().FindCommand(id);
        ASSERT_NE(handler, nullptr) << id;
        (*handler)(id);
    }
};

} // namespace

// The check mark needs both a source and the setting: the first row has shading enabled but no
// source, so it is unchecked and disabled. The quality commands ignore both and look at the number
// alone, where 0 is the best and 8 the coarsest: at 0 improving is off, at 8 reducing is off.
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
        const CCmdUI enable = State(kCmdShadingEnable);
        // Comparing with a filled optional also fails when the handler never set the state.
        EXPECT_EQ(enable.GetEnabled(), std::optional<bool>(row.enable));
        EXPECT_EQ(enable.GetCheck(), std::optional<int>(row.check ? 1 : 0));
        EXPECT_EQ(State(kCmdShadingImproveQuality).GetEnabled(), std::optional<bool>(row.improve));
        EXPECT_EQ(State(kCmdShadingReduceQuality).GetEnabled(), std::optional<bool>(row.reduce));
        EXPECT_EQ(State(kCmdRefresh).GetEnabled(), std::optional<bool>(true));
    }
}

// Each command changes the settings through the document, and the shading follows the
// update that comes back.
TEST_F(ShadingTest, CommandsApplySettingsAndTheShadingFollows)
{
    SetLocalSource(true);
    ApplySetting(L"ShadingEnable", L"0");
    ApplySetting(L"ShadingQuality", L"1");
    // Forgets the updates caused by the preparation, so that the count at the end covers the
    // commands alone.
    other.codes.clear();
    Run(kCmdShadingEnable);
    EXPECT_TRUE(doc->GetSettings().m_ShadingEnable);
    EXPECT_TRUE(view->GetReliefShading().IsEnabled());
    // The first run takes quality from 1 to 0; the second finds it at the limit and changes
    // nothing.
    Run(kCmdShadingImproveQuality);
    Run(kCmdShadingImproveQuality);
    EXPECT_EQ(doc->GetSettings().m_ShadingQuality, 0);
    EXPECT_EQ(view->GetReliefShading().GetQuality(), 0);
    // Ten runs from 0 stop at 8, so the last two have no effect.
    for (int i = 0; i < 10; ++i)
        Run(kCmdShadingReduceQuality);
    EXPECT_EQ(doc->GetSettings().m_ShadingQuality, 8);
    EXPECT_EQ(view->GetReliefShading().GetQuality(), 8);
    // One update for enabling, one for the single improvement that counted and eight for the
    // reductions. Runs at a limit must not send one.
    EXPECT_EQ(std::count(other.codes.begin(), other.codes.end(), UpdateCode::SettingsReliefShading),
              1 + 1 + 8);
}

// The map is left out in one case only: shading has a source, is enabled and the map under it
// isn't wanted. Without a source or with shading off the map is drawn even though its setting is
// off, or the view would be empty.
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
        // A new context for each row starts the count at zero.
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
    // Drawing may have invalidated the window already, so the refresh is measured against this
    // count.
    const int invalidations = window.invalidations;
    Run(kCmdRefresh);
    EXPECT_EQ(view->GetReliefShading().GetJob().m_state, ReliefShadingJob::kSetUp);
    EXPECT_GT(window.invalidations, invalidations);
}

// A source without data where the view lies shades it as flat ground; the message pane
// says why, once, and takes it back once data covers the view or shading is off.
TEST_F(ShadingTest, ViewWithoutElevationDataIsSaid)
{
    bool data = false;
    // The factory reads the flag when it is called and PlainSource keeps the value. Changing the
    // flag later has no effect on a source already made, which is why the test switches the source
    // off and on after each change.
    fakes.elevServers.make = [&data](ElevationSourceKind) { return std::make_unique<PlainSource>(data); };
    SetLocalSource(true);
    ApplySetting(L"ShadingEnable", L"1");
    // Paints once on a context that can make images and tells whether the job has one afterwards.
    const auto paint = [this] {
        ImageDC dc;
        view->DrawMap(dc, nullptr);
        return view->GetReliefShading().GetJob().HasImage();
    };
    ASSERT_TRUE(paint());
    EXPECT_TRUE(view->GetReliefShading().FoundNoData());
    EXPECT_EQ(fakes.frame.messages, std::vector<std::wstring>{L"No elevation data covers the view."});
    // A second paint over the same empty ground must not repeat the message.
    paint();
    EXPECT_EQ(fakes.frame.messages.size(), 1u);

    data = true;
    SetLocalSource(false);
    SetLocalSource(true);
    ASSERT_TRUE(paint());
    EXPECT_FALSE(view->GetReliefShading().FoundNoData());
    // The message is taken back by sending an empty text, which the fake frame records as a
    // further entry.
    EXPECT_EQ(fakes.frame.messages, (std::vector<std::wstring>{L"No elevation data covers the view.", L""}));

    data = false;
    SetLocalSource(false);
    SetLocalSource(true);
    ASSERT_TRUE(paint());
    ApplySetting(L"ShadingEnable", L"0");
    // Nothing is asserted about an image, as shading is now off. The paint brings the fourth
    // message: text, empty, text again for the new source without data, and empty.
    paint();
    EXPECT_EQ(fakes.frame.messages.size(), 4u);
    EXPECT_EQ(fakes.frame.messages.back(), L"");
}
