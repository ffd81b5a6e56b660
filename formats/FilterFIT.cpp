#include "formats/FilterFIT.h"

#include <algorithm>
#include <filesystem>
#include <new>

#include "formats/FitActivityListener.h"
#include "formats/FitCourseListener.h"
#include "formats/FitSystemTime.h"
#include "formats/fit/Decode.h"
#include "formats/fit/MesgBroadcaster.h"
#include "model/items/ProjectData.h"
#include "platform/DescriptorByteSource.h"
#include "platform/FileBytes.h"
#include "platform/NativePath.h"
#include "platform/RegularFile.h"

namespace {

constexpr uint64_t kLongestHeader = 255;

// A regular file read a piece at a time, from its start again on each pass, as large as
// it was when opened: bytes appended meanwhile are left for the next reader. Nothing is
// mapped (a mapped file truncated underneath kills the process); a file cut short while
// it is read just ends early.
class PassSource : public DescriptorByteSource {
public:
    bool Open(const std::filesystem::path& path)
    {
        int error = 0;
        m_fd.Reset(OpenRegularFile(path, m_size, error));
        m_left = m_size;
        return m_fd.IsOpen();
    }
    bool Rewind()
    {
        m_left = m_size;
        return m_fd.Seek(0);
    }
    size_t Read(char* buffer, size_t size) override
    {
        const size_t got =
            DescriptorByteSource::Read(buffer, static_cast<size_t>(std::min<uint64_t>(size, m_left)));
        m_left -= got;
        return got;
    }

private:
    uint64_t m_size = 0;
    uint64_t m_left = 0;
};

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
    // Read in pieces, never held whole: a long recording's file would sit in memory
    // beside the points it becomes.
    PassSource file;
    if (!file.Open(NativePath(path)))
        return Fail(kFilterOpenError);
    char head[12];
    const size_t headBytes = file.Read(head, sizeof head);
    if (!fit::Decode::IsFIT(std::string_view(head, headBytes)))
        return Fail(kFilterNotSupported);
    if (!file.Rewind())
        return Fail(kFilterOpenError);
    if (!fit::Decode::CheckIntegrity(file))
        return Fail(kFilterParseError);
    const int error = DecodePasses(
        [&file](fit::MesgBroadcaster& broadcaster) {
            if (!file.Rewind())
                throw fit::RuntimeException("FIT file cannot be read again");
            broadcaster.Run(file);
        },
        project);
    ReleaseReadPages();
    return error == kFilterOk || Fail(error);
}

int FilterFIT::Read(std::string_view bytes, ProjectData& project) const
{
    if (!fit::Decode::IsFIT(bytes))
        return kFilterNotSupported;
    if (!fit::Decode::CheckIntegrity(bytes))
        return kFilterParseError;
    return DecodePasses([bytes](fit::MesgBroadcaster& broadcaster) { broadcaster.Run(bytes); }, project);
}

int FilterFIT::DecodePasses(const Pass& pass, ProjectData& project) const
{
    project.Clear();
    FitSystemTime systemTime; // learns the correlation on the way
    int error = Decode(pass, systemTime, project);
    // A correlation after the system times it converts: read again, knowing it from the start.
    if (systemTime.MissedSystemTime() && systemTime.HasCorrelation()) {
        project.Clear();
        FitSystemTime known = systemTime.WithLearnedCorrelation();
        error = Decode(pass, known, project);
    }
    return error;
}

int FilterFIT::Decode(const Pass& pass, FitSystemTime& systemTime, ProjectData& project) const
{
    fit::MesgBroadcaster broadcaster;
    broadcaster.AddListener(static_cast<fit::MesgListener&>(systemTime));
    broadcaster.AddListener(static_cast<fit::RecordFieldsListener&>(systemTime));
    // The summaries, laps, events and course points come decoded into their fields, their
    // times made UTC first.
    using namespace fit::MesgNum;
    for (uint16_t kind : {kSession, kLap, kEvent, kCoursePoint})
        broadcaster.AddListener(static_cast<fit::MesgFieldsListener&>(systemTime), kind);

    FitActivityListener activity(&project, m_indoorSupport);
    auto& activityFields = static_cast<fit::MesgFieldsListener&>(activity);
    broadcaster.AddListener(static_cast<fit::FileIdMesgListener&>(activity));
    broadcaster.AddListener(static_cast<fit::ActivityMesgListener&>(activity));
    broadcaster.AddListener(activityFields, kSession);
    if (m_lapToWaypoint)
        broadcaster.AddListener(activityFields, kLap);
    broadcaster.AddListener(static_cast<fit::RecordFieldsListener&>(activity));
    broadcaster.AddListener(activityFields, kEvent);
    broadcaster.AddListener(static_cast<fit::DeviceInfoMesgListener&>(activity));

    FitCourseListener course(&project);
    auto& courseFields = static_cast<fit::MesgFieldsListener&>(course);
    broadcaster.AddListener(static_cast<fit::FileIdMesgListener&>(course));
    broadcaster.AddListener(static_cast<fit::CourseMesgListener&>(course));
    broadcaster.AddListener(static_cast<fit::RecordFieldsListener&>(course));
    if (m_cptToWaypoint)
        broadcaster.AddListener(courseFields, kCoursePoint);
    if (m_lapToWaypoint)
        broadcaster.AddListener(courseFields, kLap);

    try {
        pass(broadcaster);
    } catch (const fit::RuntimeException&) {
        activity.Abandon();
        return kFilterParseError;
    } catch (const std::bad_alloc&) {
        activity.Abandon();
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
