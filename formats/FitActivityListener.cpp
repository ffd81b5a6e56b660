#include "formats/FitActivityListener.h"

#include <cmath>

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

} // namespace

FitActivityListener::FitActivityListener(ProjectData* project, bool indoorSupport)
    : m_project(project), m_track(std::make_unique<Track>()), m_segment(std::make_unique<TrkSeg>()),
      m_indoorSupport(indoorSupport)
{
}

void FitActivityListener::OnMesg(fit::FileIdMesg& mesg)
{
    const fit::Field* type = mesg.GetField(fit::FileIdField::kType);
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

void FitActivityListener::OnSession(const fit::MesgFields& mesg)
{
    CloseSegment();
    Track* track = m_project->m_tracks.Add(std::move(m_track));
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
        m_devices.clear();
    }
    FinishSessionLaps(startText);
    if (!track->m_comment.empty() && track->m_comment.front() == L'\n')
        track->m_comment.erase(0, 1);
    m_track = std::make_unique<Track>();
    m_lapCount = 0;
    m_lastSessionTrack = track;
    m_lastStartText = startText;
}

void FitActivityListener::FinishSessionLaps(const std::wstring& startText)
{
    for (Waypoint* lap : m_sessionLaps) {
        std::wstring comment = lap->Comment();
        if (!comment.empty() && comment.front() != L'\n')
            comment.insert(0, 1, L'\n');
        lap->SetComment(startText + comment);
    }
    m_sessionLaps.clear();
}

void FitActivityListener::OnLap(const fit::MesgFields& mesg)
{
    if (auto waypoint = FitLapWaypoint(mesg, m_lapCount + 1, std::wstring()))
        m_sessionLaps.push_back(m_project->m_waypoints.m_points.Add(std::move(waypoint)));
    ++m_lapCount;
}

void FitActivityListener::OnRecord(fit::RecordFields& record)
{
    if (!m_active)
        return;
    double lat = 0, lon = 0;
    if (!FitPosition(record.positionLat, record.positionLong, lat, lon)) {
        if (!m_indoorSupport || !record.distance.IsValid())
            return;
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
    DeviceFields& device = m_devices[deviceIndex->GetUINT8Value()];
    for (int i = 0; i < mesg.GetNumFields(); ++i) {
        const fit::Field& field = *mesg.GetFieldByIndex(i);
        std::wstring& text = device[field.GetIndex()];
        // An invalid value says the device does not know; it keeps what it said before.
        if (field.IsValid())
            text = DeviceFieldText(field);
    }
}

std::wstring FitActivityListener::DeviceListText(const std::map<uint8_t, DeviceFields>& devices)
{
    static constexpr uint16_t kOrder[] = {
        kDevProductName,         kDevDeviceType,       kDevSerialNumber,   kDevBatteryVoltage,
        kDevBatteryStatus,       kDevCumOperatingTime, kDevManufacturer,   kDevProduct,
        kDevSoftwareVersion,     kDevHardwareVersion,  kDevSensorPosition, kDevDescriptor,
        kDevAntTransmissionType, kDevAntDeviceNumber,  kDevAntNetwork,     kDevSourceType};
    const fit::MesgInfo* info = fit::Profile::GetMesg(fit::MesgNum::kDeviceInfo);
    std::wstring text;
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
    if (!m_segment || m_segment->m_points.IsEmpty())
        return;
    if (m_indoorSupport)
        PlaceIndoorPoints(*m_segment);
    // A short segment gives back the room its array grew beyond its points. A long one
    // keeps it: that tail was never written, so it takes address space, not memory, while
    // shrinking would copy the array and hold both copies at the read's peak.
    if (m_segment->m_points.GetCount() < kShrinkBelowPoints)
        m_segment->m_points.ShrinkToFit();
    m_track->m_segments.Add(std::move(m_segment));
    m_segment = std::make_unique<TrkSeg>();
}

void FitActivityListener::PlaceIndoorPoints(TrkSeg& segment) const
{
    SmartArray<Waypoint>& points = segment.m_points;
    IndexSet indoor;
    for (unsigned i = 0; i < points.GetCount(); ++i) {
        if (points.GetAt(i)->m_lat == kNoPosition)
            indoor.Insert(static_cast<int32_t>(i));
    }
    if (indoor.IsEmpty())
        return;
    if (indoor.GetCount() < points.GetCount()) {
        points.DeleteAt(indoor);
        return;
    }
    for (unsigned i = 0; i < points.GetCount(); ++i) {
        Waypoint& point = *points.GetAt(i);
        GeoDestination(0, 0, point.m_lon, 90, point.m_lon, point.m_lat, kGeoVincenty);
    }
}

void FitActivityListener::Finish()
{
    if (!m_active)
        return;
    CloseSegment();
    if (m_lastSessionTrack) {
        m_lastSessionTrack->m_segments.MoveAllFrom(m_track->m_segments, -1);
        FinishSessionLaps(m_lastStartText);
        const std::wstring devices = DeviceListText(m_devices);
        if (!devices.empty()) {
            std::wstring& comment = m_lastSessionTrack->m_comment;
            if (!comment.empty())
                comment += L'\n';
            comment += devices;
            m_devices.clear();
        }
        return;
    }
    if (m_track->m_segments.IsEmpty())
        return;
    // No session at all (a recording cut short): the records still make a track.
    const Waypoint& first = *m_track->m_segments.GetAt(0)->m_points.GetAt(0);
    if (first.HasTime())
        m_track->m_name = AnsiToWideString(FormatIsoTime(first.m_time));
    m_project->m_tracks.Add(std::move(m_track));
    m_track = std::make_unique<Track>();
}
