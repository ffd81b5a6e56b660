/*
 * Builds the text reports on map sets and TYP data, and writes TYP files and their bitmaps to
 * disk. A report that reads a map opens it in a LocalMap, appends its findings or a failure
 * message to the report text, and returns early once a step fails. The image extractions meet in
 * ExtractTypImages, which walks the three indexes with TypIndexCursor, parses each definition and
 * passes the bitmaps to WriteBmpFile.
 */
#include "garmin/render/tools/GarminAnalysisReports.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include "garmin/img/GarminBoxExpression.h"
#include "garmin/img/GarminMap.h"
#include "garmin/img/GarminPointIterator.h"
#include "garmin/img/GarminPolygonIterator.h"
#include "garmin/img/GarminPolylineIterator.h"
#include "garmin/img/GarminRgnPoint.h"
#include "garmin/img/GarminRgnPolygon.h"
#include "garmin/img/GarminRgnPolyline.h"
#include "garmin/img/GarminTileFilter.h"
#include "garmin/img/GarminTre.h"
#include "garmin/img/GarminTypFile.h"
#include "garmin/render/GarminTyp.h"
#include "garmin/render/GarminTypBlocks.h"
#include "garmin/render/GarminTypStyleSet.h"
#include "garmin/render/tools/GarminKindNames.h"
#include "model/binary/Endian.h"
#include "model/text/Format.h"
#include "model/text/TextEncoding.h"
#include "platform/AtomicFile.h"
#include "platform/NativePath.h"

namespace {

// Indexed by the numeric value of GarminTypMode, so the order here has to follow that enumeration.
const wchar_t* const kModeNames[] = {L"default typ definitions", L"map-internal typ definitions",
                                     L"typ definitions from typ file"};

// A map set with its own styles, closed before the styles go.
struct LocalMap {
    // Declared ahead of map because members are destroyed in reverse order: the map holds a
    // pointer to these styles and has to go first.
    GarminTypStyleSet styles;
    GarminMap map;
    LocalMap() { map.SetStyleSet(&styles); }
    ~LocalMap() { map.Close(); }
};

// A map set that opens but holds no maps counts as a failure too. The message and the focus on the
// map path are set here, so callers just return the report.
bool OpenMap(LocalMap& local, const std::wstring& path, bool embeddedTyp, GarminReport& report)
{
    if (!local.map.Open(path, L"", embeddedTyp) || !local.map.HasMaps()) {
        report.text += L"Unable to open map, check map path.\n";
        report.focus = GarminReportFocus::MapPath;
        return false;
    }
    return true;
}

// A report opens with its title underlined and the map it reads.
void AppendHeading(std::wstring& out, std::wstring_view title, const std::wstring& mapPath)
{
    out.append(title);
    out += L'\n';
    out.append(title.size(), L'-');
    StrAppendFormat(out, L"\nmap path: \"%s\"\n\n", mapPath.c_str());
}

// Heading, then the map with its own styles.
bool StartReport(LocalMap& local, std::wstring_view title, const std::wstring& mapPath, GarminReport& report)
{
    AppendHeading(report.text, title, mapPath);
    return OpenMap(local, mapPath, true, report);
}

// Expects a map that OpenMap has opened. Without an embedded TYP it adds the message and closes
// the map, so the caller has nothing left to do but return.
bool NeedEmbeddedTyp(LocalMap& local, GarminReport& report)
{
    if (local.map.GetEmbeddedTypCount() > 0)
        return true;
    report.text += L"No typ file included in map.\n";
    local.map.Close();
    return false;
}

// The names come back sorted but with duplicates kept; ListBoxTiles relies on equal names being
// neighbours.
std::vector<std::string> TileNames(const GarminMap& map, GarminTileFilter* filter)
{
    std::vector<std::string> names;
    for (const auto& image : map.GetSubImages()) {
        // An image is passed over only when it has neither a TRE nor an RGN part; one of the two
        // is enough to be listed.
        if (!image->GetTre() && !image->HasSubFile(ImgSubFileType::Rgn))
            continue;
        if (filter && filter->Matches(image.get()))
            continue;
        names.push_back(image->GetNameText());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Here kind is 0 for points, 1 for polygons and 2 for lines, and selects both the general name and
// the style lookup. The digits are a minimum: with 2, code 0x6 prints as 0x06 and 0x10102 prints
// in full.
void AppendGroup(std::wstring& out, const GarminTypeCounts& counts, bool undefinedOnly, int kind, int digits,
                 const wchar_t* undefinedTitle, const wchar_t* coveredTitle, const GarminTyp& typ)
{
    StrAppendFormat(out, L"\n%s:\n", undefinedOnly ? undefinedTitle : coveredTitle);
    const int width = static_cast<int>(GarminKindNameMaxLength());
    if (!counts.empty()) {
        StrAppendFormat(out, L"%-*s %+*s %-*s", 8, L"<typ-id>", 8, L"<count>", width, L"<general name>");
        // The heading for user defined names appears only in the covered list, although a row in
        // either list shows the name when a style is found and has one.
        if (!undefinedOnly)
            out += L" <user defined name>";
        out += L"\n";
    }
    for (const auto& [code, count] : counts) {
        StrAppendFormat(out, L"%-*s", 8, StrFormat(L"0x%0*x:", digits, code).c_str());
        StrAppendFormat(out, L" %*lu", 8, static_cast<unsigned long>(count));
        StrAppendFormat(out, L" %-*s", width, GarminObjectKindName(kind, code).c_str());
        const GarminTypStyle* style = nullptr;
        if (kind == 0)
            style = typ.FindPointStyle(code, GarminTyp::kNoLevel);
        else if (kind == 1)
            style = typ.FindPolygonStyle(code, GarminTyp::kNoLevel);
        else
            style = typ.FindLineStyle(code, GarminTyp::kNoLevel);
        // A type can have a style without a name; its row then ends after the general name.
        if (style && !style->name.empty())
            StrAppendFormat(out, L" %s", style->name.c_str());
        out += L"\n";
    }
}

struct Extremes {
    double minLat = std::numeric_limits<double>::max(), minLon = std::numeric_limits<double>::max();
    // The bounds start inverted so that the first position replaces all four. The start has to be
    // lowest(), since min() is the smallest positive double and would beat every negative
    // coordinate.
    double maxLat = std::numeric_limits<double>::lowest(), maxLon = std::numeric_limits<double>::lowest();
    // Tells a subdivision without positions from one with real extremes; while it is false the
    // four bounds are just start values.
    bool any = false;
    void Add(const GarminLatLon& p)
    {
        minLat = std::min(minLat, p.latitude);
        maxLat = std::max(maxLat, p.latitude);
        minLon = std::min(minLon, p.longitude);
        maxLon = std::max(maxLon, p.longitude);
        any = true;
    }
};

// Works for any iterator with Begin, AtEnd, Next and a Current() whose Decode fills an array of
// positions. The buffer is the caller's, so that it can be reused from shape to shape, and must
// hold at least 1000 entries.
template <class Iterator>
void AddShapes(Extremes& x, const GarminSubImage* image, int level, uint32_t index,
               std::vector<GarminLatLon>& buffer)
{
    Iterator it;
    for (it.Begin(image, level, index); !it.AtEnd(); it.Next()) {
        // The count returned by Decode is capped at the capacity passed in, so the loop below
        // stays inside the buffer whatever it reports.
        const uint32_t count = std::min<uint32_t>(it.Current().Decode(buffer.data(), 1000), 1000);
        for (uint32_t k = 0; k < count; ++k)
            x.Add(buffer[k]);
    }
}

// Expresses how far content reaches past an edge as a share of the box's side: 0.01 degrees beyond
// a side of 0.5 gives +2%. A negative figure means the content ends short of the edge.
std::wstring Percent(double beyond, double side)
{
    // A box without height or width has no side to compare with, and the division would give
    // infinity or NaN.
    if (side == 0)
        return L"n/a";
    return StrFormat(L"%+3.0lf%%", beyond * 100 / side);
}

} // namespace

// Works on its own copy and swaps one character for one, so the length stays the same: a label
// "A/B" becomes "A_B" and cannot add a folder level to the path.
std::wstring SanitizeFileName(std::wstring text)
{
    for (wchar_t& c : text)
        if (std::wstring_view(L"<>:\"/\\|?*").find(c) != std::wstring_view::npos)
            c = L'_';
    return text;
}

// An empty result means the input parsed. Otherwise the text after the marker starts at the
// position the parser reported, so the user sees where reading stopped.
std::wstring ValidateBoxInput(const std::wstring& input)
{
    GarminBoxExpression box;
    size_t position = 0;
    if (box.Parse(input, &position))
        return L"";
    // When the parser ran through the whole input there is nothing left to quote, and a fixed
    // phrase takes its place.
    std::wstring rest = position < input.size() ? input.substr(position) : L"unexpected end";
    return L"Syntax error in boundary box:\n>>>" + rest;
}

// Counts the element types of a map and sets them against the styles chosen by mode: the set's
// defaults, the TYP inside the map, or a separate TYP file. The styles must be in place before the
// scan, as the analysis is built on them.
GarminReport ListElements(const std::wstring& mapPath, const std::wstring& typPath, GarminTypMode mode,
                          bool undefinedOnly, GarminScanProgress progress, void* data)
{
    GarminReport r;
    StrAppendFormat(
        r.text,
        L"List Map Elements\n-----------------\nmap path: \"%s\"\ntyp path: \"%s\"\ntyp mode: \"%s\"\n\n",
        mapPath.c_str(), typPath.c_str(), kModeNames[static_cast<int>(mode)]);
    LocalMap local;
    // The map's own TYP is asked for in Embedded mode only, so that the other modes are not judged
    // by it.
    if (!OpenMap(local, mapPath, mode == GarminTypMode::Embedded, r))
        return r;
    if (mode == GarminTypMode::Embedded && !NeedEmbeddedTyp(local, r))
        return r;
    if (mode == GarminTypMode::File) {
        GarminTypFile file;
        // The file is loaded into the same style set the map uses, so the scan and the name
        // lookups below see the same styles.
        if (!file.Open(NativePath(typPath)) || !local.styles.GetTyp().Load(file)) {
            r.text += L"Unable to open typ-file, check typ file path.\n";
            r.focus = GarminReportFocus::TypPath;
            local.map.Close();
            return r;
        }
    }
    GarminMapAnalysis analysis(local.map, local.styles.GetTyp());
    GarminTypeCounts points, polygons, lines;
    // A false return means the scan was cut short; the partial counts are dropped and the report
    // is marked as cancelled.
    if (!analysis.ScanElementTypes(&points, &polygons, &lines, undefinedOnly, progress, data)) {
        r.text += L"Processing aborted.";
        r.cancelled = true;
        return r;
    }
    const GarminTyp& typ = local.styles.GetTyp();
    // Point codes carry a subtype in the low byte and are padded to four digits, while polygon and
    // line codes are padded to two.
    AppendGroup(r.text, points, undefinedOnly, 0, 4, L"Undefined point types", L"Covered point types", typ);
    AppendGroup(r.text, polygons, undefinedOnly, 1, 2, L"Undefined polygon types", L"Covered polygon types",
                typ);
    AppendGroup(r.text, lines, undefinedOnly, 2, 2, L"Undefined line types", L"Covered line types", typ);
    return r;
}

GarminReport ListTiles(const std::wstring& mapPath)
{
    GarminReport r;
    LocalMap local;
    if (!StartReport(local, L"Tile list", mapPath, r))
        return r;
    for (const std::string& name : TileNames(local.map, nullptr))
        StrAppendFormat(r.text, L"%s\n", AnsiToWideString(name).c_str());
    return r;
}

// Lists the tile names twice: one per line with duplicates, then on a single line as .img file
// names without them.
GarminReport ListBoxTiles(const std::wstring& mapPath, const std::wstring& box)
{
    GarminReport r;
    AppendHeading(r.text, L"List Boundary Box Tiles", mapPath);
    // The box is echoed before the map is opened, so it also stands in a report that ends with a
    // map error.
    r.text += box + L"\n";
    LocalMap local;
    if (!OpenMap(local, mapPath, true, r))
        return r;
    GarminTileFilter filter;
    filter.SetText(box);
    std::vector<std::string> names = TileNames(local.map, &filter);
    for (const std::string& name : names)
        StrAppendFormat(r.text, L"%s\n", AnsiToWideString(name).c_str());
    if (!names.empty()) {
        r.text += L"\nInline (doublets removed):\n";
        // std::unique drops only equal neighbours, which is enough because TileNames has sorted
        // the list. This has to follow the full listing above, which shows the duplicates.
        names.erase(std::unique(names.begin(), names.end()), names.end());
        for (const std::string& name : names)
            StrAppendFormat(r.text, L"%s.img ", AnsiToWideString(name).c_str());
        r.text += L"\n";
    }
    return r;
}

// Compares the bounds stored for each subdivision with the extent of the points, lines and areas
// decoded from it, level by level.
GarminReport ListSubdivBoundaries(const std::wstring& mapPath)
{
    GarminReport r;
    LocalMap local;
    if (!StartReport(local, L"Subdiv boundaries", mapPath, r))
        return r;
    // One buffer serves all shapes of the report; its size must not fall below the 1000 positions
    // that AddShapes lets Decode write.
    std::vector<GarminLatLon> buffer(1000);
    for (const auto& image : local.map.GetSubImages()) {
        StrAppendFormat(r.text, L"%s:\n", AnsiToWideString(image->GetNameText()).c_str());
        const GarminTre* tre = image->GetTre();
        // An image without a TRE has no levels to walk and shows up by its name alone.
        if (!tre)
            continue;
        // Levels run from the first used one down to and including 0, so the index has to be
        // signed for the loop to end.
        for (int level = tre->GetFirstUsedLevel(); level >= 0; --level) {
            uint32_t n = image->GetSubdivisionCount(level);
            StrAppendFormat(r.text, L"  Level%u(Subdivs:%u)\n", static_cast<unsigned>(level), n);
            for (uint32_t i = 0; i < n; ++i) {
                // Fresh for each subdivision, so that no extremes carry over from the one before.
                Extremes x;
                GarminPointIterator p;
                for (p.Begin(image.get(), level, i); !p.AtEnd(); p.Next()) {
                    GarminLatLon pos;
                    if (p.Current().Decode(pos))
                        x.Add(pos);
                }
                // At most the first 1000 positions of each line and area count.
                AddShapes<GarminPolylineIterator>(x, image.get(), level, i, buffer);
                AddShapes<GarminPolygonIterator>(x, image.get(), level, i, buffer);
                double north = 0, east = 0, south = 0, west = 0;
                tre->GetSubdivisionBounds(level, i, north, east, south, west);
                StrAppendFormat(
                    r.text,
                    L"    Subdiv:%3u, Boundaries[n,w,s,e], Hdr:%07.4lf,%08.4lf,%07.4lf,%08.4lf, Content:", i,
                    north, west, south, east);
                if (!x.any) {
                    r.text += L"none\n";
                    continue;
                }
                // The order is n, w, s, e as in the heading, and each difference is taken so that
                // outward is positive. With north 50.0, south 49.5 and content up to 50.01, the
                // first figure is 0.01 * 100 / 0.5 = +2%.
                r.text += Percent(x.maxLat - north, north - south) + L"," +
                          Percent(west - x.minLon, east - west) + L"," +
                          Percent(south - x.minLat, north - south) + L"," +
                          Percent(x.maxLon - east, east - west) + L"\n";
            }
        }
    }
    return r;
}

// Writes the first embedded TYP of a map to a file, byte for byte. Further embedded TYPs are not
// extracted.
GarminReport ExtractTypFile(const std::wstring& mapPath, GarminTypMode mode,
                            const std::filesystem::path& output)
{
    GarminReport r;
    AppendHeading(r.text, L"Typ File Extraction", mapPath);
    LocalMap local;
    if (!OpenMap(local, mapPath, mode == GarminTypMode::Embedded, r) || !NeedEmbeddedTyp(local, r))
        return r;
    // Tested after the map, so a map that cannot be opened or has no TYP is reported ahead of a
    // missing output path.
    if (output.empty()) {
        r.text += L"Output file not selected.\n";
        return r;
    }
    const uint8_t* data = nullptr;
    uint32_t size = local.map.GetEmbeddedTyp(0, &data);
    std::wstring path = WidePath(output);
    // The null test has to come first, as the view is built from that pointer. The write happens
    // while the map is still open, and both failures share one message.
    if (!data || !WriteFileAtomically(output, std::string_view(reinterpret_cast<const char*>(data), size))) {
        StrAppendFormat(r.text, L"Unable to open output file\n%s\n", path.c_str());
        return r;
    }
    StrAppendFormat(r.text, L"Typ file has been extracted to\n%s\n", path.c_str());
    return r;
}

// Puts the 14-byte file header in front of a packed bitmap and writes both. It returns false
// without touching the file when the bitmap's header is too short or its sizes do not add up.
bool WriteBmpFile(const std::filesystem::path& path, const PackedDib& bitmap)
{
    constexpr uint32_t kFileHeaderSize = 14;
    const model::binary::ByteCursor dib(bitmap.data(), bitmap.size());
    uint32_t headerSize = 0, colours = 0;
    uint16_t bits = 0;
    // The offsets are those of BITMAPINFOHEADER: its size at 0, bits per pixel at 14 and colours
    // used at 32. Forty bytes is the length of that structure.
    if (!dib.U32(0, headerSize) || headerSize < 40 || !dib.U16(14, bits) || !dib.U32(32, colours))
        return false;
    // A colour count of 0 means a full palette up to 8 bits per pixel.
    if (colours == 0 && bits <= 8)
        colours = 1u << bits;
    // Pixels start behind both headers and the palette of 4 bytes per colour: an 8-bit image with
    // a full palette gives 14 + 40 + 1024 = 1078, a 1-bit image 14 + 40 + 8 = 62.
    const uint64_t pixels = uint64_t{kFileHeaderSize} + headerSize + 4ull * colours;
    const uint64_t fileSize = kFileHeaderSize + bitmap.size();
    // Rejects a palette that would reach past the end of the data, and a file whose length does
    // not fit the header's 4-byte size field.
    if (pixels > fileSize || fileSize > UINT32_MAX)
        return false;
    // The file holds the packed bitmap as it is: its image size field may be 0.
    std::string bytes = "BM";
    model::binary::AppendLe(bytes, fileSize, 4);
    model::binary::AppendLe(bytes, 0, 4); // two reserved words
    model::binary::AppendLe(bytes, pixels, 4);
    bytes.append(reinterpret_cast<const char*>(bitmap.data()), bitmap.size());
    return WriteFileAtomically(path, bytes);
}

namespace {

// Writes the day and then the night bitmap under the names `name` gives for a suffix.
template <class Name>
void WriteImages(const TypDefImage& day, const TypDefImage& night, Name name, unsigned& errors,
                 std::wstring& out)
{
    const std::pair<const TypDefImage*, const wchar_t*> images[] = {{&day, L"DAY"}, {&night, L"NGT"}};
    for (const auto& [image, suffix] : images) {
        // A missing day or night bitmap is normal and does not count as an error.
        if (image->bitmap.empty())
            continue;
        const std::filesystem::path path = name(*image, suffix);
        // A failed write is reported and counted, and the loop goes on with the next image.
        if (!WriteBmpFile(path, image->bitmap)) {
            StrAppendFormat(out, L"error: failed to write '%s'\n", WidePath(path).c_str());
            ++errors;
        }
    }
}

// One index: a line per definition, its images written. `parse` decodes a definition
// into day and night and says whether it could.
template <class Parse, class Name>
void ExtractKind(const GarminTypFile& file, GarminTypFile::Kind kind, const wchar_t* codeFormat, Parse parse,
                 Name name, unsigned& errors, std::wstring& out)
{
    TypIndexCursor cursor(file, kind);
    uint32_t code = 0;
    model::binary::ByteCursor definition;
    while (cursor.Next(code, definition)) {
        // A definition without a bitmap of its own must not show the previous one's.
        TypDefImage day, night;
        // The cursor has already moved on, so a definition that fails to parse costs one error and
        // the walk continues with the next record.
        if (!parse(definition, day, night)) {
            StrAppendFormat(out, codeFormat, code);
            out += L" parsing failed\n";
            ++errors;
            continue;
        }
        StrAppendFormat(out, codeFormat, code);
        // Shows which bitmaps were found, for instance D/- for a definition with a day bitmap
        // only.
        StrAppendFormat(out, L" %c/%c\n", day.bitmap.empty() ? L'-' : L'D',
                        night.bitmap.empty() ? L'-' : L'N');
        WriteImages(
            day, night,
            [&](const TypDefImage& image, const wchar_t* suffix) { return name(image, suffix, code); },
            errors, out);
    }
}

} // namespace

// Runs the same extraction over points, lines and polygons and appends one listing. The result
// counts definitions that failed to parse plus bitmaps that could not be written.
unsigned ExtractTypImages(const GarminTypFile& file, const std::filesystem::path& folder, std::wstring& out)
{
    // A style set of its own supplies the parser; it is used through a const reference, and the
    // parsed styles are tested for null but not added to it.
    GarminTypStyleSet styles;
    const GarminTyp& typ = styles.GetTyp();
    const uint16_t codePage = file.GetCodePage();
    unsigned errors = 0;
    auto in = [&folder](const std::wstring& name) { return folder / NativePath(name); };
    out += L"D..day bitmap present\nN..night bitmap present\n\nPoints:\n";
    ExtractKind(
        file, GarminTypFile::kPoints, L"0x%04x",
        [&](const model::binary::ByteCursor& def, TypDefImage& day, TypDefImage& night) {
            return typ.ParsePointDef(def, codePage, nullptr, &day, &night) != nullptr;
        },
        [&](const TypDefImage& image, const wchar_t* suffix, uint32_t code) {
            // Code, image properties and cleaned label go into the name to tell the files apart; a
            // day image of point 0x2a00 starts with POIDAY_2a00.
            return in(StrFormat(L"POI%s_%04x_FLG%02X_BPP%02X_CLR%02X_%s.bmp", suffix, code, image.colourKind,
                                image.bitsPerPixel, image.colourCount,
                                SanitizeFileName(image.label).c_str()));
        },
        errors, out);
    out += L"\nPolylines:\n";
    ExtractKind(
        file, GarminTypFile::kLines, L"0x%02x",
        [&](const model::binary::ByteCursor& def, TypDefImage& day, TypDefImage& night) {
            return typ.ParseLineDef(def, codePage, nullptr, &day, &night) != nullptr;
        },
        [&](const TypDefImage& image, const wchar_t* suffix, uint32_t code) {
            // The low two bits of the colour kind are printed as a number and bit 2 becomes a
            // letter: kind 6 gives CT02_O and kind 2 gives CT02_T.
            return in(StrFormat(L"PLN%s_%02x_CT%02X_%c_%s.bmp", suffix, code, image.colourKind & 3,
                                (image.colourKind & 4) ? L'O' : L'T', SanitizeFileName(image.label).c_str()));
        },
        errors, out);
    out += L"\nPolygons:\n";
    ExtractKind(
        file, GarminTypFile::kPolygons, L"0x%02x",
        [&](const model::binary::ByteCursor& def, TypDefImage& day, TypDefImage& night) {
            return typ.ParsePolygonDef(def, codePage, nullptr, &day, &night) != nullptr;
        },
        [&](const TypDefImage& image, const wchar_t* suffix, uint32_t code) {
            // The file name pads the code to four digits although the listing uses two: polygon
            // 0x4b is listed as 0x4b and saved under PGNDAY_004b.
            return in(StrFormat(L"PGN%s_%04x_CT%02X_%s.bmp", suffix, code, image.colourKind,
                                SanitizeFileName(image.label).c_str()));
        },
        errors, out);
    StrAppendFormat(out, L"\n%u errors.", errors);
    return errors;
}

namespace {

// The folder, asked for; false (the report says so) when the user cancels.
bool AskFolder(const ChooseFolder& choose, std::filesystem::path& folder, GarminReport& report)
{
    // A missing callback is treated like a cancelled dialog, as both leave the folder empty.
    folder = choose ? choose() : std::filesystem::path();
    if (folder.empty()) {
        report.text += L"Processing aborted.\n";
        report.cancelled = true;
        return false;
    }
    report.text += L"output path: \"" + WidePath(folder) + L"\"\n";
    return true;
}

} // namespace

// The map is opened and checked for a TYP before the folder is asked for, so the user is not
// prompted for an extraction that cannot start.
GarminReport ExtractEmbeddedTypImages(const std::wstring& mapPath, const ChooseFolder& choose)
{
    GarminReport r;
    LocalMap local;
    if (!StartReport(local, L"Extract Images from Embedded Typ", mapPath, r) || !NeedEmbeddedTyp(local, r))
        return r;
    std::filesystem::path folder;
    if (!AskFolder(choose, folder, r))
        return r;
    const uint8_t* data = nullptr;
    // Only the first embedded TYP is read. The map in local stays open until the function returns,
    // and so throughout the extraction that works on this data.
    const uint32_t size = local.map.GetEmbeddedTyp(0, &data);
    GarminTypFile file;
    if (!data || !file.Attach(data, size)) {
        r.text += L"Unable to open typ data.";
        return r;
    }
    // The error count is not needed here, since the extraction ends its text with it.
    ExtractTypImages(file, folder, r.text);
    return r;
}

// The counterpart for a TYP file on disk. An empty path ends the report before the folder is asked
// for, but the file itself is opened only after a folder has been chosen.
GarminReport ExtractTypFileImages(const std::wstring& typPath, const ChooseFolder& choose)
{
    GarminReport r;
    r.text = L"Extract Images from Typ File\n--------------------------------\n";
    if (typPath.empty()) {
        r.text += L"Error: typ file path must not be empty.\n";
        return r;
    }
    r.text += L"typ file path: \"" + typPath + L"\"\n";
    std::filesystem::path folder;
    if (!AskFolder(choose, folder, r))
        return r;
    GarminTypFile file;
    if (!file.Open(NativePath(typPath))) {
        r.text += L"Unable to open typ file.";
        return r;
    }
    ExtractTypImages(file, folder, r.text);
    return r;
}
