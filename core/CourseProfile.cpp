/*
 * Writes profiles as one text of fields and reads them back. The map's text has a version, a count
 * and then each profile's own text behind its length, so LoadCourseProfiles can cut out one
 * profile and leave the rest to Parse. Fields have no names in the text: reader and writer must
 * use the same order, and a change of it needs a new version.
 */
#include "core/CourseProfile.h"

#include "model/text/SeparatedList.h"

namespace {

constexpr int kVersion = 1;

} // namespace

std::wstring CourseProfile::Serialize() const
{
    // The default values under the name A give 1;A;0;2000;1;25;1;2;00:06:00;3;2; which is 33
    // characters long.
    std::wstring text;
    AppendListInt(text, kVersion);
    AppendListItem(text, name);
    AppendListInt(text, maxTrackpointsEnabled);
    AppendListItem(text, maxTrackpoints);
    AppendListInt(text, maxSegmentLengthEnabled);
    AppendListItem(text, maxSegmentLength);
    AppendListInt(text, maxSegmentLengthUnit);
    AppendListInt(text, averageSpeedMode);
    AppendListItem(text, averageSpeed);
    AppendListInt(text, averageSpeedUnit);
    AppendListInt(text, updateElevationMode);
    return text;
}

bool CourseProfile::Parse(std::wstring_view text)
{
    const wchar_t* pos = text.data();
    const wchar_t* end = pos + text.size();
    int version = 0;
    // Read into a fresh profile, so a text that breaks off leaves this one as it was.
    CourseProfile read;
    if (!ReadListInt(version, pos, end) || version != kVersion)
        return false;
    if (!ReadListString(read.name, pos, end) || !ReadListInt(read.maxTrackpointsEnabled, pos, end) ||
        !ReadListString(read.maxTrackpoints, pos, end) ||
        !ReadListInt(read.maxSegmentLengthEnabled, pos, end) ||
        !ReadListString(read.maxSegmentLength, pos, end) ||
        !ReadListInt(read.maxSegmentLengthUnit, pos, end) || !ReadListInt(read.averageSpeedMode, pos, end) ||
        !ReadListString(read.averageSpeed, pos, end) || !ReadListInt(read.averageSpeedUnit, pos, end) ||
        !ReadListInt(read.updateElevationMode, pos, end))
        return false;
    *this = std::move(read);
    return true;
}

std::wstring SaveCourseProfiles(const CourseProfileMap& profiles)
{
    std::wstring text;
    AppendListInt(text, kVersion);
    AppendListInt(text, static_cast<int>(profiles.size()));
    for (const auto& [name, profile] : profiles) {
        const std::wstring one = profile.Serialize();
        // The profile's text has separators of its own, so only its length tells where it ends;
        // one profile A of default values starts the map with 1;1;33;.
        AppendListInt(text, static_cast<int>(one.size()));
        text += one;
    }
    return text;
}

bool LoadCourseProfiles(CourseProfileMap& profiles, std::wstring_view text)
{
    profiles.clear();
    const wchar_t* pos = text.data();
    const wchar_t* end = pos + text.size();
    int version = 0, count = 0;
    if (!ReadListInt(version, pos, end) || version != kVersion || !ReadListInt(count, pos, end) || count < 0)
        return false;
    for (int i = 0; i < count; ++i) {
        int length = 0;
        std::wstring chars;
        CourseProfile profile;
        if (!ReadListInt(length, pos, end) || !ReadListChars(chars, length, pos, end) ||
            !profile.Parse(chars))
            return false;
        // The map copies the key before the assignment moves the name away.
        profiles[profile.name] = std::move(profile);
    }
    return true;
}
