/*
 * Writes routes and tracks as the courses of one Training Center document. Export has Write build
 * the complete text in memory and then passes it to WriteExportFile. Write lays down the frame and
 * calls WriteCourse for each item, wrapping it in a MetaItem so that routes and tracks share one
 * path. WriteCourse draws its points, distances and elevations from a PointSeries.
 */
#include "formats/FilterTCXCourse.h"

#include "formats/FilterTCX.h"
#include "formats/IsoTime.h"
#include "formats/detail/ExportFile.h"
#include "formats/detail/XmlLines.h"
#include "model/text/Format.h"
#include "model/geo/GeoLine.h"
#include "model/items/MetaItem.h"
#include "model/series/PointSeries.h"
#include "model/items/ProjectData.h"
#include "model/text/TextEncoding.h"
#include "model/text/XmlIndent.h"
#include "model/text/XmlTextCodec.h"

using formats::detail::XmlLines;

FilterTCXCourse::FilterTCXCourse(const DeviceTraits* traits) : Filter(traits) {}

std::wstring FilterTCXCourse::GetFileTypes() const
{
    return L"Training Center Course(*.tcx)|*.tcx|";
}

std::unique_ptr<Filter> FilterTCXCourse::Clone() const
{
    return std::make_unique<FilterTCXCourse>(*this);
}

bool FilterTCXCourse::Export(const std::wstring& path, const ProjectData& project)
{
    if (path.empty())
        return Fail(kFilterOpenError);
    std::string out;
    Write(project, out, XmlIndent(0, 2));
    const int error = formats::detail::WriteExportFile(path, out);
    // Fail records the error code and supplies the false result.
    return error == kFilterOk || Fail(error);
}

void FilterTCXCourse::Write(const ProjectData& project, std::string& out, const XmlIndent& indent)
{
    // WriteCourse appends to the same string through an XmlLines of its own, so the order of the
    // calls below is the order in the document.
    XmlLines lines(out, indent, 6);
    lines.Line(0, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>");
    lines.Line(0, StrFormatA("<TrainingCenterDatabase xmlns=\"%s\" "
                             "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                             "xsi:schemaLocation=\"%s "
                             "http://www.garmin.com/xmlschemas/TrainingCenterDatabasev2.xsd\">",
                             FilterTCX::kNamespace, FilterTCX::kNamespace));
    lines.Line(1, "<Folders/>");
    lines.Line(1, "<Courses>");
    // Courses stands at level 1, so its children start two levels below the caller's: with
    // Export's level 0 that is level 2.
    const XmlIndent courseIndent(indent.GetLevel() + 2, indent.GetWidth());
    // The series reads the points only; MetaItem names objects through plain pointers.
    ProjectData& items = const_cast<ProjectData&>(project);
    for (unsigned r = 0; r < items.m_routes.GetCount(); ++r) {
        MetaItem item;
        item.SetRoute(items.m_routes.GetAt(r));
        WriteCourse(out, courseIndent, item);
    }
    for (unsigned t = 0; t < items.m_tracks.GetCount(); ++t) {
        MetaItem item;
        item.SetTrack(items.m_tracks.GetAt(t));
        WriteCourse(out, courseIndent, item);
    }
    lines.Line(1, "</Courses>");
    lines.Line(0, "</TrainingCenterDatabase>");
}

void FilterTCXCourse::WriteCourse(std::string& out, const XmlIndent& indent, const MetaItem& item)
{
    XmlLines lines(out, indent, 6);
    lines.Line(0, "<Course>");
    std::wstring name;
    item.GetName(name);
    // The name is converted to UTF-8, as the XML declaration promises, and then encoded so that
    // characters such as & and < do not break the markup.
    lines.Element(1, "Name", XmlTextCodec().Encode(WideToUtf8(name)));

    PointSeries series;
    const unsigned count = series.Build(item, kGeoVincenty, true, 5.0, 0.0);
    // An item without points still gives a Course, holding just its name.
    if (count > 0) {
        int64_t first = kNoTime, last = kNoTime;
        for (unsigned i = 0; i < count; ++i) {
            const int64_t time = series.GetRecord(i).m_point->m_time;
            // Points without a time are passed over, so they may stand at either end. Times of
            // 100, none and 160 give a total of 60; a single timed point gives 0.
            if (time == kNoTime)
                continue;
            if (first == kNoTime)
                first = time;
            last = time;
        }
        // Must run before the GetValue calls below, and outside the time test, because elevations
        // are written for untimed points as well.
        series.ComputeChannels({PointSeries::kDistance, PointSeries::kElevation});
        if (first != kNoTime) {
            lines.Line(1, "<Lap>");
            lines.Element(2, "TotalTimeSeconds", StrFormatA("%.0lf", static_cast<double>(last - first)));
            // The distance channel at the last record serves as the length of the whole course.
            lines.Element(2, "DistanceMeters",
                          StrFormatA("%.1lf", series.GetValue(count - 1, PointSeries::kDistance)));
            lines.Element(2, "Intensity", "Active");
            lines.Line(1, "</Lap>");
        }
        lines.Line(1, "<Track>");
        for (unsigned i = 0; i < count; ++i) {
            const Waypoint& point = *series.GetRecord(i).m_point;
            lines.Line(2, "<Trackpoint>");
            lines.Element(3, "Time", FormatIsoTime(point.m_time));
            lines.Line(3, "<Position>");
            // Six decimals are written: 47.1234567 becomes 47.123457.
            lines.Element(4, "LatitudeDegrees", StrFormatA("%lf", point.m_lat));
            lines.Element(4, "LongitudeDegrees", StrFormatA("%lf", point.m_lon));
            lines.Line(3, "</Position>");
            const double elevation = series.GetValue(i, PointSeries::kElevation);
            // A point without an elevation gets no AltitudeMeters element, which keeps a
            // placeholder number out of the file.
            if (HasValue(elevation))
                lines.Element(3, "AltitudeMeters", StrFormatA("%.1lf", elevation));
            lines.Line(2, "</Trackpoint>");
        }
        lines.Line(1, "</Track>");
    }
    lines.Line(0, "</Course>");
}
