// The program's built-in texts of type "Text", by id: 8-bit text in the ANSI code page
// (Windows-1252), lines ended by CR LF.
#pragma once

#include <string_view>

// The program's own version history: one entry per release, each starting with a line that
// holds only its date ("2026-12-14"), the newest first.
constexpr int kVersionHistoryText = 180;
// The help text of the coordinate formats: a title, a blank line, the placeholders "%H" to
// "%%" one a line (the placeholder, a tab, what it gives, with an example), a blank line.
constexpr int kLatLonFormatHelpText = 221;
// How routing works while a track is drawn, shown on the routing preference page.
constexpr int kRoutingHelpText = 244;
// The agreement shown before the first start: the program's licence notice.
constexpr int kAgreementText = 311;
// The licences of the libraries and data the program is built from.
constexpr int kLicensingText = 312;

// False when the program holds no text of that id.
bool FindTextResource(int id, std::string_view& text);
