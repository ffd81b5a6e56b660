/*
 * Checks how tracks, routes and whole projects copy, convert, clear and move their contents. Test
 * data comes from strings of one-letter point names: AddPoints turns each letter into a point,
 * MakeTrack makes one segment per string, and Shape reads the names back, so a whole track
 * compares as text such as "AB|CDE". Names show that the content is right, while compared
 * addresses show whether an object was copied, kept in place or moved.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "model/items/ProjectData.h"
#include "model/items/Route.h"
#include "model/items/Track.h"

namespace {

// Adds one point per character up to the terminating zero, after any points already there. The
// latitude is the letter's distance from 'A', so 'C' lies at 2.
void AddPoints(Wpts& list, const wchar_t* names)
{
    for (const wchar_t* n = names; *n; ++n) {
        auto p = std::make_unique<Waypoint>();
        p->SetName(std::wstring(1, *n));
        p->m_lat = *n - L'A';
        list.m_points.Add(std::move(p));
    }
}

// The names of the points, segments separated by '|'.
std::wstring Shape(const Track& track)
{
    std::wstring shape;
    for (unsigned i = 0; i < track.m_segments.GetCount(); ++i) {
        // The separator depends on the segment's index, not on its content, so an empty segment
        // between A and B still shows, as "A||B".
        if (i)
            shape += L'|';
        const TrkSeg* segment = track.m_segments.GetAt(i);
        for (unsigned j = 0; j < segment->m_points.GetCount(); ++j)
            shape += segment->m_points.GetAt(j)->Name();
    }
    return shape;
}

Track MakeTrack(std::initializer_list<const wchar_t*> segments)
{
    Track track;
    track.m_name = L"Runde";
    track.m_comment = L"am See";
    track.m_color = 0x0000FF;
    track.m_lineType = Track::kLineDotted;
    // Add hands back the segment the list now owns, so it is filled in place.
    for (const wchar_t* names : segments)
        AddPoints(*track.m_segments.Add(std::make_unique<TrkSeg>()), names);
    return track;
}

} // namespace

TEST(Track, CopiesAreDeep)
{
    Track track = MakeTrack({L"AB", L"CDE"});
    track.m_visible = false;
    Track copy = track;
    EXPECT_EQ(Shape(copy), L"AB|CDE");
    EXPECT_EQ(copy.m_name, L"Runde");
    EXPECT_EQ(copy.m_lineType, Track::kLineDotted);
    EXPECT_FALSE(copy.m_visible);
    // Different addresses on both levels mean that the copy owns its segments and points; the
    // renaming below must therefore not reach the original.
    EXPECT_NE(copy.m_segments.GetAt(1), track.m_segments.GetAt(1));
    EXPECT_NE(copy.m_segments.GetAt(1)->m_points.GetAt(0), track.m_segments.GetAt(1)->m_points.GetAt(0));
    copy.m_segments.GetAt(0)->m_points.GetAt(0)->SetName(L"Z");
    EXPECT_EQ(Shape(track), L"AB|CDE");

    // Same segment count: segments are assigned in place, their points follow the rule too.
    Track other = MakeTrack({L"XY", L"Q"});
    const TrkSeg* kept = other.m_segments.GetAt(1);
    other = track;
    EXPECT_EQ(Shape(other), L"AB|CDE");
    EXPECT_EQ(other.m_segments.GetAt(1), kept);
}

TEST(Track, ToRouteAndBack)
{
    const Track track = MakeTrack({L"ABC", L"DE"});
    Route route;
    // The route starts with three points and ends with 3 + 2 = 5, not 8: the conversion replaces
    // what was there. Index 3 is then the first point of the second segment.
    AddPoints(route, L"XYZ");
    route.m_visible = false;
    EXPECT_TRUE(track.ToRoute(route));
    EXPECT_EQ(route.m_points.GetCount(), 5u);
    EXPECT_EQ(route.m_points.GetAt(3)->Name(), L"D");
    EXPECT_EQ(route.m_name, L"Runde");
    EXPECT_EQ(route.m_comment, L"am See");
    EXPECT_EQ(route.m_color, 0x0000FFu);
    EXPECT_FALSE(route.m_visible);
    EXPECT_EQ(track.CountPoints(), 5u);
    EXPECT_NE(route.m_points.GetAt(0), track.m_segments.GetAt(0)->m_points.GetAt(0));

    // Three segments give way to a single one. The dotted line falls back to the default, but the
    // track stays hidden as it was.
    Track back = MakeTrack({L"Q", L"R", L"S"});
    back.m_visible = false;
    route.m_name = L"Weg";
    EXPECT_TRUE(back.FromRoute(route));
    EXPECT_EQ(Shape(back), L"ABCDE");
    EXPECT_EQ(back.m_name, L"Weg");
    EXPECT_EQ(back.m_lineType, Track::kLineDefault);
    EXPECT_FALSE(back.m_visible);
    EXPECT_EQ(route.m_points.GetCount(), 5u);
    EXPECT_NE(back.m_segments.GetAt(0)->m_points.GetAt(0), route.m_points.GetAt(0));
}

TEST(Track, InvertOrder)
{
    Track track = MakeTrack({L"AB", L"CDE"});
    // Both levels are reversed, the segments and the points within each.
    track.InvertOrder();
    EXPECT_EQ(Shape(track), L"EDC|BA");
}

TEST(ProjectData, ClearIsEmptyAndProperties)
{
    ProjectData project;
    project.m_name = L"Tour";
    EXPECT_TRUE(project.IsEmpty()); // a name alone is no content
    project.m_waypoints.m_visible = false;
    AddPoints(*project.m_routes.Add(std::make_unique<Route>()), L"AB");
    EXPECT_FALSE(project.IsEmpty());

    ProjectData other;
    // Carries over the name and the visibility of the waypoint list, but not the route, so the
    // target still counts as empty.
    other.CopyProperties(project);
    EXPECT_EQ(other.m_name, L"Tour");
    EXPECT_FALSE(other.m_waypoints.m_visible);
    EXPECT_TRUE(other.IsEmpty());

    project.Clear();
    EXPECT_TRUE(project.IsEmpty());
    EXPECT_TRUE(project.m_name.empty());
    EXPECT_TRUE(project.m_waypoints.m_visible);
}

TEST(ProjectData, MoveFromTakesEverythingWithoutCopies)
{
    ProjectData read;
    read.m_name = L"Neu";
    read.m_description = L"aus Datei";
    AddPoints(read.m_waypoints, L"W");
    AddPoints(*read.m_routes.Add(std::make_unique<Route>()), L"AB");
    read.m_tracks.Add(std::make_unique<Track>(MakeTrack({L"CD"})));
    // Remembered to recognise the very same track after the move; a copy would have another
    // address.
    const Track* track = read.m_tracks.GetAt(0);

    ProjectData document;
    document.m_name = L"Alt";
    AddPoints(document.m_waypoints, L"XYZ");
    document.m_tracks.Add(std::make_unique<Track>(MakeTrack({L"Q"})));
    // The old content of the target goes: three waypoints become one, and the track "Q" is
    // replaced.
    document.MoveFrom(read);
    EXPECT_EQ(document.m_name, L"Neu");
    EXPECT_EQ(document.m_description, L"aus Datei");
    EXPECT_EQ(document.m_waypoints.m_points.GetCount(), 1u);
    EXPECT_EQ(document.m_routes.GetCount(), 1u);
    ASSERT_EQ(document.m_tracks.GetCount(), 1u);
    EXPECT_EQ(document.m_tracks.GetAt(0), track);
    EXPECT_TRUE(read.IsEmpty());
    EXPECT_TRUE(read.m_name.empty());

    document.MoveFrom(document); // itself: nothing is lost
    EXPECT_EQ(document.m_tracks.GetCount(), 1u);

    ProjectData copy = document; // whole projects copy deeply too
    EXPECT_NE(copy.m_tracks.GetAt(0), document.m_tracks.GetAt(0));
    EXPECT_EQ(Shape(*copy.m_tracks.GetAt(0)), L"CD");
}
