// The ini reader of the settings file: every section and key it reports reads back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "model/settings/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    IniFile ini(lvfuzz::ScratchFile(data, size, ".ini"));
    size_t lines = 0;
    for (const std::wstring& section : ini.GetSectionNames()) {
        for (const std::wstring& line : ini.GetSection(section)) {
            ++lines;
            const std::wstring key = line.substr(0, line.find(L'='));
            if (!ini.GetValue(section, key))
                return lvfuzz::Check(1, "IniFile::GetValue");
        }
    }
    return lvfuzz::Check(lines > size ? 1 : 0, "IniFile::GetSection");
}
