#include "resources/detail/LicenceTexts.h"

namespace resources::detail {

namespace {

// Word-wrapped by the dialog: one paragraph a line.
constexpr char kAgreement[] =
    "Lomvarendo - desktop GPS tour planner\r\n"
    "Copyright (C) 2026 the Lomvarendo developers\r\n"
    "\r\n"
    "This program is free software: you can redistribute it and/or modify it under the terms of the GNU "
    "General Public License as published by the Free Software Foundation, either version 3 of the License, "
    "or (at your option) any later version.\r\n"
    "\r\n"
    "This program is distributed in the hope that it will be useful, but WITHOUT ANY WARRANTY; without even "
    "the implied warranty of MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE. See the GNU General Public "
    "License for more details.\r\n"
    "\r\n"
    "You should have received a copy of the GNU General Public License along with this program (the file "
    "LICENSE of its sources). If not, see <https://www.gnu.org/licenses/>.\r\n"
    "\r\n"
    "Routes, distances, times and elevations computed by this program are estimates. Maps and elevation "
    "data may be out of date or wrong: check every route on the ground before you rely on it, and obey the "
    "rules and signs you find there.\r\n"
    "\r\n"
    "Choose OK to accept these terms and use the program, or Cancel to quit.\r\n";

// Shown as it stands, without wrapping.
constexpr char kLicensing[] =
    "Lomvarendo is licensed under the GNU General Public License, version 3 or later.\r\n"
    "It is built from the following libraries and data, under their own licences:\r\n"
    "\r\n"
    "Qt 6 (Core, Gui, Widgets, PrintSupport)\r\n"
    "  The Qt Company Ltd. and other contributors.\r\n"
    "  GNU Lesser General Public License, version 3.\r\n"
    "\r\n"
    "libcurl\r\n"
    "  Copyright \xC2\xA9 Daniel Stenberg and many contributors.\r\n"
    "  The curl licence (MIT/X derivative): use, copy, modify and distribute with\r\n"
    "  or without fee, provided the copyright notice and this permission notice\r\n"
    "  appear in all copies.\r\n"
    "\r\n"
    "FreeImage\r\n"
    "  The FreeImage project. Used under the GNU General Public License,\r\n"
    "  version 3 (one of the licences it is offered under, beside the FreeImage\r\n"
    "  Public License).\r\n"
    "\r\n"
    "zlib\r\n"
    "  Copyright \xC2\xA9 Jean-loup Gailly and Mark Adler. The zlib licence.\r\n"
    "\r\n"
    "Boost.Regex\r\n"
    "  Copyright \xC2\xA9 John Maddock. Boost Software License, version 1.0.\r\n"
    "\r\n"
    "PROJ and its data\r\n"
    "  Copyright \xC2\xA9 Frank Warmerdam, Even Rouault and the PROJ contributors.\r\n"
    "  MIT licence; the grids of proj-data under their own open licences.\r\n"
    "\r\n"
    "GeographicLib\r\n"
    "  Copyright \xC2\xA9 Charles Karney. MIT licence.\r\n"
    "\r\n"
    "ALGLIB (free edition)\r\n"
    "  Copyright \xC2\xA9 Sergey Bochkanov. GNU General Public License, version 2\r\n"
    "  or later.\r\n"
    "\r\n"
    "Discount\r\n"
    "  Copyright \xC2\xA9 David Loren Parsons. BSD-style licence (3 clauses).\r\n"
    "\r\n"
    "libusb\r\n"
    "  The libusb authors. GNU Lesser General Public License, version 2.1 or\r\n"
    "  later.\r\n"
    "\r\n"
    "libsodium\r\n"
    "  Copyright \xC2\xA9 Frank Denis. ISC licence.\r\n"
    "\r\n"
    "World outlines\r\n"
    "  Made with Natural Earth. Free vector and raster map data @\r\n"
    "  naturalearthdata.com. Public domain.\r\n"
    "\r\n"
    "Transliteration table\r\n"
    "  From Unidecode (Tomaz Solc, after Sean M. Burke's Text::Unidecode).\r\n"
    "  GNU General Public License, version 2 or later.\r\n"
    "\r\n"
    "The full texts of these licences come with each package of your system\r\n"
    "(on Debian under /usr/share/doc/<package>/copyright).\r\n";

} // namespace

// The view points into an array with static storage, so it stays valid as long as the program runs
// and the caller has nothing to free.
std::string_view AgreementText()
{
    // sizeof counts the closing null of the literal, and the 1 takes it off: "OK\r\n" would occupy
    // 5 bytes and give a length of 4. This holds only while kAgreement is an array; for a pointer,
    // sizeof would give the pointer's size.
    return {kAgreement, sizeof kAgreement - 1};
}

std::string_view LicensingText()
{
    // As in AgreementText, the closing null is left out of the view.
    return {kLicensing, sizeof kLicensing - 1};
}

} // namespace resources::detail
