// settings-dump INI: every stored field of the settings record after loading the file,
// one "key<TAB>value" line each. settings-save INI: writes the factory defaults to it.
#include <cstdio>
#include <memory>

#include "Lvtool.h"
#include "model/settings/IniFile.h"
#include "model/settings/Settings.h"
#include "model/text/TextEncoding.h"

namespace {

std::shared_ptr<IniFile> OpenIni(const std::string& path)
{
    auto ini = std::make_shared<IniFile>(path);
    SetActiveProfileStore(ini);
    return ini;
}

int Dump(const lvtool::Args& args)
{
    if (args.size() != 1)
        return lvtool::Usage("settings-dump INI");
    auto ini = OpenIni(args[0]);
    if (ini->FoundEncoding() == IniFile::Encoding::Unreadable)
        return lvtool::Fail("cannot read " + args[0]);
    Settings settings;
    settings.Load();
    for (const auto& [key, value] : DumpSettings(settings))
        std::printf("%s\t%s\n", WideToUtf8(key).c_str(), WideToUtf8(value).c_str());
    return 0;
}

int Save(const lvtool::Args& args)
{
    if (args.size() != 1)
        return lvtool::Usage("settings-save INI");
    auto ini = OpenIni(args[0]);
    Settings().Save();
    if (!ini->Flush())
        return lvtool::Fail("cannot write " + args[0]);
    return 0;
}

} // namespace

LV_TOOL_COMMAND("settings-dump", "settings-dump INI", Dump);
LV_TOOL_COMMAND("settings-save", "settings-save INI", Save);
