/*
 * Checks a waypoint's default values, the merging of two points by KeepCommon and the search for a
 * photo path in the comment. The latter two run through tables, where each row starts from fresh
 * objects so that no row depends on the one before.
 */
#include <iterator>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "model/items/Waypoint.h"

TEST(Waypoint, DefaultsHaveNoValues)
{
    Waypoint p;
    EXPECT_TRUE(p.Name().empty() && p.Comment().empty());
    EXPECT_EQ(p.m_lat, 0);
    EXPECT_EQ(p.m_lon, 0);
    EXPECT_FALSE(p.HasElevation());
    EXPECT_FALSE(p.HasTime());
    EXPECT_FALSE(p.HasTemperature());
    // The elevation's mark for "none" is not 0, so a point at exactly 0 m can still have an
    // elevation.
    EXPECT_EQ(p.m_ele, 2.220446049250313e-16);
    EXPECT_EQ(p.Symbol(), -1);
    EXPECT_EQ(p.DisplayMode(), -1);
    // Heart rate marks a missing value with 0, cadence and power with 0xFFFF.
    EXPECT_EQ(p.m_heartRate, 0);
    EXPECT_EQ(p.m_cadence, 0xFFFF);
    EXPECT_EQ(p.m_power, 0xFFFF);
}

TEST(Waypoint, KeepCommonResetsWhatDiffers)
{
    Waypoint a;
    a.SetName(L"Gipfel");
    a.SetComment(L"view");
    a.m_lat = 47.5;
    a.m_lon = 11.25;
    a.m_ele = 2962;
    a.m_time = 1700000000;
    a.SetSymbol(112);
    a.SetDisplayMode(1);
    a.m_heartRate = 130;
    // Zero is a real cadence here and must survive unless the other point differs.
    a.m_cadence = 0;
    a.m_power = 250;
    a.m_temperature = -3.5;

    // One field changed in the other point, and what that leaves of `a`. Latitude and
    // longitude go together; texts compare exactly (case counts).
    using Edit = void (*)(Waypoint&);
    // In each pair the first function alters the other point and the second makes the expected
    // result out of a copy of `a`.
    const std::pair<Edit, Edit> fields[] = {
        {[](Waypoint& p) { p.SetName(L"gipfel"); }, [](Waypoint& p) { p.SetName({}); }},
        {[](Waypoint& p) { p.SetComment(L"View"); }, [](Waypoint& p) { p.SetComment({}); }},
        {[](Waypoint& p) { p.m_lon += 1e-12; }, [](Waypoint& p) { p.m_lat = p.m_lon = 0; }},
        {[](Waypoint& p) { p.m_lat = -p.m_lat; }, [](Waypoint& p) { p.m_lat = p.m_lon = 0; }},
        {[](Waypoint& p) { p.m_ele = 2961; }, [](Waypoint& p) { p.m_ele = kNoValue; }},
        {[](Waypoint& p) { p.m_time += 1; }, [](Waypoint& p) { p.m_time = kNoTime; }},
        {[](Waypoint& p) { p.SetSymbol(3); }, [](Waypoint& p) { p.SetSymbol(-1); }},
        {[](Waypoint& p) { p.SetDisplayMode(2); }, [](Waypoint& p) { p.SetDisplayMode(-1); }},
        {[](Waypoint& p) { p.m_heartRate = 131; }, [](Waypoint& p) { p.m_heartRate = 0; }},
        {[](Waypoint& p) { p.m_cadence = 90; }, [](Waypoint& p) { p.m_cadence = 0xFFFF; }},
        {[](Waypoint& p) { p.m_power = 0; }, [](Waypoint& p) { p.m_power = 0xFFFF; }},
        {[](Waypoint& p) { p.m_temperature = 20; }, [](Waypoint& p) { p.m_temperature = kNoValue; }},
    };
    // Collects the edits of all rows, so after the loop it differs from `a` in every field set
    // above and nothing but a default point may remain.
    Waypoint allDiffer = a;
    for (size_t i = 0; i < std::size(fields); ++i) {
        SCOPED_TRACE(i);
        Waypoint other = a;
        fields[i].first(other);
        Waypoint expected = a;
        fields[i].second(expected);
        Waypoint common = a;
        common.KeepCommon(other);
        EXPECT_EQ(common, expected);
        fields[i].first(allDiffer);
    }
    Waypoint common = a;
    common.KeepCommon(allDiffer);
    EXPECT_EQ(common, Waypoint());
    common = a;
    common.KeepCommon(a);
    EXPECT_EQ(common, a);
}

TEST(Waypoint, GetPhotoPath)
{
    struct Case {
        const wchar_t* comment;
        bool found;
        const wchar_t* path;
    };
    // White space right after '<' rules that bracket out, but the search goes on: "< x> <a.jpg>"
    // gives "a.jpg".
    const Case cases[] = {
        {L"< x> <a.jpg>", true, L"a.jpg"},
        {L"Blick <IMG 0042.JPG> <b.jpg>", true, L"IMG 0042.JPG"}, // the first one counts
        {L"<\tx> <\u00fcber.jpg>", true, L"\u00fcber.jpg"},
        {L"<a.jpg", false, L""},
        {L"<>", false, L""},
        {L"<> <b.jpg>", false, L""}, // an empty candidate ends the search
        {L"a < b", false, L""},
        {L"<", false, L""},
        {L"", false, L""},
    };
    for (const Case& c : cases) {
        Waypoint p;
        p.SetComment(c.comment);
        // A failed search must leave the caller's string as it was, which an empty start value
        // could not show.
        std::wstring path = L"unchanged";
        EXPECT_EQ(p.GetPhotoPath(&path), c.found) << p.Comment().size();
        EXPECT_EQ(path, c.found ? c.path : L"unchanged");
        EXPECT_EQ(p.GetPhotoPath(), c.found);
    }
}
