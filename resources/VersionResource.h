// The program's version resource: what the program's file says about itself. Generated
// from the project's version in CMake and the date the build was configured.
#pragma once

#include <string_view>

struct VersionResource {
    std::wstring_view internalName;   // the program's name
    std::wstring_view productVersion; // "major.minor.build, year-month-day"
    std::wstring_view legalCopyright;
    std::wstring_view originalFilename; // the file name of the executable
};

// False when the program carries no version resource.
bool FindVersionResource(VersionResource& resource);
