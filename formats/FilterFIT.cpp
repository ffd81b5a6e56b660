#include "formats/FilterFIT.h"

#include <new>

#include "formats/FitActivityListener.h"
#include "formats/FitCourseListener.h"
#include "formats/FitSystemTime.h"
#include "formats/fit/Decode.h"
#include "formats/fit/MesgBroadcaster.h"
#include "model/items/ProjectData.h"
#include "platform/FileBytes.h"
#include "platform/NativePath.h"

namespace {

constexpr uint64_t kLongestHeader = 255;

} // namespace

FilterFIT::FilterFIT(const DeviceTraits* traits, bool lapToWaypoint, bool cptToWaypoint, bool indoorSupport)
    : Filter(traits), m_lapToWaypoint(lapToWaypoint), m_cptToWaypoint(cptToWaypoint),
      m_indoorSupport(indoorSupport)
{
}

bool FilterFIT::Import(const std::wstring& path, ProjectData& project)
{
    if (path.empty())
        return Fail(kFilterOpenError);
    FileBytes file;
    if (!file.Read(NativePath(path)))
        return Fail(kFilterOpenError);
    const int error = Read(file.GetBytes(), project);
    return error == kFilterOk || Fail(error);
}

int FilterFIT::Read(std::string_view bytes, ProjectData& project) const
{
    if (!fit::Decode::IsFIT(bytes))
        return kFilterNotSupported;
    if (!fit::Decode::CheckIntegrity(bytes))
        return kFilterParseError;
    project.Clear();

    FitSystemTime systemTime; // learns the correlation on the way
    int error = Decode(bytes, systemTime, project);
    // A correlation after the system times it converts: read again, knowing it from the start.
    if (systemTime.MissedSystemTime() && systemTime.HasCorrelation()) {
        project.Clear();
        FitSystemTime known = systemTime.WithLearnedCorrelation();
        error = Decode(bytes, known, project);
    }
    return error;
}

int FilterFIT::Decode(std::string_view bytes, FitSystemTime& systemTime, ProjectData& project) const
{
    fit::MesgBroadcaster broadcaster;
    broadcaster.AddListener(static_cast<fit::MesgListener&>(systemTime));
    broadcaster.AddListener(static_cast<fit::RecordFieldsListener&>(systemTime));

    FitActivityListener activity(&project, m_indoorSupport);
    broadcaster.AddListener(static_cast<fit::FileIdMesgListener&>(activity));
    broadcaster.AddListener(static_cast<fit::ActivityMesgListener&>(activity));
    broadcaster.AddListener(static_cast<fit::SessionMesgListener&>(activity));
    if (m_lapToWaypoint)
        broadcaster.AddListener(static_cast<fit::LapMesgListener&>(activity));
    broadcaster.AddListener(static_cast<fit::RecordFieldsListener&>(activity));
    broadcaster.AddListener(static_cast<fit::EventMesgListener&>(activity));
    broadcaster.AddListener(static_cast<fit::DeviceInfoMesgListener&>(activity));

    FitCourseListener course(&project);
    broadcaster.AddListener(static_cast<fit::FileIdMesgListener&>(course));
    broadcaster.AddListener(static_cast<fit::CourseMesgListener&>(course));
    broadcaster.AddListener(static_cast<fit::RecordFieldsListener&>(course));
    if (m_cptToWaypoint)
        broadcaster.AddListener(static_cast<fit::CoursePointMesgListener&>(course));
    if (m_lapToWaypoint)
        broadcaster.AddListener(static_cast<fit::LapMesgListener&>(course));

    try {
        broadcaster.Run(bytes);
    } catch (const fit::RuntimeException&) {
        return kFilterParseError;
    } catch (const std::bad_alloc&) {
        return kFilterParseError;
    }
    activity.Finish();
    return kFilterOk;
}

bool FilterFIT::Export(const std::wstring&, const ProjectData&)
{
    return NotSupported();
}

std::wstring FilterFIT::GetFileTypes() const
{
    return L"Flexible and Interoperable Data Transfer(*.fit)|*.fit|";
}

bool FilterFIT::Probe(const std::wstring& path)
{
    FileBytes file;
    return !path.empty() && file.Read(NativePath(path), kLongestHeader) &&
           fit::Decode::IsFIT(file.GetBytes());
}

std::unique_ptr<Filter> FilterFIT::Clone() const
{
    return std::make_unique<FilterFIT>(GetDeviceTraits(), m_lapToWaypoint, m_cptToWaypoint, m_indoorSupport);
}
