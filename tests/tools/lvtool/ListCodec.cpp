// The separated list text codec.
//   list-write s:TEXT|i:N ...   the list text of the items, in order
//   list-read TEXT              one item a line; "end" after the last, "unterminated" when
//                               text is left that no separator ends
#include <charconv>
#include <cstdio>

#include "Lvtool.h"
#include "model/text/SeparatedList.h"
#include "model/text/TextEncoding.h"

namespace lvtool {
namespace {

const char kWriteUsage[] = "list-write s:TEXT|i:N ...";
const char kReadUsage[] = "list-read TEXT";

int ListWrite(const Args& args)
{
    std::wstring list;
    for (const std::string& arg : args) {
        if (arg.rfind("s:", 0) == 0) {
            AppendListItem(list, Utf8ToWide(arg.substr(2)));
            continue;
        }
        int value = 0;
        const char* begin = arg.data() + 2;
        const char* end = arg.data() + arg.size();
        auto [ptr, ec] = std::from_chars(begin, end, value);
        if (arg.rfind("i:", 0) != 0 || ec != std::errc() || ptr != end)
            return Usage(kWriteUsage);
        AppendListInt(list, value);
    }
    std::printf("%s\n", WideToUtf8(list).c_str());
    return 0;
}

int ListRead(const Args& args)
{
    if (args.size() != 1)
        return Usage(kReadUsage);
    const std::wstring text = Utf8ToWide(args[0]);
    const wchar_t* pos = text.data();
    const wchar_t* end = pos + text.size();
    std::wstring item;
    while (pos < end) {
        if (!ReadListItem(item, pos, end)) {
            std::printf("unterminated\n");
            return 0;
        }
        std::string line;
        AppendEscaped(line, WideToUtf8(item));
        std::printf("%s\n", line.c_str());
    }
    std::printf("end\n");
    return 0;
}

} // namespace
} // namespace lvtool

LV_TOOL_COMMAND("list-write", lvtool::kWriteUsage, lvtool::ListWrite);
LV_TOOL_COMMAND("list-read", lvtool::kReadUsage, lvtool::ListRead);
