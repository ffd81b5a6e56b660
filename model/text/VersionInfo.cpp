/*
 * Turns the version resource into a description, packed numbers and copied strings, and derives
 * the name-and-version text from them. ReadVersionInfo resets its outputs, then fills those that
 * were asked for if a resource is found. GetAppNameVersion calls it once and formats the packed
 * version through FormatVersion, with the application name as the fallback in both.
 */
#include "model/text/VersionInfo.h"

#include "LvVersion.h"
#include "model/text/Format.h"
#include "model/text/NumberScan.h"
#include "model/text/TextEncoding.h"
#include "resources/TextResources.h"
#include "resources/VersionResource.h"

namespace {

// "%i.%i.%i, %u-%u-%u": every number read, each literal matched.
bool ReadProductVersion(std::wstring_view text, int64_t (&numbers)[6])
{
    static constexpr std::wstring_view kSeparators[] = {L".", L".", L",", L"-", L"-"};
    size_t pos = 0;
    for (int i = 0; i < 6; ++i) {
        if (!ScanInteger(text, pos, 10, numbers[i]))
            return false;
        if (i < 5) {
            if (text.substr(pos, kSeparators[i].size()) != kSeparators[i])
                return false;
            pos += kSeparators[i].size();
        }
    }
    return true;
}

} // namespace

const std::wstring& GetAppName()
{
    static const std::wstring name = L"" LV_APP_NAME;
    return name;
}

void ReadVersionInfo(std::wstring& description, uint32_t* version, uint32_t* buildDate, std::wstring* legal,
                     std::wstring* fileName)
{
    // Clearing first gives the caller defined values even when there is no resource or its version
    // does not read.
    description.clear();
    if (version)
        *version = 0;
    if (buildDate)
        *buildDate = 0;
    if (legal)
        legal->clear();
    if (fileName)
        fileName->clear();

    VersionResource resource;
    if (FindVersionResource(resource)) {
        description = resource.internalName;
        if (!description.empty() && !resource.productVersion.empty()) {
            description += L' ';
            description += resource.productVersion;
        }
        int64_t n[6];
        if ((version || buildDate) && ReadProductVersion(resource.productVersion, n)) {
            // The fields are masked to 8, 8 and 16 bits, so an oversized number cannot spill into
            // its neighbour. Version 1.2.3 packs to 0x01020003, and packed versions compare in
            // release order as plain integers while the parts fit.
            if (version)
                *version = static_cast<uint32_t>((n[0] & 0xFF) << 24 | (n[1] & 0xFF) << 16 | (n[2] & 0xFFFF));
            if (buildDate)
                *buildDate =
                    static_cast<uint32_t>((n[3] & 0xFFFF) << 16 | (n[4] & 0xFF) << 8 | (n[5] & 0xFF));
        }
        if (legal)
            *legal = resource.legalCopyright;
        if (fileName)
            *fileName = resource.originalFilename;
    }
    // This covers a missing resource and also one whose internal name is empty; in the latter case
    // the version is left out as well.
    if (description.empty())
        description = GetAppName();
}

std::wstring FormatVersion(uint32_t version)
{
    // Undoes the packing above: 0x01020003 gives "1.2.3".
    return StrFormat(L"%u.%u.%u", version >> 24, (version >> 16) & 0xFF, version & 0xFFFF);
}

const std::wstring& GetAppNameVersion()
{
    static const std::wstring text = [] {
        std::wstring description;
        uint32_t version = 0;
        ReadVersionInfo(description, &version);
        // A packed version of 0 means that none was read, so 0.0.0 also yields the name alone.
        return version ? GetAppName() + L'/' + FormatVersion(version) : GetAppName();
    }();
    return text;
}

std::wstring LoadVersionHistoryText()
{
    std::string_view text;
    if (!FindTextResource(kVersionHistoryText, text))
        return {};
    return AnsiToWideString(text);
}

bool IsRunningOnWine()
{
    return false;
}
