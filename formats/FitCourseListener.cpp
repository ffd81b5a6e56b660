/*
 * Builds a track with one segment from a course message and fills it as records arrive, so the
 * order of messages matters: the file id switches the listener on, the course message creates the
 * track, and records that come before it are dropped. Course points and laps go straight to the
 * project's waypoints and need no track, though their texts are given the course name known by
 * then.
 */
#include "formats/FitCourseListener.h"

#include "formats/FitTexts.h"
#include "formats/FitWaypoints.h"
#include "formats/fit/Profile.h"

FitCourseListener::FitCourseListener(ProjectData* project) : m_project(project) {}

void FitCourseListener::OnMesg(fit::FileIdMesg& mesg)
{
    const fit::Field* type = mesg.GetField(fit::FileIdField::kType);
    m_active = type && type->GetENUMValue() == fit::FileType::kCourse && m_project;
}

void FitCourseListener::OnMesg(fit::CourseMesg& mesg)
{
    if (!m_active)
        return;
    m_track = m_project->m_tracks.Add(std::make_unique<Track>());
    m_segment = m_track->m_segments.Add(std::make_unique<TrkSeg>());
    m_lapCount = 0;
    const fit::Field* name = mesg.GetField(fit::CourseField::kName);
    m_courseName = name ? name->GetSTRINGValue() : std::wstring();
    m_track->m_name = m_courseName;
    AppendCourseSport(m_track->m_name, mesg);
}

void FitCourseListener::OnRecord(fit::RecordFields& record)
{
    if (!m_active || !m_segment)
        return;
    double lat = 0, lon = 0;
    if (!FitPosition(record.positionLat, record.positionLong, lat, lon))
        return;
    auto point = std::make_unique<Waypoint>();
    point->m_lat = lat;
    point->m_lon = lon;
    point->m_time = FitTimeOf(record.timestamp);
    point->m_ele = FitRecordElevation(record);
    m_segment->m_points.Add(std::move(point));
}

void FitCourseListener::OnMesgFields(fit::MesgFields& fields)
{
    if (!m_active)
        return;
    if (fields.GetNum() == fit::MesgNum::kCoursePoint) {
        if (auto waypoint = FitCoursePointWaypoint(fields, m_courseName))
            m_project->m_waypoints.m_points.Add(std::move(waypoint));
    } else if (fields.GetNum() == fit::MesgNum::kLap) {
        if (auto waypoint = FitLapWaypoint(fields, m_lapCount + 1, m_courseName))
            m_project->m_waypoints.m_points.Add(std::move(waypoint));
        // Laps that give no waypoint count too, so the numbers follow the file: if the second of
        // three laps yields none, the third is still passed as 3.
        ++m_lapCount;
    }
}
