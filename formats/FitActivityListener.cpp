/*
 * Turns the decoded messages of a FIT activity into tracks and waypoints of a project. Records
 * gather in an open segment, which a timer stop moves to a waiting list. A session message then
 * takes the waiting records and laps up to its own end, together with the devices heard of so far,
 * and becomes a track. Finish gives whatever came after the last session to that session's track,
 * or builds a track from the records alone when there was no session. Indoor records hold a marker
 * and a distance instead of a position until Finish or Abandon places them, so one of the two has
 * to end every read.
 */
#include "formats/FitActivityListener.h"

#include <cmath>
#include <limits>

#include "formats/FitTexts.h"
#include "formats/FitValues.h"
#include "formats/FitWaypoints.h"
#include "formats/IsoTime.h"
#include "formats/fit/Profile.h"
#include "model/text/Format.h"
#include "model/geo/GeoLine.h"
#include "model/items/IndexSet.h"
#include "model/text/TextEncoding.h"

namespace {

// Points from which a segment's array is left as it grew (half a megabyte of pointers).
constexpr unsigned kShrinkBelowPoints = 65536;

// Profile indices of the device_info fields this listener words.
enum DeviceIndex : uint16_t {
    // The values count up from 0 and are used both to match a field's index and to look up its
    // name in the profile's field table, so their order must stay that of the profile:
    // kDevProductName has to come out as 17.
    kDevTimestamp = 0,
    kDevDeviceIndex,
    kDevDeviceType,
    kDevManufacturer,
    kDevSerialNumber,
    kDevProduct,
    kDevSoftwareVersion,
    kDevHardwareVersion,
    kDevCumOperatingTime,
    kDevBatteryVoltage,
    kDevBatteryStatus,
    kDevSensorPosition,
    kDevDescriptor,
    kDevAntTransmissionType,
    kDevAntDeviceNumber,
    kDevAntNetwork,
    kDevSourceType,
    kDevProductName,
};

// Integer kinds are cut from the raw bits to the width of their type, while voltage and software
// version go through the floating-point getter. An index not listed gives an empty text, which
// DeviceListText leaves out.
std::wstring DeviceFieldText(const fit::Field& field)
{
    const uint64_t raw = field.GetRawBits();
    switch (field.GetIndex()) {
    case kDevTimestamp:
        return FitTimeText(static_cast<uint32_t>(raw));
    case kDevDeviceType:
        return FitAntplusDeviceTypeText(static_cast<uint8_t>(raw));
    case kDevManufacturer:
        return FitManufacturerText(static_cast<uint16_t>(raw));
    case kDevSerialNumber: {
        const auto serial = static_cast<uint32_t>(raw);
        // The third number is the low 20 bits of the serial: 1193046 (0x00123456) also shows
        // 144470, which is 0x23456.
        return StrFormat(L"%u (0x%08x %u)", serial, serial, serial & 0xFFFFF);
    }
    case kDevProduct:
        return FitGarminProductText(static_cast<uint16_t>(raw));
    case kDevSoftwareVersion:
        return StrFormat(L"%f", field.GetFLOAT64Value());
    case kDevCumOperatingTime:
        return StrFormat(L"%us", static_cast<unsigned>(raw));
    case kDevBatteryVoltage:
        return StrFormat(L"%.2fV", field.GetFLOAT64Value());
    case kDevBatteryStatus:
        return FitBatteryStatusText(static_cast<uint8_t>(raw));
    case kDevDescriptor:
    case kDevProductName:
        return field.GetSTRINGValue();
    case kDevSourceType:
        return FitSourceTypeText(static_cast<uint8_t>(raw));
    case kDevDeviceIndex:
    case kDevHardwareVersion:
    case kDevSensorPosition:
    case kDevAntTransmissionType:
    case kDevAntDeviceNumber:
    case kDevAntNetwork:
        return StrFormat(L"%u", static_cast<unsigned>(raw));
    default:
        return std::wstring();
    }
}

// The start text of a session: its start time, else its timestamp; empty with neither.
std::wstring SessionStartText(const fit::MesgFields& session)
{
    for (uint8_t num : {fit::SessionField::kStartTime, fit::kTimestampField}) {
        if (session.Get(num).IsValid())
            return FitTimeText(session.Get(num).Uint32());
    }
    return std::wstring();
}

// When a session or lap ended, in seconds since 1970: its timestamp, else its start time
// and elapsed time; NaN with neither. Devices' start and elapsed times do not always add
// up to their timestamps, so the timestamp comes first.
double EndOf(const fit::MesgFields& mesg, uint8_t startField, uint8_t elapsedField)
{
    if (mesg.Get(fit::kTimestampField).IsValid())
        return static_cast<double>(FromFitTime(mesg.Get(fit::kTimestampField).Uint32()));
    const fit::FieldValue& start = mesg.Get(startField);
    const fit::FieldValue& elapsed = mesg.Get(elapsedField);
    // The elapsed time may have a fraction, so the end is a double: a start at 1000 with 60.5
    // seconds elapsed ends at 1060.5.
    if (start.IsValid() && elapsed.IsValid())
        return static_cast<double>(FromFitTime(start.Uint32())) + elapsed.Float64();
    return std::numeric_limits<double>::quiet_NaN();
}

// Whether a record came after `end`; one without a time never does, and nothing comes
// after a NaN end.
bool After(const Waypoint& point, double end)
{
    return point.HasTime() && static_cast<double>(point.m_time) > end;
}

void ShrinkShort(TrkSeg& segment)
{
    // A short segment gives back the room its array grew beyond its points. A long one
    // keeps it: that tail was never written, so it takes address space, not memory, while
    // shrinking would copy the array and hold both copies at the read's peak.
    if (segment.m_points.GetCount() < kShrinkBelowPoints)
        segment.m_points.ShrinkToFit();
}

} // namespace

// The open segment exists from the start and is replaced whenever it is moved away, so the other
// methods use m_segment without a null test. The project may be null; the file id handler then
// leaves the listener inactive.
FitActivityListener::FitActivityListener(ProjectData* project, bool indoorSupport)
    : m_project(project), m_segment(std::make_unique<TrkSeg>()), m_indoorSupport(indoorSupport)
{
}

void FitActivityListener::OnMesg(fit::FileIdMesg& mesg)
{
    const fit::Field* type = mesg.GetField(fit::FileIdField::kType);
    // Decides whether the messages that follow count: without a type, with a type other than
    // activity or without a project, the handlers return at once.
    m_active = type && type->GetENUMValue() == fit::FileType::kActivity && m_project;
}

void FitActivityListener::OnMesg(fit::ActivityMesg& mesg)
{
    if (!m_active)
        return;
    // A missing timestamp leaves the name as it is rather than naming the project after
    // a time that never was.
    const fit::Field* timestamp = mesg.GetField(fit::kTimestampField);
    if (timestamp && timestamp->IsValueValid())
        m_project->m_name = FitTimeText(timestamp->GetUINT32Value());
}

void FitActivityListener::OnMesgFields(fit::MesgFields& fields)
{
    // This test also covers OnSession, OnLap and OnEvent, which have none of their own.
    if (!m_active)
        return;
    switch (fields.GetNum()) {
    case fit::MesgNum::kSession:
        OnSession(fields);
        break;
    case fit::MesgNum::kLap:
        OnLap(fields);
        break;
    case fit::MesgNum::kEvent:
        OnEvent(fields);
        break;
    default:
        break;
    }
}

// Adds a track even when no record falls into the session, so its texts are not lost. Records and
// laps are split by the same end time, which keeps both on the same side of a session boundary.
void FitActivityListener::OnSession(const fit::MesgFields& mesg)
{
    const double end = EndOf(mesg, fit::SessionField::kStartTime, fit::SessionField::kTotalElapsedTime);
    auto taken = std::make_unique<Track>();
    TakeRecords(end, *taken);
    Track* track = m_project->m_tracks.Add(std::move(taken));
    // Only remembered here, not placed: Finish may still add records to the last session's track,
    // and whether its indoor points are placed or deleted depends on all of them.
    m_handedTracks.push_back(track);
    const std::wstring startText = SessionStartText(mesg);
    track->m_name = startText;
    AppendSessionSport(track->m_name, mesg);
    if (startText.empty() && !track->m_name.empty())
        track->m_name.erase(0, 1); // the sport's blank
    track->m_comment = FitSessionText(mesg);
    const std::wstring devices = DeviceListText(m_devices);
    if (!devices.empty()) {
        if (!track->m_comment.empty())
            track->m_comment += L'\n';
        track->m_comment += devices;
        // Cleared once written, so the next session lists only what devices report from here on.
        m_devices.clear();
    }
    TakeLaps(end, startText);
    if (!track->m_comment.empty() && track->m_comment.front() == L'\n')
        track->m_comment.erase(0, 1);
    // Kept for Finish, which gives this track the records, laps and devices that arrive after its
    // session message.
    m_lastSessionTrack = track;
    m_lastStartText = startText;
}

// Takes records in file order, the waiting segments before the open one. With an end of 100, a
// segment with times 90, 95 and 105 is split: the first two go to the track and 105 waits for the
// next session. Records without a time go along with those before them, and a NaN end takes
// everything.
void FitActivityListener::TakeRecords(double end, Track& track)
{
    // Moves the records of one segment up to the first after `end`; true when that took
    // all of them (the segment itself went).
    const auto take = [end, &track](std::unique_ptr<TrkSeg>& segment) {
        SmartArray<Waypoint>& points = segment->m_points;
        unsigned count = 0;
        // Stops at the first record after the end, even if a later one has an earlier time, so the
        // order of the records is never changed.
        while (count < points.GetCount() && !After(*points.GetAt(count), end))
            ++count;
        if (count == points.GetCount()) {
            ShrinkShort(*segment);
            // This leaves the caller's pointer null, so a segment for which true is returned must
            // be erased from the list or replaced at once, as both callers below do.
            track.m_segments.Add(std::move(segment));
            return true;
        }
        if (count > 0) {
            auto head = std::make_unique<TrkSeg>();
            head->m_points.MoveFrom(points, IndexSet(0, static_cast<int32_t>(count)), -1);
            track.m_segments.Add(std::move(head));
        }
        return false;
    };
    size_t whole = 0;
    while (whole < m_waiting.size() && take(m_waiting[whole]))
        ++whole;
    m_waiting.erase(m_waiting.begin(), m_waiting.begin() + static_cast<std::ptrdiff_t>(whole));
    // The open segment is newer than all waiting ones, so it is looked at only when none of them
    // is left. The test for points keeps an empty segment out of the track, since the lambda would
    // count it as wholly taken.
    if (m_waiting.empty() && !m_segment->m_points.IsEmpty() && take(m_segment))
        m_segment = std::make_unique<TrkSeg>();
}

// Gives the session its laps, numbered from 1, and puts the session's start text in front of their
// comments, which OnLap could not know yet.
void FitActivityListener::TakeLaps(double end, const std::wstring& startText)
{
    size_t count = 0;
    // Written as a negated comparison so that NaN on either side takes the lap: one whose end is
    // unknown goes with the session at hand, and a NaN end from Finish takes all of them.
    while (count < m_waitingLaps.size() && !(m_waitingLaps[count].end > end))
        ++count;
    for (size_t i = 0; i < count; ++i) {
        Waypoint* lap = m_waitingLaps[i].waypoint;
        // A lap without a waypoint still uses up its number: if the second of three has none, the
        // other two are named as laps 1 and 3.
        if (!lap)
            continue;
        lap->SetName(FitLapName(static_cast<long>(i + 1)));
        std::wstring comment = lap->Comment();
        if (!comment.empty() && comment.front() != L'\n')
            comment.insert(0, 1, L'\n');
        lap->SetComment(startText + comment);
    }
    // Removing the taken laps makes the next session's numbering start at 1 again.
    m_waitingLaps.erase(m_waitingLaps.begin(), m_waitingLaps.begin() + static_cast<std::ptrdiff_t>(count));
}

void FitActivityListener::OnLap(const fit::MesgFields& mesg)
{
    // Numbered as if its session came next; a session that takes it numbers it anew.
    const auto number = static_cast<long>(m_waitingLaps.size() + 1);
    Waypoint* waypoint = nullptr;
    // The project owns the waypoint from here on and the waiting list only points to it, so it
    // must not be removed from the project before TakeLaps has run. The pointer stays null when
    // the lap gives no waypoint, and the lap is queued all the same to keep the count.
    if (auto made = FitLapWaypoint(mesg, number, std::wstring()))
        waypoint = m_project->m_waypoints.m_points.Add(std::move(made));
    m_waitingLaps.push_back(
        {EndOf(mesg, fit::LapField::kStartTime, fit::LapField::kTotalElapsedTime), waypoint});
}

// Adds one point to the open segment. Values the record does not hold leave the waypoint's own
// defaults in place.
void FitActivityListener::OnRecord(fit::RecordFields& record)
{
    if (!m_active)
        return;
    double lat = 0, lon = 0;
    if (!FitPosition(record.positionLat, record.positionLong, lat, lon)) {
        if (!m_indoorSupport || !record.distance.IsValid())
            return;
        // The marker in the latitude tells PlaceIndoorPoints that the longitude is really the
        // distance covered. Both must stay untouched until then.
        lat = kNoPosition;
        lon = record.distance.Float64();
    }
    auto point = std::make_unique<Waypoint>();
    point->m_lat = lat;
    point->m_lon = lon;
    point->m_time = FitTimeOf(record.timestamp);
    point->m_ele = FitRecordElevation(record);
    if (record.heartRate.IsValid())
        point->m_heartRate = record.heartRate.Uint8();
    if (record.cadence.IsValid())
        point->m_cadence = record.cadence.Uint8();
    else if (record.cadence256.IsValid())
        point->m_cadence = static_cast<uint16_t>(std::floor(record.cadence256.Float64() + 0.5));
    if (record.power.IsValid())
        point->m_power = record.power.Uint16();
    if (record.temperature.IsValid())
        point->m_temperature = record.temperature.Float64();
    m_segment->m_points.Add(std::move(point));
}

void FitActivityListener::OnEvent(const fit::MesgFields& mesg)
{
    using namespace fit::EventField;
    // Only timer events matter, and of those only the stops. A start needs no handling, because
    // closing a segment opens the next one.
    if (!mesg.Has(kEvent) || !mesg.Has(kEventType) || mesg.Get(kEvent).Uint8() != fit::EventValue::kTimer)
        return;
    const uint8_t eventType = mesg.Get(kEventType).Uint8();
    if (eventType == fit::EventTypeValue::kStop || eventType == fit::EventTypeValue::kStopAll)
        CloseSegment();
}

void FitActivityListener::OnMesg(fit::DeviceInfoMesg& mesg)
{
    if (!m_active)
        return;
    const fit::Field* deviceIndex = mesg.GetField(fit::DeviceInfoField::kDeviceIndex);
    if (!deviceIndex || !deviceIndex->IsValueValid())
        return;
    // Messages with the same device index are merged into one entry, a later valid value replacing
    // the earlier one.
    DeviceFields& device = m_devices[deviceIndex->GetUINT8Value()];
    for (int i = 0; i < mesg.GetNumFields(); ++i) {
        const fit::Field& field = *mesg.GetFieldByIndex(i);
        // Creates the entry even when the value is invalid; its text then stays empty and is not
        // printed.
        std::wstring& text = device[field.GetIndex()];
        // An invalid value says the device does not know; it keeps what it said before.
        if (field.IsValid())
            text = DeviceFieldText(field);
    }
}

std::wstring FitActivityListener::DeviceListText(const std::map<uint8_t, DeviceFields>& devices)
{
    // The order in which the fields are printed. The timestamp is left out, and so is the device
    // index, which already stands in the heading.
    static constexpr uint16_t kOrder[] = {
        kDevProductName,         kDevDeviceType,       kDevSerialNumber,   kDevBatteryVoltage,
        kDevBatteryStatus,       kDevCumOperatingTime, kDevManufacturer,   kDevProduct,
        kDevSoftwareVersion,     kDevHardwareVersion,  kDevSensorPosition, kDevDescriptor,
        kDevAntTransmissionType, kDevAntDeviceNumber,  kDevAntNetwork,     kDevSourceType};
    const fit::MesgInfo* info = fit::Profile::GetMesg(fit::MesgNum::kDeviceInfo);
    std::wstring text;
    // The map is sorted, so devices appear by ascending index whatever order they reported in.
    // Each gets its heading line even when none of its fields has a text.
    for (const auto& [index, fields] : devices) {
        StrAppendFormat(text, L"Device %u:\n", static_cast<unsigned>(index));
        for (uint16_t field : kOrder) {
            const auto found = fields.find(field);
            if (found != fields.end() && !found->second.empty())
                StrAppendFormat(text, L"  %hs: %s\n", info->fields[field].name, found->second.c_str());
        }
    }
    return text;
}

void FitActivityListener::CloseSegment()
{
    // Keeps empty segments out of the waiting list, so repeated stops, or a stop before the first
    // record, do nothing.
    if (m_segment->m_points.IsEmpty())
        return;
    ShrinkShort(*m_segment);
    m_waiting.push_back(std::move(m_segment));
    m_segment = std::make_unique<TrkSeg>();
}

// Replaces the markers OnRecord left. A track without any stays as it is, one made only of them is
// laid out along the equator, and in one that also has real positions they are deleted.
void FitActivityListener::PlaceIndoorPoints(Track& track) const
{
    // Decided for the whole session, not per segment: a bike computer records for a
    // minute or more before its first fix, and a timer stop in that time leaves whole
    // segments without a position in an outdoor ride.
    bool anyIndoor = false, anyPosition = false;
    for (unsigned s = 0; s < track.m_segments.GetCount(); ++s) {
        const SmartArray<Waypoint>& points = track.m_segments.GetAt(s)->m_points;
        for (unsigned i = 0; i < points.GetCount(); ++i) {
            if (points.GetAt(i)->m_lat == kNoPosition)
                anyIndoor = true;
            else
                anyPosition = true;
        }
    }
    if (!anyIndoor)
        return;
    if (!anyPosition) {
        for (unsigned s = 0; s < track.m_segments.GetCount(); ++s) {
            SmartArray<Waypoint>& points = track.m_segments.GetAt(s)->m_points;
            for (unsigned i = 0; i < points.GetCount(); ++i) {
                Waypoint& point = *points.GetAt(i);
                // Goes the covered distance due east from latitude 0, longitude 0, so the track's
                // length matches the recorded distance: 1000 metres end near longitude 0.009.
                GeoDestination(0, 0, point.m_lon, 90, point.m_lon, point.m_lat, kGeoVincenty);
            }
        }
        return;
    }
    IndexSet emptied;
    for (unsigned s = 0; s < track.m_segments.GetCount(); ++s) {
        SmartArray<Waypoint>& points = track.m_segments.GetAt(s)->m_points;
        IndexSet indoor;
        for (unsigned i = 0; i < points.GetCount(); ++i) {
            if (points.GetAt(i)->m_lat == kNoPosition)
                indoor.Insert(static_cast<int32_t>(i));
        }
        // The indices are collected first and deleted together, since deleting inside the loop
        // would shift the points still to be tested. The segments emptied by this are handled the
        // same way.
        points.DeleteAt(indoor);
        if (points.IsEmpty())
            emptied.Insert(static_cast<int32_t>(s));
    }
    track.m_segments.DeleteAt(emptied);
}

void FitActivityListener::PlaceHandedTracks()
{
    if (m_indoorSupport) {
        for (Track* track : m_handedTracks)
            PlaceIndoorPoints(*track);
    }
    // Each track is placed once. Without indoor support OnRecord has dropped the records without a
    // position, so there is nothing to place.
    m_handedTracks.clear();
}

// Ends a read without handing over the records still waiting. The tracks already in the project
// still need their indoor points placed, or the markers would stay in them as latitudes.
void FitActivityListener::Abandon()
{
    PlaceHandedTracks();
}

void FitActivityListener::Finish()
{
    if (!m_active) {
        // Sessions may have been handed over before a later file id turned the listener off, so
        // their tracks are still completed.
        PlaceHandedTracks();
        return;
    }
    CloseSegment();
    // No time compares as later than NaN, so TakeRecords and TakeLaps hand over all that is left.
    constexpr double kAll = std::numeric_limits<double>::quiet_NaN();
    if (m_lastSessionTrack) {
        TakeRecords(kAll, *m_lastSessionTrack);
        TakeLaps(kAll, m_lastStartText);
        const std::wstring devices = DeviceListText(m_devices);
        if (!devices.empty()) {
            std::wstring& comment = m_lastSessionTrack->m_comment;
            if (!comment.empty())
                comment += L'\n';
            comment += devices;
            m_devices.clear();
        }
        // Comes after TakeRecords, so that the late records count when the last session is judged
        // indoor or outdoor.
        PlaceHandedTracks();
        return;
    }
    auto track = std::make_unique<Track>();
    TakeRecords(kAll, *track);
    if (track->m_segments.IsEmpty())
        return;
    // No session at all (a recording cut short): the records still make a track.
    if (m_indoorSupport)
        PlaceIndoorPoints(*track);
    // Both lookups find something: TakeRecords adds no empty segment, and PlaceIndoorPoints
    // deletes points only when at least one with a position remains, and removes the segments it
    // empties.
    const Waypoint& first = *track->m_segments.GetAt(0)->m_points.GetAt(0);
    if (first.HasTime())
        track->m_name = AnsiToWideString(FormatIsoTime(first.m_time));
    m_project->m_tracks.Add(std::move(track));
}
