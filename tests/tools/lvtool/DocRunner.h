// What a scripted document run (`lvtool doc`, `lvtool prefs`) reads from its command line.
#pragma once

#include <fstream>
#include <istream>
#include <memory>
#include <string>

#include "Lvtool.h"
#include "model/settings/IniFile.h"

namespace lvtool {

struct ScriptRun {
    std::string ini;                // empty without --ini
    std::shared_ptr<IniFile> store; // the settings file, loaded; null without --ini
    std::ifstream file;
    std::istream* in = nullptr; // the script: file, or standard input for "-"
    bool flag = false;          // the lone flag was given; nothing was opened
};

// Reads `[--ini FILE] SCRIPT|-` (and, when flag is not null, that flag, which ends the
// reading), then opens the script and loads the settings file. Returns 0 when the run may
// start or the flag was seen; otherwise the exit status, with the usage or the failure
// printed.
int OpenScriptRun(const Args& args, const char* usage, const char* flag, ScriptRun& run);

} // namespace lvtool
