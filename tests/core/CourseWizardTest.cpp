// The course wizard's logic: profiles and their text, the checks and questions of a run,
// what the commands do to the working copy, and that the project stays as it was.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/CourseWizard.h"
#include "core/services/IElevationProvider.h"
#include "formats/FilterGPX.h"
#include "formats/IsoTime.h"
#include "model/geo/GeoLine.h"
#include "model/items/ProjectData.h"
#include "model/settings/Profile.h"
#include "model/settings/Settings.h"
#include "support/SettingsText.h"
#include "support/TestSupport.h"

namespace {

// Plays the user: message boxes are answered from a prepared queue, and texts, prompts and
// previews are kept for the test to compare.
class FakeHost : public ICourseWizardHost {
public:
    BoxAnswer MessageBox(std::wstring_view text, std::wstring_view caption, BoxIcon,
                         BoxButtons buttons) override
    {
        boxes.push_back(std::wstring(caption) + L": " + std::wstring(text));
        // With the queue used up, a plain notice gets OK and a question gets Cancel. An unexpected
        // question therefore stops the run instead of being waved through.
        if (answers.empty())
            return buttons == BoxButtons::Ok ? BoxAnswer::Ok : BoxAnswer::Cancel;
        const BoxAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::wstring PromptFileName(const FilePrompt& prompt, const std::wstring& fileName) override
    {
        // Joins folder key, suggested name and filter into one string, so a single comparison
        // covers the whole prompt.
        prompts.push_back(prompt.folderKey + L" " + fileName + L" " + prompt.filter);
        return path;
    }
    void ShowPreview(const Wpts& points, const std::wstring& caption) override
    {
        // A copy, so the test can examine the points after the run.
        preview = points;
        previewCaption = caption;
    }
    void FocusField(int field) override { focused = field; }

    std::deque<BoxAnswer> answers;
    std::vector<std::wstring> boxes, prompts;
    std::wstring path;
    Wpts preview;
    std::wstring previewCaption;
    int focused = 0;
};

// An elevation source with predictable results. Lists of points get a constant height, which
// smoothing cannot change, so tests can compare with 100 directly.
class FakeElevation : public IElevationProvider {
public:
    virtual ~FakeElevation() = default;
    // Reports what the test has set. The queries succeed either way; local only controls whether a
    // source is said to exist.
    bool HasSource(bool) override { return local; }
    bool QueryElevation(double* out, double latitude, double, bool) override
    {
        *out = latitude * 10;
        return true;
    }
    bool QueryElevations(Wpts& points, const IndexSet& indices, bool) override
    {
        // Counts calls, not points.
        ++queries;
        for (int32_t i : indices)
            points.m_points.GetAt(i)->m_ele = 100;
        return true;
    }
    bool local = true;
    int queries = 0;
};

// A track of three segments along a meridian, about 1.1 km per 0.01°.
std::unique_ptr<Track> MakeTrack(bool times, int pointsPerSegment = 4)
{
    auto track = std::make_unique<Track>();
    // The umlaut is deliberate input: it makes the wizard ask about special characters and offer
    // "Hohenweg".
    track->m_name = L"Höhenweg";
    // Runs on across the segments, so with four points each the names go from p0 to p11 and the
    // latitude from -33.00 to -33.11 without a jump.
    int n = 0;
    for (int s = 0; s < 3; ++s) {
        auto segment = std::make_unique<TrkSeg>();
        for (int i = 0; i < pointsPerSegment; ++i, ++n) {
            auto point = std::make_unique<Waypoint>();
            point->m_lat = -33.0 - n * 0.01;
            // Every second point is shifted a little, so the line zigzags and its inner points do
            // not lie on one straight line.
            point->m_lon = -70.0 - (n % 2) * 0.001;
            point->SetName(L"p" + std::to_wstring(n));
            if (times)
                point->m_time = ParseIsoTime("2024-05-01T10:00:00Z") + n * 60;
            segment->m_points.Add(std::move(point));
        }
        track->m_segments.Add(std::move(segment));
    }
    return track;
}

// Gives each test a new project, host, elevation source and profile store. Wizards opened one
// after another in a test share them, which is how stored profiles can be read back.
class CourseWizardTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The active store is global to the process, so the old one is remembered here and put
        // back in TearDown; otherwise later tests would use this one.
        m_previous = SetActiveProfileStore(store);
        // Track 0 has no times and track 1 has one point per minute. The item used by default
        // refers to track 0.
        project.m_tracks.Add(MakeTrack(false));
        project.m_tracks.Add(MakeTrack(true));
        item.SetTrack(project.m_tracks.GetAt(0));
    }
    void TearDown() override { SetActiveProfileStore(m_previous); }

    // The wizard receives pointers to members of the fixture, so it must not outlive the test.
    std::unique_ptr<CourseWizard> Open(const MetaItem& on)
    {
        auto wizard = std::make_unique<CourseWizard>(on, &settings, &elevation, &host);
        wizard->Open();
        return wizard;
    }

    // A new fixture is built per test, so profiles never carry over from one test to another.
    std::shared_ptr<lvtest::TextProfileStore> store = std::make_shared<lvtest::TextProfileStore>();
    Settings settings;
    FakeElevation elevation;
    FakeHost host;
    ProjectData project;
    MetaItem item;

private:
    std::shared_ptr<ProfileStore> m_previous;
};

// Lengths in metres between neighbours: n points give n - 1 legs. Starting at 1 also covers an
// empty list, where an unsigned count minus one would wrap round.
std::vector<double> Legs(const Wpts& points)
{
    std::vector<double> legs;
    for (unsigned i = 1; i < points.m_points.GetCount(); ++i) {
        const Waypoint& a = *points.m_points.GetAt(i - 1);
        const Waypoint& b = *points.m_points.GetAt(i);
        legs.push_back(GeoDistance(a.m_lon, a.m_lat, b.m_lon, b.m_lat, kGeoVincenty));
    }
    return legs;
}

} // namespace

// Covers the text form of one profile and of a whole map, then damaged texts at both levels.
TEST(CourseProfileTest, TextRoundTripsAndStopsAtABadRecord)
{
    CourseProfile odd;
    // Holds the field separator and the escape character. The value ending in a backslash is the
    // hard case, as that backslash stands right before a separator and must not swallow it.
    odd.name = L"Rad; schnell\\";
    odd.maxTrackpoints = L"12;3";
    odd.averageSpeed = L"trailing\\";
    odd.averageSpeedUnit = 5;
    CourseProfile plain;
    plain.name = L"Lauf";
    plain.maxSegmentLengthEnabled = 0;

    CourseProfile back;
    ASSERT_TRUE(back.Parse(odd.Serialize()));
    EXPECT_EQ(back, odd);
    // The literal pins the field order, the defaults and the closing separator. Changing any of
    // them would make stored profiles unreadable.
    EXPECT_EQ(plain.Serialize(), L"1;Lauf;0;2000;0;25;1;2;00:06:00;3;2;");

    CourseProfileMap map{{odd.name, odd}, {plain.name, plain}};
    CourseProfileMap read;
    ASSERT_TRUE(LoadCourseProfiles(read, SaveCourseProfiles(map)));
    EXPECT_EQ(read, map);

    // A first field other than 1 is refused, and so is a text that lacks its last field.
    EXPECT_FALSE(back.Parse(L"2;Lauf;0;2000;0;25;1;2;00:06:00;3;2;"));
    EXPECT_FALSE(back.Parse(L"1;Lauf;0;2000;0;25;1;2;00:06:00;3;"));
    EXPECT_EQ(back, odd); // a failed parse changes nothing

    // The second record is cut short: the first stays, the third is lost.
    const std::wstring first = plain.Serialize();
    // The layout is a leading 1, the number of records, then each record after its length in
    // characters. "1;Ab;" really is 5 characters long, so the reader finds the record properly; it
    // fails because the fields after the name are absent.
    std::wstring text = L"1;3;" + std::to_wstring(first.size()) + L";" + first + L"5;1;Ab;" + L"3;1;x;";
    EXPECT_FALSE(LoadCourseProfiles(read, text));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read.begin()->first, L"Lauf");
    // A negative count is refused, and the profile read before is gone as well: loading replaces
    // the map's contents even when it fails.
    EXPECT_FALSE(LoadCourseProfiles(read, L"1;-1;"));
    EXPECT_TRUE(read.empty());
    // Zero records is a valid text, unlike a negative count or a negative record length.
    EXPECT_TRUE(LoadCourseProfiles(read, L"1;0;"));
    EXPECT_FALSE(LoadCourseProfiles(read, L"1;1;-4;"));
    // A later profile of a name replaces the earlier one.
    CourseProfile again = plain;
    // Two records share the name, and the map ends up with the value of the second, 99.
    again.maxTrackpoints = L"99";
    const std::wstring one = plain.Serialize(), two = again.Serialize();
    ASSERT_TRUE(LoadCourseProfiles(read, L"1;2;" + std::to_wstring(one.size()) + L";" + one +
                                             std::to_wstring(two.size()) + L";" + two));
    EXPECT_EQ(read.at(L"Lauf").maxTrackpoints, L"99");
}

// Runs one wizard per table row and compares the outcome and the complete list of boxes, so an
// extra, missing or reordered message fails the row.
TEST_F(CourseWizardTest, Messages)
{
    struct Case {
        const char* what;
        int kind; // 0 the untimed track, 1 the timed track, 2 the waypoint list
        // Applied after the wizard is open, so it changes the values the wizard has loaded. Rows
        // without a change leave it empty.
        std::function<void(CourseWizard&)> set;
        // In the order in which the boxes appear; the plain error notices at the end of a row need
        // no entry.
        std::vector<BoxAnswer> answers;
        std::vector<std::wstring> boxes;
        CourseWizard::Outcome outcome;
    };
    const auto stopped = CourseWizard::Outcome::Stopped;
    const auto previewed = CourseWizard::Outcome::Previewed;
    // Both track rows and timed rows see this first, since the two tracks have the same name. "No"
    // keeps the name and lets the later checks run.
    const std::wstring special =
        L"Warning: 'Course Name' contains special characters that may cause problems.\n"
        L"Change name to 'Hohenweg' ?";
    const std::vector<Case> cases = {
        {"waypoint list", 2, {}, {}, {L"Error: Unable to convert '' - wrong item type."}, stopped},
        {"special name, cancel", 0, {}, {BoxAnswer::Cancel}, {special}, stopped},
        {"special name, no", 0, {}, {BoxAnswer::No}, {special}, previewed},
        {"max 1 point",
         0,
         [](CourseWizard& w) {
             w.Values().maxTrackpointsEnabled = 1;
             w.Values().maxTrackpoints = L"1";
         },
         {BoxAnswer::No},
         {special, L"Error: 'Max Trackpoints' must be greater 1."},
         stopped},
        {"max digits and a letter",
         0,
         [](CourseWizard& w) {
             w.Values().maxTrackpointsEnabled = 1;
             // Must be refused as a whole, not read as 12 up to the letter.
             w.Values().maxTrackpoints = L"12a";
         },
         {BoxAnswer::No},
         {special, L"Error: Invalid value in 'Max Trackpoints'."},
         stopped},
        {"length 0",
         0,
         [](CourseWizard& w) { w.Values().maxSegmentLength = L"0"; },
         {BoxAnswer::No},
         {special, L"Error: 'Max Segment Length' must be greater 0."},
         stopped},
        {"timing off, incomplete",
         0,
         [](CourseWizard& w) { w.Values().averageSpeedMode = 0; },
         {BoxAnswer::No},
         {special, L"Error: The course timing is incomplete, please enable 'Average Speed' to fix it."},
         stopped},
        {"timing on, complete, cancel",
         1,
         [](CourseWizard& w) { w.Values().averageSpeedMode = 1; },
         {BoxAnswer::No, BoxAnswer::Cancel},
         {special, L"Warning: The course timing is already complete, want to override anyway?"},
         stopped},
        {"km/h as a duration",
         0,
         [](CourseWizard& w) {
             // This unit wants a plain number. A duration is accepted with the default unit, as
             // the pace of 00:05:00 in the next test shows.
             w.Values().averageSpeedUnit = 1;
             w.Values().averageSpeed = L"0:05:00";
         },
         {BoxAnswer::No},
         {special, L"Error: Invalid value in 'Average Speed'."},
         stopped},
        {"speed 0",
         0,
         [](CourseWizard& w) { w.Values().averageSpeed = L"0"; },
         {BoxAnswer::No},
         {special, L"Error: 'Average Speed' must be greater 0."},
         stopped},
        {"elevation on, no local source",
         0,
         [](CourseWizard& w) { w.Values().updateElevationMode = 1; },
         {BoxAnswer::No},
         {special, L"Error: There is no local elevation database found.\nUpdating the elevation data is not "
                   L"possible."},
         stopped},
        {"limit hit, cancel",
         0,
         [](CourseWizard& w) {
             w.Values().maxTrackpointsEnabled = 1;
             // The track's 12 points leave room for 3 more. Its 11 legs of about 1.1 km would each
             // need at least 2 extra points to get under 500 m, 22 in all, so the limit is certain
             // to be hit.
             w.Values().maxTrackpoints = L"15";
             w.Values().maxSegmentLength = L"500";
         },
         {BoxAnswer::No, BoxAnswer::Cancel},
         {special,
          L"Warning: The maximum segment length will be exceeded.\nDue to the trackpoint limit of 15 no "
          L"more points could be inserted in order to shorten the remaining segments.\n\nPress 'OK' to "
          L"accept and continue or 'Cancel' to stop processing."},
         stopped},
    };
    // Holds for the whole table. The row that demands elevations stops because of it, while the
    // "special name, no" row gets its preview with the default mode and no further box.
    elevation.local = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy, so pointing it at another track or at the waypoint list does not affect the next
        // row.
        MetaItem on = item;
        if (c.kind == 1)
            on.SetTrack(project.m_tracks.GetAt(1));
        if (c.kind == 2)
            on.SetWaypointList(&project.m_waypoints);
        // Clears the records of the previous row. Assigning to the same object keeps the address
        // that the wizard is given.
        host = FakeHost();
        host.answers.assign(c.answers.begin(), c.answers.end());
        auto wizard = Open(on);
        if (c.set)
            c.set(*wizard);
        EXPECT_EQ(wizard->MakeCourse(true, CourseWizard::Format::Fit), c.outcome);
        EXPECT_EQ(host.boxes, c.boxes);
    }
}

// Makes three courses from the same untimed track with different limits and finally compares the
// project with the copy taken at the start.
TEST_F(CourseWizardTest, LimitsTimesAndElevationsOnTheCopyOnly)
{
    const ProjectData before = project;
    // Each run asks about the special name once. An empty queue would answer Cancel and stop the
    // run, so there are more answers than needed.
    host.answers = {BoxAnswer::No, BoxAnswer::No, BoxAnswer::No, BoxAnswer::No, BoxAnswer::No};
    {
        // At most N points; the first and last stay.
        auto wizard = Open(item);
        wizard->Values().maxTrackpointsEnabled = 1;
        wizard->Values().maxTrackpoints = L"5";
        // Otherwise the length limit would try to add points while the other limit removes them.
        wizard->Values().maxSegmentLengthEnabled = 0;
        ASSERT_EQ(wizard->MakeCourse(true, CourseWizard::Format::Fit), CourseWizard::Outcome::Previewed);
        EXPECT_EQ(host.preview.m_points.GetCount(), 5u);
        EXPECT_EQ(host.previewCaption, L"Course Preview");
        EXPECT_EQ(host.preview.m_points.GetAt(0)->Name(), L"p0"); // names kept without a length limit
    }
    {
        // No leg over 0.3 km; a pace of 5 minutes per km gives 300 s per km; elevations
        // from the local source, then smoothed.
        auto wizard = Open(item);
        wizard->Values().maxSegmentLength = L"0.3";
        wizard->Values().maxSegmentLengthUnit = 3;
        wizard->Values().averageSpeed = L"00:05:00";
        ASSERT_EQ(wizard->MakeCourse(true, CourseWizard::Format::Fit), CourseWizard::Outcome::Previewed);
        const Wpts& points = host.preview;
        // More points than the original 12 shows that legs were really split.
        ASSERT_GT(points.m_points.GetCount(), 12u);
        double total = 0;
        for (double leg : Legs(points)) {
            EXPECT_LE(leg, 300.0);
            total += leg;
        }
        const int64_t elapsed =
            points.m_points.GetAt(points.m_points.GetCount() - 1)->m_time - points.m_points.GetAt(0)->m_time;
        // 300 s per km is 0.3 s per metre, so about 12.2 km takes about 3670 s. Times are whole
        // seconds, hence the tolerance of 1. Taking the difference to the first point makes the
        // start time irrelevant.
        EXPECT_NEAR(static_cast<double>(elapsed), total * 0.3, 1.0);
        EXPECT_GE(elevation.queries, 1);
        EXPECT_NEAR(points.m_points.GetAt(3)->m_ele, 100, 1e-3);
        EXPECT_EQ(points.m_points.GetAt(0)->Comment(), L"dist:0.0km, alt:100.0m");
        // With a length limit in force the original names are dropped, in contrast to the first
        // course above.
        EXPECT_EQ(points.m_points.GetAt(1)->Name(), L"");
    }
    {
        // With a limit, the warning accepted: legs stay longer.
        host.answers = {BoxAnswer::No, BoxAnswer::Ok};
        auto wizard = Open(item);
        wizard->Values().maxTrackpointsEnabled = 1;
        wizard->Values().maxTrackpoints = L"15";
        wizard->Values().maxSegmentLength = L"500";
        wizard->Values().updateElevationMode = 0;
        ASSERT_EQ(wizard->MakeCourse(true, CourseWizard::Format::Fit), CourseWizard::Outcome::Previewed);
        ASSERT_EQ(host.preview.m_points.GetCount(), 15u);
        int marked = 0;
        // Adds 1 for each point whose comment carries the mark for a leg that is too long.
        for (unsigned i = 0; i < 15; ++i)
            marked += host.preview.m_points.GetAt(i)->Comment().find(L" (*)") != std::wstring::npos;
        // 15 points make 14 legs. Eight of the original 11 are not split and stay too long; each
        // of the three split ones gives one part within 500 m and one above, so 8 + 3 are marked.
        EXPECT_EQ(marked, 11); // three legs split once keep a part over 500 m
    }
    // The project is as it was.
    ASSERT_EQ(project.m_tracks.GetCount(), before.m_tracks.GetCount());
    // The counts are asserted before each inner loop, because the loops use the copy's or the
    // project's count to index both sides.
    for (unsigned t = 0; t < before.m_tracks.GetCount(); ++t) {
        const Track& a = *project.m_tracks.GetAt(t);
        const Track& b = *before.m_tracks.GetAt(t);
        ASSERT_EQ(a.m_segments.GetCount(), b.m_segments.GetCount());
        for (unsigned s = 0; s < a.m_segments.GetCount(); ++s) {
            ASSERT_EQ(a.m_segments.GetAt(s)->m_points.GetCount(), b.m_segments.GetAt(s)->m_points.GetCount());
            for (unsigned p = 0; p < a.m_segments.GetAt(s)->m_points.GetCount(); ++p)
                EXPECT_EQ(*a.m_segments.GetAt(s)->m_points.GetAt(p),
                          *b.m_segments.GetAt(s)->m_points.GetAt(p));
        }
    }
}

// Saves through the fake prompt and reads the file back, which shows that the three segments of
// four points arrive as one segment of 12.
TEST_F(CourseWizardTest, SavesOneTrackOfOneSegment)
{
    lvtest::TempDir dir;
    host.path = (dir / "c.gpx").wstring();
    host.answers = {BoxAnswer::Yes};
    auto wizard = Open(item);
    // Yes takes the transliterated name and stops: the user saves again.
    EXPECT_EQ(wizard->MakeCourse(false, CourseWizard::Format::Gpx), CourseWizard::Outcome::Stopped);
    EXPECT_EQ(wizard->CourseName(), L"Hohenweg");
    EXPECT_TRUE(host.prompts.empty());
    // Without this, added points would change the count of 12 expected below.
    wizard->Values().maxSegmentLengthEnabled = 0;
    // The answers are used up, so another question about the name would get Cancel and stop.
    // Reaching Saved shows that the new name no longer raises it.
    EXPECT_EQ(wizard->MakeCourse(false, CourseWizard::Format::Gpx), CourseWizard::Outcome::Saved);
    ASSERT_EQ(host.prompts.size(), 1u);
    // The suggested name has no extension; the file type appears in the filter.
    EXPECT_EQ(host.prompts[0], L"CourseWizardSaveDir2 Hohenweg GPS Exchange Format(*.gpx)|*.gpx||");

    ProjectData back;
    FilterGPX gpx;
    ASSERT_TRUE(gpx.Import(host.path, back));
    ASSERT_EQ(back.m_tracks.GetCount(), 1u);
    EXPECT_EQ(back.m_tracks.GetAt(0)->m_name, L"Hohenweg");
    ASSERT_EQ(back.m_tracks.GetAt(0)->m_segments.GetCount(), 1u);
    EXPECT_EQ(back.m_tracks.GetAt(0)->m_segments.GetAt(0)->m_points.GetCount(), 12u);

    // A file that cannot be written.
    host.path = (dir / "missing" / "c.fit").wstring();
    EXPECT_EQ(wizard->MakeCourse(false, CourseWizard::Format::Fit), CourseWizard::Outcome::Stopped);
    EXPECT_EQ(host.boxes.back(), L"Error: Unable to write FIT file.");
}

// Opens four wizards on the same store, so what one writes on Close is what the next one loads.
TEST_F(CourseWizardTest, ProfilesPersistInTheStore)
{
    {
        auto wizard = Open(item);
        EXPECT_TRUE(wizard->ProfileNames().empty());
        // -1 means that no stored profile is selected.
        EXPECT_EQ(wizard->GetSelectedProfile(), -1);
        EXPECT_TRUE(wizard->CloseAfterSaving());
        EXPECT_FALSE(wizard->CreateProfile(L""));
        EXPECT_FALSE(wizard->CreateProfile(L" \t"));
        wizard->Values().maxTrackpoints = L"100";
        // Contains the separator and the escape character, so the name also tests the escaping on
        // its way through the store.
        ASSERT_TRUE(wizard->CreateProfile(L"b;\\"));
        wizard->Values().maxTrackpoints = L"200";
        ASSERT_TRUE(wizard->CreateProfile(L"a"));
        // Names are sorted, so "a" takes index 0 and moves the earlier profile to 1.
        EXPECT_EQ(wizard->GetSelectedProfile(), 0);
        // A name that exists: Cancel keeps the old values, OK replaces them.
        wizard->Values().maxTrackpoints = L"300";
        host.answers = {BoxAnswer::Cancel, BoxAnswer::Ok};
        // Cancel leaves the stored 200 untouched although the current value is 300; the OK further
        // down then overwrites it.
        EXPECT_FALSE(wizard->CreateProfile(L"b;\\"));
        // Creating "a" stored the values under "b;\\" first, as it was the selected one.
        EXPECT_EQ(wizard->Profiles().at(L"b;\\").maxTrackpoints, L"200");
        EXPECT_TRUE(wizard->CreateProfile(L"b;\\"));
        EXPECT_EQ(wizard->Profiles().at(L"b;\\").maxTrackpoints, L"300");
        EXPECT_EQ(wizard->Profiles().at(L"a").maxTrackpoints, L"300"); // stored before leaving it
        EXPECT_EQ(host.boxes,
                  (std::vector<std::wstring>{
                      L"Error: The profile name must not be empty.",
                      L"Error: The profile name must not solely consist of whitespace characters.",
                      L"Error: The profile name 'b;\\' is already existent, replace?",
                      L"Error: The profile name 'b;\\' is already existent, replace?"}));
        // Index 0 is "a". The 201 set next belongs to it and reaches the store through Close.
        wizard->SelectProfile(0);
        wizard->Values().maxTrackpoints = L"201";
        wizard->CloseAfterSaving() = false;
        wizard->Close();
    }
    // The default of 9 would come back if nothing had been written, so a 0 proves that the index
    // was stored.
    EXPECT_EQ(ProfileGetInt(CourseWizard::kSection, L"CourseWizardProfilesCur", 9), 0);
    {
        // The same entry comes back selected, with the values it was left with.
        auto wizard = Open(item);
        EXPECT_EQ(wizard->ProfileNames(), (std::vector<std::wstring>{L"a", L"b;\\"}));
        EXPECT_EQ(wizard->GetSelectedProfile(), 0);
        EXPECT_EQ(wizard->Values().maxTrackpoints, L"201");
        EXPECT_FALSE(wizard->CloseAfterSaving());
        // Deleting and closing stores the values under the empty name.
        wizard->DeleteProfile();
        EXPECT_EQ(wizard->GetSelectedProfile(), -1);
        wizard->Values().maxTrackpoints = L"7";
        wizard->Close();
    }
    {
        auto wizard = Open(item);
        // The values without a name are stored in the same map but are not offered in the list.
        EXPECT_EQ(wizard->ProfileNames(), (std::vector<std::wstring>{L"b;\\"}));
        EXPECT_EQ(wizard->Values().maxTrackpoints, L"7");
        // With "a" deleted, index 0 is now the other profile, still holding its 300. The 7 stays
        // available under the empty name.
        wizard->SelectProfile(0);
        EXPECT_EQ(wizard->Values().maxTrackpoints, L"300");
        EXPECT_EQ(wizard->Profiles().at(L"").maxTrackpoints, L"7");
    }
    // An index beyond the list selects nothing.
    ProfileWriteInt(CourseWizard::kSection, L"CourseWizardProfilesCur", 5);
    EXPECT_EQ(Open(item)->GetSelectedProfile(), -1);
}
