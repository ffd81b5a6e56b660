// The text reports of the map analysis window: the element lists, the tile lists, the
// subdivision bounds and the extraction of an embedded TYP file. Each opens its own map
// set for the duration of the report; the map view's is not touched. Every failure is a
// line of the report.
#pragma once

#include <filesystem>
#include <string>

#include "garmin/render/tools/GarminMapAnalysis.h"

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

// Empty when the box text parses; else the warning ("Syntax error in boundary box:\n>>>"
// and the rest of the text from the error, or "unexpected end").
std::wstring ValidateBoxInput(const std::wstring& input);
// Every character a file name cannot hold becomes "_".
std::wstring SanitizeFileName(std::wstring text);
