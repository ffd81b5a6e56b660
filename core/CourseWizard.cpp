/*
 * Turns a route, track or track segment into a training course: it limits the points, fills long
 * gaps, sets times and elevations, and then shows or saves the result. Open loads the stored
 * profiles and the selection, Close writes them back, and in between the profile methods copy
 * values between m_values and the map. MakeCourse first has MakePlan check the typed texts and
 * turn them into numbers, then asks for a file name, and then works on a copy of the points, so
 * the project's item stays as it is. Errors and questions go through the host.
 */
#include "core/CourseWizard.h"

#include <ctime>
#include <memory>

#include "core/WaitCursor.h"
#include "core/commands/CmdObtainElevation.h"
#include "core/commands/CmdSetTimestamps.h"
#include "core/commands/CmdSimplify.h"
#include "core/commands/CmdSmoothElevation.h"
#include "core/services/IElevationProvider.h"
#include "formats/FilterFITCourse.h"
#include "formats/FilterGPX.h"
#include "formats/FilterTCXCourse.h"
#include "model/geo/GeoLine.h"
#include "model/items/MetaItemIterator.h"
#include "model/items/ProjectData.h"
#include "model/settings/Profile.h"
#include "model/settings/Settings.h"
#include "model/text/Format.h"
#include "model/text/LengthUnitTable.h"
#include "model/text/NumberScan.h"
#include "model/text/SpeedUnitTable.h"
#include "model/text/TimeTexts.h"
#include "model/text/TransliterateToAscii.h"
#include "platform/FileDialogFilter.h"

namespace {

constexpr const wchar_t* kError = L"Error";
constexpr const wchar_t* kWarning = L"Warning";
constexpr int kSaveFileTitle = 130; // "Save File"

// The labels of the fields, as their messages name them.
const wchar_t* FieldLabel(int field)
{
    switch (field) {
    case CourseWizard::kFieldCourseName:
        return L"Course Name";
    case CourseWizard::kFieldMaxTrackpoints:
        return L"Max Trackpoints";
    case CourseWizard::kFieldMaxSegmentLength:
        return L"Max Segment Length";
    default:
        return L"Average Speed";
    }
}

// A whole decimal number with nothing after it.
bool ParseWhole(const std::wstring& text, int64_t& value)
{
    size_t pos = 0;
    return ScanInteger(text, pos, 10, value) && pos == text.size();
}

bool ParseDecimal(const std::wstring& text, double& value)
{
    size_t pos = 0;
    return ScanDouble(text, pos, value) && pos == text.size();
}

} // namespace

// `settings` and `elevation` may be null, which the methods test; `host` is used without a test
// and must exist.
CourseWizard::CourseWizard(const MetaItem& item, const Settings* settings, IElevationProvider* elevation,
                           ICourseWizardHost* host)
    : m_item(item), m_settings(settings), m_elevation(elevation), m_host(host)
{
}

void CourseWizard::Open()
{
    m_courseName.clear();
    m_item.GetName(m_courseName);
    SetDefaults();
    // Keys of an older layout of this section.
    for (const wchar_t* key :
         {L"CourseType", L"MaxTrackpointsEnabled", L"MaxTrackpoints", L"MaxSegmentLengthEnabled",
          L"MaxSegmentLength", L"MaxSegmentLengthUnit", L"AverageSpeedEnabled", L"AverageSpeed",
          L"AverageSpeedUnit", L"UpdateElevationEnabled"})
        ProfileDeleteKey(kSection, key);
    LoadProfiles(ProfileGetUtf8String(kSection, L"CourseWizardProfiles"));
    const int selected = ProfileGetInt(kSection, L"CourseWizardProfilesCur", -1);
    // The stored number counts the names from 0; one that no longer fits, such as 2 with two names
    // left, becomes -1 for no selection.
    m_selected = selected >= 0 && static_cast<size_t>(selected) < ProfileNames().size() ? selected : -1;
    // Without a selection this takes the values under the empty name; if there are none yet, the
    // defaults set above stay.
    ApplyProfile(SelectedName());
    m_closeAfterSaving = ProfileGetInt(kSection, L"CloseAfterSavingEnabled", 1) != 0;
}

void CourseWizard::Close()
{
    // Puts the current values into the map first, as only the map is written.
    StoreProfile(SelectedName());
    ProfileWriteInt(kSection, L"CourseWizardProfilesCur", m_selected);
    ProfileWriteUtf8String(kSection, L"CourseWizardProfiles", SaveProfiles());
    ProfileWriteInt(kSection, L"CloseAfterSavingEnabled", m_closeAfterSaving ? 1 : 0);
}

void CourseWizard::SetDefaults()
{
    m_values = CourseProfile();
    m_closeAfterSaving = true;
}

std::vector<std::wstring> CourseWizard::ProfileNames() const
{
    std::vector<std::wstring> names;
    // The map is sorted, so a profile's index follows from its name and shifts when another is
    // added or removed.
    for (const auto& [name, profile] : m_profiles)
        if (!name.empty())
            names.push_back(name);
    return names;
}

std::wstring CourseWizard::SelectedName() const
{
    const std::vector<std::wstring> names = ProfileNames();
    return m_selected >= 0 && static_cast<size_t>(m_selected) < names.size() ? names[m_selected]
                                                                             : std::wstring();
}

void CourseWizard::SelectProfile(int index)
{
    // Must come before m_selected changes, or the edited values would land in the newly selected
    // profile.
    StoreProfile(SelectedName());
    m_selected = index >= 0 && static_cast<size_t>(index) < ProfileNames().size() ? index : -1;
    ApplyProfile(SelectedName());
}

bool CourseWizard::CreateProfile(const std::wstring& name)
{
    if (name.empty())
        return Error(L"The profile name must not be empty.");
    if (name.find_first_not_of(L" \t\r\n\v\f") == std::wstring::npos)
        return Error(L"The profile name must not solely consist of whitespace characters.");
    if (m_profiles.count(name) &&
        m_host->MessageBox(StrFormat(L"The profile name '%s' is already existent, replace?", name.c_str()),
                           kError, BoxIcon::Warning, BoxButtons::OkCancel) != BoxAnswer::Ok)
        return false;
    // The current values go to the profile left behind and to the new one, which so starts as a
    // copy.
    StoreProfile(SelectedName());
    StoreProfile(name);
    // Looks the index up again, since the new name moves later ones: B added to A and C takes
    // index 1 and C becomes 2.
    const std::vector<std::wstring> names = ProfileNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            m_selected = static_cast<int>(i);
    return true;
}

void CourseWizard::DeleteProfile()
{
    const std::wstring name = SelectedName();
    // Without a selection the name is empty, and the erase would drop the values kept for that
    // case.
    if (m_selected < 0)
        return;
    m_profiles.erase(name);
    m_selected = -1;
}

bool CourseWizard::ApplyProfile(const std::wstring& name)
{
    const auto it = m_profiles.find(name);
    if (it == m_profiles.end())
        return false;
    m_values = it->second;
    return true;
}

void CourseWizard::StoreProfile(const std::wstring& name)
{
    CourseProfile& profile = m_profiles[name];
    profile = m_values;
    // The copy brings the name that m_values was loaded with, so it is set afterwards.
    profile.name = name;
}

bool CourseWizard::Error(const std::wstring& text)
{
    m_host->MessageBox(text, kError, BoxIcon::Warning, BoxButtons::Ok);
    return false;
}

bool CourseWizard::FieldError(const wchar_t* format, int field)
{
    Error(StrFormat(format, FieldLabel(field)));
    m_host->FocusField(field);
    return false;
}

bool CourseWizard::CheckName()
{
    // The first character outside 0x20 to 0x7F leads to one question about the whole name. No
    // keeps the name and goes on; Yes and Cancel stop, Yes with the name replaced.
    for (const wchar_t c : m_courseName) {
        if (c >= 0x20 && c <= 0x7F)
            continue;
        std::wstring ascii;
        TransliterateToAscii(ascii, m_courseName, false);
        const BoxAnswer answer = m_host->MessageBox(
            StrFormat(L"'%s' contains special characters that may cause problems.\nChange name to '%s' ?",
                      FieldLabel(kFieldCourseName), ascii.c_str()),
            kWarning, BoxIcon::Warning, BoxButtons::YesNoCancel);
        if (answer == BoxAnswer::Yes)
            m_courseName = ascii; // the user looks at it and saves again
        return answer == BoxAnswer::No;
    }
    return true;
}

// Fills in `plan` only for the steps that are on; MakeCourse runs the point and length steps for
// values above 0 and the timing for a speed from 0 up.
bool CourseWizard::MakePlan(Plan& plan)
{
    if (m_values.maxTrackpointsEnabled) {
        int64_t count = 0;
        if (!ParseWhole(m_values.maxTrackpoints, count))
            return FieldError(L"Invalid value in '%s'.", kFieldMaxTrackpoints);
        if (count < 2)
            return FieldError(L"'%s' must be greater 1.", kFieldMaxTrackpoints);
        // Capped because MakeCourse passes the limit on as an int.
        plan.maxTrackpoints = count > INT32_MAX ? INT32_MAX : static_cast<uint32_t>(count);
    }
    if (m_values.maxSegmentLengthEnabled) {
        double length = 0;
        if (!ParseDecimal(m_values.maxSegmentLength, length))
            return FieldError(L"Invalid value in '%s'.", kFieldMaxSegmentLength);
        // Written this way to refuse NaN as well.
        if (!(length > 0))
            return FieldError(L"'%s' must be greater 0.", kFieldMaxSegmentLength);
        const LengthUnitTable::Row* unit = LengthUnitTable::GetRow(m_values.maxSegmentLengthUnit);
        plan.maxSegmentLength = length * (unit ? unit->m_metres : 1.0);
    }

    // Mode 0 needs times on all points already, mode 1 sets them but asks before replacing a
    // complete timing, and other modes set them only if the timing is incomplete.
    const bool timed = AllPointsHaveTime(m_item);
    bool setTimes = false;
    switch (m_values.averageSpeedMode) {
    case 0:
        if (!timed)
            return Error(StrFormat(L"The course timing is incomplete, please enable '%s' to fix it.",
                                   FieldLabel(kFieldAverageSpeed)));
        break;
    case 1:
        setTimes = true;
        if (timed) {
            const BoxAnswer answer =
                m_host->MessageBox(L"The course timing is already complete, want to override anyway?",
                                   kWarning, BoxIcon::Warning, BoxButtons::YesNoCancel);
            if (answer == BoxAnswer::Cancel)
                return false;
            // No keeps the present times and still makes the course; only Cancel stops it.
            setTimes = answer == BoxAnswer::Yes;
        }
        break;
    default:
        setTimes = !timed;
        break;
    }
    if (setTimes) {
        const SpeedUnitTable::Row* unit = SpeedUnitTable::GetRow(m_values.averageSpeedUnit);
        double value = 0;
        // A pace unit takes a duration first and a plain number next: 00:06:00 per km is 360
        // seconds, so the speed is 1000 / 360, about 2.78 m/s.
        const bool duration = unit && unit->m_pace && ParseDuration(m_values.averageSpeed, value);
        if (!duration && !ParseDecimal(m_values.averageSpeed, value))
            return FieldError(L"Invalid value in '%s'.", kFieldAverageSpeed);
        if (!(value > 0))
            return FieldError(L"'%s' must be greater 0.", kFieldAverageSpeed);
        plan.speed = SpeedUnitTable::ToMetresPerSecond(m_values.averageSpeedUnit, value);
    }

    // Mode 1 insists on the elevations and stops without a source; mode 2 wants them only if
    // points lack them, and goes on without when there is no source.
    if (m_values.updateElevationMode == 1) {
        if (!m_elevation || !m_elevation->HasSource(true))
            return Error(
                L"There is no local elevation database found.\nUpdating the elevation data is not possible.");
        plan.obtainElevation = true;
    } else if (m_values.updateElevationMode == 2) {
        plan.obtainElevation = !AllPointsHaveElevation(m_item) && m_elevation && m_elevation->HasSource(true);
    }
    return true;
}

// Runs in a fixed order: checks and file prompt first, so that bad input or a cancel costs no
// work, then the changes to the copy.
CourseWizard::Outcome CourseWizard::MakeCourse(bool preview, Format format)
{
    const int kind = m_item.GetKind();
    if (kind != MetaItem::kRoute && kind != MetaItem::kTrack && kind != MetaItem::kTrackSegment) {
        std::wstring name;
        m_item.GetName(name);
        Error(StrFormat(L"Unable to convert '%s' - wrong item type.", name.c_str()));
        return Outcome::Stopped;
    }
    Plan plan;
    if (!CheckName() || !MakePlan(plan))
        return Outcome::Stopped;

    std::wstring path;
    if (!preview) {
        // Both tables are indexed by the number of the Format, so their rows must keep the order
        // of that enum.
        static const wchar_t* const kTypes[] = {L"Training Center Course(*.tcx)|*.tcx|",
                                                L"Flexible and Interoperable Data Transfer(*.fit)|*.fit|",
                                                L"GPS Exchange Format(*.gpx)|*.gpx|"};
        static const wchar_t* const kFolders[] = {L"CourseWizardSaveDir", L"CourseWizardSaveDir1",
                                                  L"CourseWizardSaveDir2"};
        FilePrompt prompt;
        prompt.open = false;
        prompt.titleId = kSaveFileTitle;
        prompt.filter = std::wstring(kTypes[static_cast<int>(format)]) + L"|";
        prompt.folderKey = kFolders[static_cast<int>(format)];
        prompt.defaultExtension = FilterExtensions(prompt.filter).front();
        path = m_host->PromptFileName(prompt, m_courseName);
        if (path.empty())
            return Outcome::Stopped;
    }

    WaitCursor wait(m_host);
    Route copy;
    MetaItemIterator it(m_item);
    // All points go into one route, so the segments of a track are joined.
    while (it.Next())
        copy.m_points.Add(std::make_unique<Waypoint>(*it.GetCurrentPoint()));
    MetaItem working;
    working.SetRoute(&copy);
    const int method = m_settings ? m_settings->m_Method : kGeoVincenty;

    // The commands work on the copy alone: no caption, no view, never in the history.
    if (plan.maxTrackpoints > 0 && !CmdSimplify(L"", nullptr, working, plan.maxTrackpoints).Do()) {
        Error(L"Unable to simplify item to maximum trackpoints.");
        return Outcome::Stopped;
    }
    bool limitHit = false;
    // Comes after the thinning, which could otherwise remove the inserted points again; -1 stands
    // for no limit. A returned count above the limit means that some gaps stay too long.
    if (plan.maxSegmentLength > 0) {
        const int limit = plan.maxTrackpoints > 0 ? static_cast<int>(plan.maxTrackpoints) : -1;
        const unsigned reached = copy.InsertIntermediatePoints(copy, plan.maxSegmentLength, method, limit);
        limitHit = plan.maxTrackpoints > 0 && reached > plan.maxTrackpoints;
    }
    // Comes after the insertion so that new points get times too. The course begins at the current
    // time; a negative speed leaves the times alone.
    if (plan.speed >= 0 &&
        !CmdSetTimestamps(L"", nullptr, static_cast<int64_t>(std::time(nullptr)), plan.speed, working).Do()) {
        Error(L"Unable to calculate timing.");
        return Outcome::Stopped;
    }
    if (limitHit &&
        m_host->MessageBox(
            StrFormat(L"The maximum segment length will be exceeded.\nDue to the trackpoint limit of "
                      L"%li no more points could be inserted in order to shorten the remaining "
                      L"segments.\n\nPress 'OK' to accept and continue or 'Cancel' to stop processing.",
                      static_cast<long>(plan.maxTrackpoints)),
            kWarning, BoxIcon::Warning, BoxButtons::OkCancel) != BoxAnswer::Ok)
        return Outcome::Stopped;
    if (plan.obtainElevation) {
        // Counted only now, so the set includes the inserted points.
        const IndexSet all(0, static_cast<int32_t>(copy.m_points.GetCount()));
        // The result is not used: a lookup that fails or is cancelled leaves the course with the
        // elevations it has, and smoothing runs only if no point lacks one.
        CmdObtainElevation(L"", nullptr, m_elevation, working, all).Do();
        m_host->BringToFront();
        if (AllPointsHaveElevation(working) && m_settings)
            CmdSmoothElevation(L"", nullptr, working, m_settings->m_SmoothingRadius).Do();
    }

    if (preview) {
        // Only the preview gets these texts, since they overwrite the points' names and comments;
        // points on their way to a file keep theirs.
        if (plan.maxSegmentLength > 0)
            MarkLegs(copy, plan.maxSegmentLength);
        m_host->ShowPreview(copy, L"Course Preview");
        return Outcome::Previewed;
    }
    return Save(copy, format, path) ? Outcome::Saved : Outcome::Stopped;
}

void CourseWizard::MarkLegs(Wpts& points, double maxLength) const
{
    const LengthUnitTable::Row* unit = LengthUnitTable::GetRow(m_values.maxSegmentLengthUnit);
    const double perUnit = unit ? unit->m_metres : 1.0;
    const wchar_t* abbreviation = unit ? unit->m_abbreviation : L"m";
    const int method = m_settings ? m_settings->m_Method : kGeoVincenty;
    const Waypoint* previous = nullptr;
    for (unsigned i = 0; i < points.m_points.GetCount(); ++i) {
        Waypoint& point = *points.m_points.GetAt(i);
        // Lengths are compared in metres and shown in the chosen unit; altitudes stay in metres.
        // With a limit of 25 m, a leg of 30 m to a point at 212 m reads dist:30.0m (*),
        // alt:212.0m.
        const double leg =
            previous ? GeoDistance(previous->m_lon, previous->m_lat, point.m_lon, point.m_lat, method) : 0.0;
        point.SetName({});
        point.SetComment(StrFormat(L"dist:%.1lf%s", leg / perUnit, abbreviation));
        if (leg > maxLength)
            point.SetComment(point.Comment() + L" (*)");
        if (point.HasElevation())
            point.SetComment(point.Comment() + StrFormat(L", alt:%.1lfm", point.m_ele));
        previous = &point;
    }
}

bool CourseWizard::Save(Wpts& points, Format format, const std::wstring& path)
{
    // The filters export a project, so the course is wrapped in a temporary one with a single
    // track of one segment.
    ProjectData project;
    auto track = std::make_unique<Track>();
    track->m_name = m_courseName;
    auto segment = std::make_unique<TrkSeg>();
    segment->m_points.MoveAllFrom(points.m_points, -1);
    track->m_segments.Add(std::move(segment));
    project.m_tracks.Add(std::move(track));

    std::unique_ptr<Filter> filter;
    const wchar_t* failure = nullptr;
    switch (format) {
    case Format::Tcx:
        filter = std::make_unique<FilterTCXCourse>();
        failure = L"Unable to write TCX file.";
        break;
    case Format::Fit:
        filter = std::make_unique<FilterFITCourse>();
        failure = L"Unable to write FIT file.";
        break;
    case Format::Gpx:
        filter = std::make_unique<FilterGPX>();
        failure = L"Unable to write GPX file.";
        break;
    }
    if (filter->Export(path, project))
        return true;
    return Error(failure);
}
