// TYP files compiled by mkgmap from texts that tests/peers/typ_text.py generates from a
// seed (icons, line and area patterns, labels, a draw order with extended types), with the
// styles a reader of the same text expects. Each is compiled once and kept in the build
// tree beside the compiled maps (build/debug/tests/garmin-fixtures), where scripts/fuzz
// finds them as seeds.
#pragma once

#include <filesystem>
#include <string>

namespace lvtest {

struct TypFixture {
    std::filesystem::path typ;      // the compiled file
    std::filesystem::path expected; // typ_text.py's expected styles, one a line (TSV)
    std::string error;              // set when it could not be made
};

// Compiles on first use (or finds the earlier result); error is set on failure. Needs
// mkgmap and python3.
TypFixture GetTypFixture(int seed);

} // namespace lvtest
