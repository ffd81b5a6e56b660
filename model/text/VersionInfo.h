// The program's name, its version from the version resource, its built-in version history,
// and what it knows of the environment it runs in.
#pragma once

#include <cstdint>
#include <string>

// "Lomvarendo".
const std::wstring& GetAppName();

// Reads the version resource. `description` is the program's name, a blank and the product
// version ("Lomvarendo 0.1.0, 2026-12-14"), or the application name alone when there is no
// resource. The packed version is major << 24 | minor << 16 | build and the packed date
// year << 16 | month << 8 | day; both stay 0 when the product version does not read. The
// outputs that are null are not asked for.
void ReadVersionInfo(std::wstring& description, uint32_t* version = nullptr, uint32_t* buildDate = nullptr,
                     std::wstring* legal = nullptr, std::wstring* fileName = nullptr);

// "major.minor.build" of a packed version.
std::wstring FormatVersion(uint32_t version);

// The application name, "/" and the version ("Lomvarendo/0.1.0"); the name alone when there
// is no version. Built once.
const std::wstring& GetAppNameVersion();

// The built-in version history, empty when missing.
std::wstring LoadVersionHistoryText();

// A native build never runs inside a Windows emulation layer.
bool IsRunningOnWine();
