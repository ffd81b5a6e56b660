// Common helpers: the folder walk, duration texts and local dates and times.
#include <fnmatch.h>

#include <cstdio>
#include <list>
#include <string>

#include "Lvtool.h"
#include "model/FileSearch.h"
#include "model/text/Format.h"
#include "model/text/NumberTexts.h"
#include "model/text/TextEncoding.h"
#include "model/text/TimeTexts.h"

namespace {

void PrintLine(const std::wstring& text)
{
    std::printf("%s\n", WideToUtf8(text).c_str());
}

// Every file below DIR whose name matches PATTERN (as find -name matches it), one path a
// line, in the order the walk meets them.
int Find(const lvtool::Args& args)
{
    if (args.size() != 2)
        return lvtool::Usage("find DIR PATTERN");
    std::list<std::wstring> paths;
    FindFilesRecursive(lvtool::PathArg(args[0]), paths);
    for (const std::wstring& path : paths) {
        std::string narrow = WideToUtf8(path);
        std::string name = narrow.substr(narrow.rfind('/') + 1);
        if (fnmatch(args[1].c_str(), name.c_str(), 0) == 0)
            std::printf("%s\n", narrow.c_str());
    }
    return 0;
}

// SECONDS as a number: its duration text with DECIMALS decimals. SECONDS as "h:mm:ss[.f]":
// the seconds it reads as.
int Duration(const lvtool::Args& args)
{
    if (args.size() != 2)
        return lvtool::Usage("duration SECONDS DECIMALS");
    std::wstring text = Utf8ToWide(args[0]);
    double seconds, decimals;
    if (!ParseDouble(Utf8ToWide(args[1]), decimals))
        return lvtool::Fail("DECIMALS is not a number: " + args[1]);
    if (ParseDouble(text, seconds)) {
        PrintLine(FormatDurationString(seconds, static_cast<int>(decimals)));
        return 0;
    }
    if (ParseDuration(text, seconds)) {
        PrintLine(StrFormat(L"%.*f", static_cast<int>(decimals), seconds));
        return 0;
    }
    return lvtool::Fail("not a duration: " + args[0]);
}

// Per argument, one line: for "yyyy-mm-dd h:mm:ss" in local time the time value and the
// text it formats back to; for "@SECONDS" the local text of that time value; "invalid"
// (and a message on standard error) when the helpers refuse it.
int DateTime(const lvtool::Args& args)
{
    if (args.empty())
        return lvtool::Usage("datetime TEXT|@SECONDS...");
    int status = 0;
    for (const std::string& arg : args) {
        std::wstring line;
        if (!arg.empty() && arg[0] == '@') {
            double value;
            if (ParseDouble(Utf8ToWide(arg.substr(1)), value))
                line = FormatDateTimeString(static_cast<int64_t>(value));
        } else {
            int64_t time;
            if (ParseDateTime(Utf8ToWide(arg), time))
                line =
                    StrFormat(L"%lld\t%s", static_cast<long long>(time), FormatDateTimeString(time).c_str());
        }
        if (line.empty()) {
            status = lvtool::Fail("not a local date and time: " + arg);
            line = L"invalid";
        }
        PrintLine(line);
    }
    return status;
}

} // namespace

LV_TOOL_COMMAND("find", "find DIR PATTERN", Find);
LV_TOOL_COMMAND("duration", "duration SECONDS DECIMALS", Duration);
LV_TOOL_COMMAND("datetime", "datetime TEXT|@SECONDS...", DateTime);
