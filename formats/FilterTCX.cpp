/*
 * Turns the bytes of a Training Center document into tracks and waypoints, and tells from the root
 * tag alone whether a file is one. Import hands Parse to ImportWhole; Parse guards the byte range
 * and catches memory exhaustion, while ParseDocument builds the element tree and checks the
 * namespace. A TcxReader then walks activities before courses and fills two local lists. A false
 * from any depth ends the whole read, so the lists move into the project after the last step that
 * can return false.
 */
#include "formats/FilterTCX.h"

#include <cmath>
#include <new>

#include <boost/regex.hpp>

#include "formats/IsoTime.h"
#include "formats/SummaryTexts.h"
#include "formats/detail/RootTag.h"
#include "formats/detail/XmlValues.h"
#include "model/items/ProjectData.h"
#include "model/text/Format.h"
#include "model/text/XmlAttributes.h"
#include "model/text/XmlElement.h"
#include "platform/NativePath.h"

using formats::detail::Number;
using formats::detail::ReadNumber;
using formats::detail::XmlTextReader;

// FilterTCXCourse writes this into its root element, so a change alters exported files. Probe
// spells the same address out in its pattern and must be changed along with it.
const char FilterTCX::kNamespace[] = "http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v2";

namespace {

// Needed for the power path: its elements belong to an extension schema and may carry a prefix, as
// in ns3:TPX.
constexpr auto kLocal = XmlMatch::LocalName;

// A finite number inside the given limit.
bool ReadCoordinate(std::string_view text, double limit, double& value)
{
    // The limit is inclusive: 90 passes as a latitude, 90.5 does not. The finite test comes first
    // so that the comparison never sees a value that was not read.
    return ReadNumber(text, value) == Number::Finite && std::fabs(value) <= limit;
}

// Walks the parsed tree. It keeps nothing but the text decoder, so its methods are const and
// append to lists the caller owns. After a false those lists may hold part of the file, and the
// caller has to drop them.
class TcxReader {
public:
    explicit TcxReader(bool utf8) : m_text(utf8) {}

    std::wstring Text(std::string_view raw) const { return m_text.Text(raw); }
    // Every Trackpoint with a Position of every Track child of `parent`, into `segment`.
    bool ReadTrackPoints(const XmlElement& parent, TrkSeg& segment) const;
    bool ReadActivities(const XmlElement& parent, SmartArray<Track>& tracks,
                        SmartArray<Waypoint>& laps) const;
    bool ReadCourses(const XmlElement& courses, SmartArray<Track>& tracks,
                     SmartArray<Waypoint>& points) const;

private:
    // `position` is the Position child of `element`; the caller has already found it, so it cannot
    // be missing here.
    bool ReadTrackPoint(const XmlElement& element, const XmlElement& position, Waypoint& point) const;

    XmlTextReader m_text;
};

bool TcxReader::ReadTrackPoint(const XmlElement& element, const XmlElement& position, Waypoint& point) const
{
    point.m_time = ParseIsoTime(element.GetChildText("Time"));
    const XmlElement* lat = position.GetChild("LatitudeDegrees");
    const XmlElement* lon = position.GetChild("LongitudeDegrees");
    if (!lat || !lon || !ReadCoordinate(lat->GetText(), 90, point.m_lat) ||
        !ReadCoordinate(lon->GetText(), 180, point.m_lon))
        return false;
    const std::string_view altitude = element.GetChildText("AltitudeMeters");
    // A missing altitude leaves the point's initial elevation, but one that is present and
    // unreadable fails the file.
    if (!altitude.empty() && ReadNumber(altitude, point.m_ele) != Number::Finite)
        return false;
    // The fallback -1 lies outside all three ranges below, so a missing reading leaves the field
    // as the Waypoint was constructed. A heart rate of 0 is dropped too, whereas a cadence or
    // power of 0 is kept.
    const int heartRate = element.GetPathInt("HeartRateBpm/Value", -1);
    if (heartRate >= 1 && heartRate <= 255)
        point.m_heartRate = static_cast<uint16_t>(heartRate);
    const int cadence = element.GetChildInt("Cadence", -1);
    if (cadence >= 0 && cadence <= 254)
        point.m_cadence = static_cast<uint16_t>(cadence);
    const int power = element.GetPathInt("Extensions/TPX/Watts", -1, kLocal);
    if (power >= 0 && power < 0xFFFF)
        point.m_power = static_cast<uint16_t>(power);
    point.SetComment({});
    point.SetSymbol(Waypoint::kNoSymbol);
    point.SetDisplayMode(Waypoint::kNoDisplayMode);
    return true;
}

bool TcxReader::ReadTrackPoints(const XmlElement& parent, TrkSeg& segment) const
{
    // All Track children run together into one segment. Each search resumes behind the element
    // just handled; starting at the element itself would find it again without end.
    for (auto track = parent.FindChild("Track", parent.begin()); track != parent.end();
         track = parent.FindChild("Track", std::next(track))) {
        for (auto it = track->FindChild("Trackpoint", track->begin()); it != track->end();
             it = track->FindChild("Trackpoint", std::next(it))) {
            const XmlElement* position = it->GetChild("Position");
            // A trackpoint without a Position is skipped, while one whose Position cannot be read
            // fails the whole file.
            if (!position)
                continue;
            auto point = std::make_unique<Waypoint>();
            if (!ReadTrackPoint(*it, *position, *point))
                return false;
            segment.m_points.Add(std::move(point));
        }
    }
    return true;
}

// Looks for Activity children of whatever parent it gets, so the same code serves Activities,
// FirstSport and NextSport.
bool TcxReader::ReadActivities(const XmlElement& parent, SmartArray<Track>& tracks,
                               SmartArray<Waypoint>& laps) const
{
    for (auto activity = parent.FindChild("Activity", parent.begin()); activity != parent.end();
         activity = parent.FindChild("Activity", std::next(activity))) {
        const AttributeMap attributes = ParseAttributes(activity->GetAttributeText());
        const std::string* sportText = attributes.Find("Sport");
        const std::wstring sport = sportText ? Text(*sportText) : std::wstring();
        const XmlElement* idElement = activity->GetChild("Id");
        const std::wstring id = idElement ? Text(idElement->GetText()) : std::wstring();
        auto track = std::make_unique<Track>();
        // Id "A1" with sport "Running" gives "A1 Running"; with one of them missing the name is
        // the other alone, without a stray space.
        if (idElement && sportText)
            track->m_name = id + L" " + sport;
        else
            track->m_name = idElement ? id : sport;

        // Lap waypoints are gathered per activity and handed over together with its track.
        SmartArray<Waypoint> lapPoints;
        unsigned number = 0;
        for (auto lap = activity->FindChild("Lap", activity->begin()); lap != activity->end();
             lap = activity->FindChild("Lap", std::next(lap))) {
            // Counts laps without points too, so the names keep the lap's place in the file: if
            // the second of three laps is empty, the waypoints are Lap 001 and Lap 003.
            ++number;
            auto segment = std::make_unique<TrkSeg>();
            std::wstring comment = id;
            double value = 0;
            // Totals that are missing, unreadable or negative are left out of the comment and do
            // not fail the file.
            if (ReadNumber(lap->GetChildText("TotalTimeSeconds"), value) == Number::Finite && value >= 0)
                AppendDurationText(comment, value, L"TotalTime");
            if (ReadNumber(lap->GetChildText("DistanceMeters"), value) == Number::Finite && value >= 0)
                AppendDistanceText(comment, value);
            if (!ReadTrackPoints(*lap, *segment))
                return false;
            // The waypoint borrows its place and time from the lap's first point, so an empty lap
            // gets none.
            if (segment->m_points.GetCount() > 0) {
                const Waypoint& first = *segment->m_points.GetAt(0);
                auto waypoint = std::make_unique<Waypoint>();
                waypoint->SetName(StrFormat(L"Lap %03u", number));
                waypoint->SetComment(std::move(comment));
                waypoint->m_lat = first.m_lat;
                waypoint->m_lon = first.m_lon;
                waypoint->m_ele = first.m_ele;
                waypoint->m_time = first.m_time;
                lapPoints.Add(std::move(waypoint));
            }
            // Added even when empty, which keeps one segment per lap.
            track->m_segments.Add(std::move(segment));
        }
        tracks.Add(std::move(track));
        laps.MoveAllFrom(lapPoints, -1);
    }
    return true;
}

// Makes one track with a single segment per course, even when the course has no trackpoints.
// Course points join the same waypoint list the laps went into.
bool TcxReader::ReadCourses(const XmlElement& courses, SmartArray<Track>& tracks,
                            SmartArray<Waypoint>& points) const
{
    for (auto course = courses.FindChild("Course", courses.begin()); course != courses.end();
         course = courses.FindChild("Course", std::next(course))) {
        auto track = std::make_unique<Track>();
        track->m_name = Text(course->GetChildText("Name"));
        auto segment = std::make_unique<TrkSeg>();
        if (!ReadTrackPoints(*course, *segment))
            return false;
        track->m_segments.Add(std::move(segment));
        for (auto it = course->FindChild("CoursePoint", course->begin()); it != course->end();
             it = course->FindChild("CoursePoint", std::next(it))) {
            const XmlElement* position = it->GetChild("Position");
            auto point = std::make_unique<Waypoint>();
            // Unlike a trackpoint, a course point without a Position is an error, as its place is
            // all that makes it a waypoint.
            if (!position || !ReadCoordinate(position->GetChildText("LatitudeDegrees"), 90, point->m_lat) ||
                !ReadCoordinate(position->GetChildText("LongitudeDegrees"), 180, point->m_lon))
                return false;
            point->SetName(Text(it->GetChildText("Name")));
            std::wstring comment = Text(it->GetChildText("PointType"));
            const std::wstring notes = Text(it->GetChildText("Notes"));
            // Type "Left" and notes "Bridge" become two lines; the line break is added only when
            // both have text.
            if (!notes.empty()) {
                if (!comment.empty())
                    comment += L'\n';
                comment += notes;
            }
            point->SetComment(std::move(comment));
            point->m_time = ParseIsoTime(it->GetChildText("Time"));
            points.Add(std::move(point));
        }
        tracks.Add(std::move(track));
    }
    return true;
}

bool ParseDocument(ProjectData& project, const char* begin, const char* end)
{
    bool utf8 = true;
    XmlElement root;
    const XmlElement* database =
        formats::detail::ParseDocumentElement(root, begin, end, "TrainingCenterDatabase", utf8);
    if (!database)
        return false;
    // Built after the parse because it takes the encoding flag that was passed to that call.
    const TcxReader reader(utf8);
    const AttributeMap attributes = ParseAttributes(database->GetAttributeText());
    const std::string* xmlns = attributes.Find("xmlns");
    // Looks for the version part alone, which is looser than Probe: Parse can also be called on
    // bytes that were never probed.
    if (!xmlns || xmlns->find("/v2") == std::string::npos)
        return false;

    // Everything goes into lists of our own first: a file that fails halfway adds nothing.
    SmartArray<Track> tracks;
    SmartArray<Waypoint> waypoints;
    const std::wstring author = reader.Text(database->GetPathText("Author/Name"));
    if (const XmlElement* activities = database->GetChild("Activities")) {
        if (!reader.ReadActivities(*activities, tracks, waypoints))
            return false;
        // The sports of a session are read in order, FirstSport and then each NextSport, so their
        // tracks follow one another as they were done.
        if (const XmlElement* session = activities->GetChild("MultiSportSession")) {
            if (const XmlElement* first = session->GetChild("FirstSport")) {
                if (!reader.ReadActivities(*first, tracks, waypoints))
                    return false;
            }
            for (auto next = session->FindChild("NextSport", session->begin()); next != session->end();
                 next = session->FindChild("NextSport", std::next(next))) {
                if (!reader.ReadActivities(*next, tracks, waypoints))
                    return false;
            }
        }
    }
    if (const XmlElement* courses = database->GetChild("Courses")) {
        if (!reader.ReadCourses(*courses, tracks, waypoints))
            return false;
    }
    // Nothing below returns false, so the project is first touched here. Without an author the
    // name stays as it was.
    if (!author.empty())
        project.m_name = author;
    project.m_waypoints.m_points.MoveAllFrom(waypoints, -1);
    project.m_tracks.MoveAllFrom(tracks, -1);
    return true;
}

} // namespace

FilterTCX::FilterTCX(const DeviceTraits* traits) : Filter(traits) {}

bool FilterTCX::Parse(ProjectData& project, const char* begin, const char* end)
{
    // An empty range passes this test and is left to the parser to judge.
    if (!begin || !end || end < begin)
        return false;
    try {
        return ParseDocument(project, begin, end);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool FilterTCX::Import(const std::wstring& path, ProjectData& project)
{
    return ImportWhole(path, project, Parse);
}

std::wstring FilterTCX::GetFileTypes() const
{
    return L"Training Center XML(*.tcx)|*.tcx|";
}

bool FilterTCX::Probe(const std::wstring& path)
{
    std::string tag;
    if (path.empty() || !formats::detail::ReadRootStartTag(NativePath(path), tag))
        return false;
    // Built once, on the first call. The \1 demands the same quote that opened the value, so the
    // address must end right after v2. A prefixed declaration such as xmlns:a= does not match.
    static const boost::regex kTcxNamespace(
        "xmlns=([\"'])http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v2\\1",
        boost::regex::perl | boost::regex::icase);
    // Boost throws a runtime_error when a search grows too complex; such a file counts as not
    // recognised.
    try {
        return boost::regex_search(tag, kTcxNamespace);
    } catch (const std::runtime_error&) {
        return false;
    }
}

std::unique_ptr<Filter> FilterTCX::Clone() const
{
    // The device traits are the only state handed to the copy.
    return std::make_unique<FilterTCX>(GetDeviceTraits());
}
