// The file dialog's filter text: pairs of description and patterns, each ended by "|",
// the patterns separated by ";", an empty description ending the list
// ("GPS Exchange Format (*.gpx)|*.gpx|All Files (*.*)|*.*||").
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The extension that each pair's first pattern names, without the point: "gpx" for
// "*.gpx", "tar.gz" for "*.tar.gz"; empty where that pattern names none ("*.*", "*",
// "*.gp?", "track*"). One entry per pair, in order.
std::vector<std::wstring> FilterExtensions(std::wstring_view filter);
