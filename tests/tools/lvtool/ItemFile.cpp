/*
 * Turns a file path into a filled project, trying the program's import filters first and the CSV
 * reader only when no filter claims the file. The CSV reader cuts the file's bytes into lines,
 * each line into fields and each field into a number, all as views into one buffer that must
 * outlive the parsing. Both ways build their result aside and replace the caller's project only on
 * success; a failure leaves it as it was and fills the error text.
 */
#include "ItemFile.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "Lvtool.h"
#include "formats/FilterList.h"
#include "formats/ImageGuard.h"
#include "model/geo/GeoLine.h"
#include "model/text/TextEncoding.h"
#include "platform/FileBytes.h"

namespace lvtool {
namespace {

// The fields are views into `line`, so they are valid only as long as its text is. Empty fields
// are kept: "10,47,,5" gives four, the third one empty, and an empty line gives one empty field.
std::vector<std::string_view> SplitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (comma == std::string_view::npos)
            return fields;
        start = comma + 1;
    }
}

// The whole text must be the number: "12x", " 12" and "+12" fail, and so does a value outside T's
// range, such as 65536 for a uint16_t.
template <class T> bool ParseInteger(std::string_view text, T& value)
{
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// An optional channel: an empty field keeps the point's no-value marker.
bool ParseChannel(const std::vector<std::string_view>& fields, size_t index, uint16_t& value)
{
    // The bounds test must come first, since a short line has no such field to look at.
    return index >= fields.size() || fields[index].empty() || ParseInteger(fields[index], value);
}

bool ParsePoint(std::string_view line, Waypoint& p, std::string& why)
{
    std::vector<std::string_view> fields = SplitFields(line);
    if (fields.size() < 2 || fields.size() > 7) {
        why = "expected lon,lat,ele,time[,heartrate,cadence,power]";
        return false;
    }
    // ParseNumber lets no NaN through, so the two range tests are enough; 180 and 90 themselves
    // pass.
    if (!ParseNumber(fields[0], p.m_lon) || !ParseNumber(fields[1], p.m_lat) || std::fabs(p.m_lon) > 180 ||
        std::fabs(p.m_lat) > 90) {
        why = "bad position";
        return false;
    }
    if (fields.size() > 2 && !fields[2].empty() && !ParseNumber(fields[2], p.m_ele)) {
        why = "bad elevation";
        return false;
    }
    if (fields.size() > 3 && !fields[3].empty() && !ParseInteger(fields[3], p.m_time)) {
        why = "bad time";
        return false;
    }
    if (!ParseChannel(fields, 4, p.m_heartRate) || !ParseChannel(fields, 5, p.m_cadence) ||
        !ParseChannel(fields, 6, p.m_power)) {
        why = "bad heart rate, cadence or power";
        return false;
    }
    return true;
}

bool EndsWithCsv(const std::string& path)
{
    if (path.size() < 4)
        return false;
    std::string end = path.substr(path.size() - 4);
    for (char& c : end)
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return end == ".csv";
}

bool ReadCsvTrack(const std::string& path, ProjectData& project, std::string& error)
{
    FileBytes file;
    if (!file.Read(path)) {
        error = path + ": cannot open";
        return false;
    }
    const std::string_view text = file.GetBytes();
    auto track = std::make_unique<Track>();
    TrkSeg* segment = nullptr;
    size_t lineNumber = 0;
    // `start` moves to `end + 1`, so text without a final newline leaves the loop at size + 1 and
    // text with one leaves it at size, with no extra empty line.
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        ++lineNumber;
        // Must come before the empty-line test, or a blank line in a CRLF file would reach
        // ParsePoint as a lone carriage return.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty()) {
            segment = nullptr;
            continue;
        }
        if (line.front() == '#')
            continue;
        auto point = std::make_unique<Waypoint>();
        std::string why;
        if (!ParsePoint(line, *point, why)) {
            error = path + ":" + std::to_string(lineNumber) + ": " + why;
            return false;
        }
        // Made only when a point arrives, so several empty lines in a row, or one at the start,
        // leave no empty segment.
        if (!segment)
            segment = track->m_segments.Add(std::make_unique<TrkSeg>());
        segment->m_points.Add(std::move(point));
    }
    project.Clear();
    project.m_tracks.Add(std::move(track));
    return true;
}

} // namespace

bool ParseNumber(std::string_view text, double& value)
{
    // from_chars takes a minus sign but no plus.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reads "inf" and "nan" as numbers, hence the last test. `value` may have changed
    // even when the result is false, as with "12x".
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

bool ParseMethod(const std::string& name, int& method)
{
    if (name == "vincenty")
        method = kGeoVincenty;
    else if (name == "greatcircle")
        method = kGeoGreatCircle;
    else if (name == "rhumb")
        method = kGeoRhumbLine;
    else
        return false;
    return true;
}

bool ReadItemFile(const std::string& path, ProjectData& project, std::string& error)
{
    const std::wstring widePath = lvtool::PathArg(path);
    const FilterList filters = CreateFilterList(nullptr);
    if (Filter* filter = FindImportFilter(filters, widePath)) {
        ProjectData read;
        if (!filter->Import(widePath, read)) {
            error = path + ": cannot read (filter error " + std::to_string(filter->GetLastError()) + ")";
            if (filter->GetLastError() == kFilterDecoderMissing)
                error += ": " + WideToUtf8(ImageGuard::DecoderMissingText());
            return false;
        }
        project.MoveFrom(read);
        return true;
    }
    if (EndsWithCsv(path))
        return ReadCsvTrack(path, project, error);
    error =
        path + ": no format recognises the file (filter error " + std::to_string(kFilterNotSupported) + ")";
    return false;
}

} // namespace lvtool
