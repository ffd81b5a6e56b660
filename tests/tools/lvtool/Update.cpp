// The program's self-updater, run against any program file:
//   update version|news|get|install --base URL --program PATH [OPTIONS]
// version: "1" or "0" (read or not), the packed remote version and its text;
// news:    "1" or "0" (news or none), then the news of the remote history (25 lines at most);
// get:     Download, then Install on the same object as the document runs them;
// install: Install alone (a "%s.update" this object did not verify is refused).
// get and install print the result code and its text. OPTIONS: --cacert FILE (a CA bundle
// in place of the system's), --pubkey HEX (the publisher key, 64 hex digits, in place of the
// built-in one), --cancel-at BYTES (the progress callback cancels once that many arrived),
// --stall S, --limit BYTES (the largest program file).
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>

#include "Lvtool.h"
#include "model/text/TextEncoding.h"
#include "model/text/VersionInfo.h"
#include "online/Update.h"

namespace lvtool {
namespace {

const char kUsage[] =
    "update version|news|get|install --base URL --program PATH [--cacert FILE] [--pubkey HEX] "
    "[--cancel-at BYTES] [--stall S] [--limit BYTES]";

bool ParseNumber(const std::string& text, uint64_t& value)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

bool ParseKey(const std::string& hex, UpdatePublicKey& key)
{
    if (hex.size() != key.size() * 2)
        return false;
    for (size_t i = 0; i < key.size(); ++i) {
        auto [ptr, ec] = std::from_chars(hex.data() + 2 * i, hex.data() + 2 * i + 2, key[i], 16);
        if (ec != std::errc() || ptr != hex.data() + 2 * i + 2)
            return false;
    }
    return true;
}

bool CancelAt(uint32_t received, uint32_t, void* data)
{
    return received < *static_cast<const uint64_t*>(data);
}

void PrintResult(int code)
{
    std::printf("%d\t%s\n", code, WideToUtf8(Update::UpdateResultText(code)).c_str());
}

int Run(const Args& args)
{
    if (args.empty())
        return Usage(kUsage);
    std::string base, program, caFile;
    UpdatePublicKey key{};
    bool keyGiven = false;
    uint64_t cancelAt = UINT64_MAX, stall = 0, limit = 0;
    for (size_t i = 1; i < args.size(); i += 2) {
        if (i + 1 >= args.size())
            return Fail("missing value after " + args[i]);
        const std::string& name = args[i];
        const std::string& value = args[i + 1];
        if (name == "--base") {
            base = value;
        } else if (name == "--program") {
            program = value;
        } else if (name == "--cacert") {
            caFile = value;
        } else if (name == "--pubkey" && ParseKey(value, key)) {
            keyGiven = true;
        } else if (name == "--cancel-at" && ParseNumber(value, cancelAt)) {
        } else if (name == "--stall" && ParseNumber(value, stall) && stall > 0) {
        } else if (name == "--limit" && ParseNumber(value, limit)) {
        } else {
            return Fail("bad option " + name);
        }
    }
    if (base.empty() || program.empty())
        return Usage(kUsage);

    Update update(Utf8ToWide(base), lvtool::PathArg(program), {}, {}, {});
    update.SetCaFile(caFile);
    if (keyGiven)
        update.SetPublicKey(key);
    if (stall != 0)
        update.SetStallSeconds(static_cast<long>(stall));
    if (limit != 0)
        update.SetMaxProgramBytes(limit);

    const std::string& verb = args[0];
    if (verb == "version") {
        uint32_t version = 0;
        const bool read = update.GetRemoteVersion(10, &version, nullptr);
        std::printf("%d\t%u\t%s\n", read ? 1 : 0, version, WideToUtf8(FormatVersion(version)).c_str());
    } else if (verb == "news") {
        std::wstring history, news;
        update.GetRemoteVersion(10, nullptr, &history);
        const bool any = update.FormatHistory(news, history, 25);
        std::printf("%d\n%s\n", any ? 1 : 0, WideToUtf8(news).c_str());
    } else if (verb == "get") {
        const int code = update.Download(&CancelAt, &cancelAt);
        PrintResult(code == IUpdater::kDone ? update.Install() : code);
    } else if (verb == "install") {
        PrintResult(update.Install());
    } else {
        return Usage(kUsage);
    }
    return 0;
}

} // namespace
} // namespace lvtool

LV_TOOL_COMMAND("update", lvtool::kUsage, lvtool::Run);
