// The text reports of the map analysis window: the element lists, the tile lists, the
// subdivision bounds and the extraction of an embedded TYP file. Each opens its own map
// set for the duration of the report; the map view's is not touched. Every failure is a
// line of the report.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "garmin/img/GarminTypFile.h"
#include "garmin/render/GarminPens.h"
#include "garmin/render/TypIndexCursor.h"
#include "garmin/render/tools/GarminMapAnalysis.h"
#include "model/binary/ByteCursor.h"

// Where the window should put the focus after a report.
enum class GarminReportFocus { None, MapPath, TypPath };

// TYP modes: built-in styles, the styles inside the map, a TYP file.
enum class GarminTypMode : int { Defaults = 0, Embedded = 1, File = 2 };

struct GarminReport {
    std::wstring text;
    GarminReportFocus focus = GarminReportFocus::None;
    bool cancelled = false;
};

GarminReport ListElements(const std::wstring& mapPath, const std::wstring& typPath, GarminTypMode mode,
                          bool undefinedOnly, GarminScanProgress progress = nullptr, void* data = nullptr);
GarminReport ListTiles(const std::wstring& mapPath);
// `box` is the accepted box text; see ValidateBoxInput.
GarminReport ListBoxTiles(const std::wstring& mapPath, const std::wstring& box);
GarminReport ListSubdivBoundaries(const std::wstring& mapPath);
// The first embedded TYP sub-file, written whole to `output` or not at all.
GarminReport ExtractTypFile(const std::wstring& mapPath, GarminTypMode mode,
                            const std::filesystem::path& output);

// Asks for the folder the images go to; an empty path cancels.
using ChooseFolder = std::function<std::filesystem::path()>;
// The bitmaps of the first embedded TYP sub-file, or of a TYP file, as BMP files in the
// chosen folder; `folder` is asked only once the styles are there.
GarminReport ExtractEmbeddedTypImages(const std::wstring& mapPath, const ChooseFolder& folder);
GarminReport ExtractTypFileImages(const std::wstring& typPath, const ChooseFolder& folder);
// Appends a line per definition and per written file to `out`; returns the error count.
unsigned ExtractTypImages(const GarminTypFile& file, const std::filesystem::path& folder, std::wstring& out);

// A 40-byte-header packed bitmap behind a 14-byte file header, written whole or not at all.
bool WriteBmpFile(const std::filesystem::path& path, const PackedDib& bitmap);

// Empty when the box text parses; else the warning ("Syntax error in boundary box:\n>>>"
// and the rest of the text from the error, or "unexpected end").
std::wstring ValidateBoxInput(const std::wstring& input);
// Every character a file name cannot hold becomes "_".
std::wstring SanitizeFileName(std::wstring text);
