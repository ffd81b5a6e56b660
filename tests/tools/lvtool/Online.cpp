// Web requests through the HTTP base, and the elevation sources:
//   http-get URL [OPTIONS]         CODE STATUS BYTES MS: the libcurl code of the request,
//                                  the HTTP status, the bytes received, the milliseconds
//   elev KIND [OPTIONS] LAT,LON…   LAT LON VALUE per position, VALUE "none" without one
//   elev-avail KIND [OPTIONS]      KIND NAME 0|1 as the source's availability test says
// OPTIONS: --timeout S, --proxy HOST, --proxy-user U, --proxy-pass P, --cacert FILE (a CA
// bundle in place of the system's; the program itself has no such setting); http-get also
// --retry-429, --interval MS, --limit BYTES, --stall S; elev also --srtm1 DIR, --srtm3 DIR,
// --top50 DIR, --base URL (the web service's address), --user U (the GeoNames account).
// The proxy password is never printed.
//
// `lvtool doc` verb:
//   online-sources [--base KIND=URL]… [--cacert FILE]
//                  the document's sources come from the program's own factory, with the
//                  settings the script "set"s (ElevSrtm3Local, RegEntrySrtm3Path …)
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "DocTool.h"
#include "ItemFile.h"
#include "Lvtool.h"
#include "model/settings/Settings.h"
#include "model/text/TextEncoding.h"
#include "online/ElevServerFactory.h"
#include "online/GeoServerBase.h"
#include "raster/top50/Top50dgm.h"

namespace lvtool {
namespace {

struct OnlineOptions {
    int timeout = GeoServerBase::kDefaultTimeoutSecs;
    bool timeoutGiven = false;
    std::string proxy, proxyUser, proxyPass;
    bool hasProxyUser = false;
    std::string caFile;
    bool retry429 = false;
    unsigned interval = 0;
    std::size_t limit = HttpReply::kTextLimit;
    long stall = GeoServerBase::kStallSecs;
    std::string srtm1, srtm3, top50, base, user;
    std::vector<std::string> rest; // the words that are no option
};

bool ParseLong(const std::string& text, long& value)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && value >= 0;
}

// Reads the options among `args` from `first` on; false with a message on a bad one.
bool ParseOptions(const Args& args, std::size_t first, bool forElevation, OnlineOptions& options,
                  std::string& error)
{
    for (std::size_t i = first; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) != 0) {
            options.rest.push_back(arg);
            continue;
        }
        if (arg == "--retry-429" && !forElevation) {
            options.retry429 = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            error = "missing value after " + arg;
            return false;
        }
        const std::string& value = args[++i];
        long number = 0;
        const bool isNumber = ParseLong(value, number);
        if (arg == "--timeout" && isNumber) {
            options.timeout = static_cast<int>(number);
            options.timeoutGiven = true;
        } else if (arg == "--proxy") {
            options.proxy = value;
        } else if (arg == "--proxy-user") {
            options.proxyUser = value;
            options.hasProxyUser = true;
        } else if (arg == "--proxy-pass") {
            options.proxyPass = value;
        } else if (arg == "--cacert") {
            options.caFile = value;
        } else if (!forElevation && arg == "--interval" && isNumber) {
            options.interval = static_cast<unsigned>(number);
        } else if (!forElevation && arg == "--limit" && isNumber) {
            options.limit = static_cast<std::size_t>(number);
        } else if (!forElevation && arg == "--stall" && isNumber) {
            options.stall = number;
        } else if (forElevation && arg == "--srtm1") {
            options.srtm1 = value;
        } else if (forElevation && arg == "--srtm3") {
            options.srtm3 = value;
        } else if (forElevation && arg == "--top50") {
            options.top50 = value;
        } else if (forElevation && arg == "--base") {
            options.base = value;
        } else if (forElevation && arg == "--user") {
            options.user = value;
        } else {
            // The value is not repeated: it may be the password.
            error = "bad option " + arg;
            return false;
        }
    }
    return true;
}

class Client : public GeoServerBase {
public:
    std::wstring GetDisplayName() const override { return L"lvtool"; }
};

std::string Number(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

const char kHttpGetUsage[] = "http-get URL [--timeout S] [--proxy HOST] [--proxy-user U] [--proxy-pass P] "
                             "[--cacert FILE] [--retry-429] [--interval MS] [--limit BYTES] [--stall S]";

int HttpGet(const Args& args)
{
    OnlineOptions options;
    std::string error;
    if (!ParseOptions(args, 0, false, options, error))
        return Fail(error);
    if (options.rest.size() != 1)
        return Usage(kHttpGetUsage);
    Client client;
    client.SetTimeout(options.timeout);
    if (!options.proxy.empty()) {
        const std::wstring host = Utf8ToWide(options.proxy);
        const std::wstring user = Utf8ToWide(options.proxyUser);
        const std::wstring pass = Utf8ToWide(options.proxyPass);
        client.SetProxy(host.c_str(), options.hasProxyUser ? user.c_str() : nullptr, pass.c_str());
    }
    client.SetCaFile(options.caFile);
    client.SetRetryOn429(options.retry429);
    client.SetMinInterval(options.interval);
    client.SetStallSeconds(options.stall);

    HttpReply reply(options.limit);
    CurlHandle handle(curl_easy_init());
    if (!handle)
        return Fail("no libcurl handle");
    const auto start = std::chrono::steady_clock::now();
    CURLcode code = client.SetupRequest(handle.get(), options.rest[0], client.GetTimeout(), reply);
    if (code == CURLE_OK)
        code = client.Perform(handle.get());
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    long status = 0;
    curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status);
    std::printf("%d\t%ld\t%zu\t%lld\n", static_cast<int>(code), status, reply.GetBytes().size(),
                static_cast<long long>(ms));
    return 0;
}

const char kElevUsage[] = "elev KIND [--srtm1 DIR] [--srtm3 DIR] [--top50 DIR] [--base URL] [--user U] "
                          "[--timeout S] [--proxy HOST] [--proxy-user U] [--proxy-pass P] [--cacert FILE] "
                          "LAT,LON...";
const char kElevAvailUsage[] = "elev-avail KIND [options of elev]";

// The source of the kind the first word names, made as the program makes it.
struct ElevSession {
    std::unique_ptr<Top50dgm> top50;
    std::unique_ptr<GeoElevServer> source;
    int kind = -1;
};

bool MakeSource(const OnlineOptions& options, ElevSession& session, std::string& error)
{
    long kind = -1;
    if (options.rest.empty() || !ParseLong(options.rest[0], kind) || kind >= kElevSourceCount) {
        error = "KIND is 0 to 7";
        return false;
    }
    session.kind = static_cast<int>(kind);
    ElevServerOptions elev;
    if (!options.top50.empty()) {
        session.top50 = std::make_unique<Top50dgm>();
        session.top50->LoadFolder(lvtool::PathArg(options.top50), 4);
    }
    elev.top50 = [&session] { return session.top50.get(); };
    elev.srtm1Path = lvtool::PathArg(options.srtm1);
    elev.srtm3Path = lvtool::PathArg(options.srtm3);
    // What the program passes without settings of the user's own.
    const Settings defaults;
    elev.geonamesUser = options.user.empty() ? defaults.GetElevGeonamesUsername() : Utf8ToWide(options.user);
    elev.timeoutSecs = options.timeoutGiven ? options.timeout : defaults.m_ElevTimeoutSecs;
    elev.proxyHost = Utf8ToWide(options.proxy);
    elev.proxyUser = Utf8ToWide(options.proxyUser);
    elev.proxyPass = Utf8ToWide(options.proxyPass);
    ElevServerFactory factory;
    factory.SetCaFile(options.caFile);
    if (!options.base.empty())
        factory.SetBaseUrl(static_cast<ElevationSourceKind>(kind), options.base);
    session.source = factory.CreateElevServer(static_cast<ElevationSourceKind>(kind), elev);
    if (!session.source) {
        error = "kind " + std::to_string(kind) + " makes no source here";
        return false;
    }
    return true;
}

// Reads the options and makes the source, with between minWords and maxWords words left
// (KIND first). -1 when it is made, else the exit status.
int OpenSource(const Args& args, size_t minWords, size_t maxWords, const char* usage, OnlineOptions& options,
               ElevSession& session)
{
    std::string error;
    if (!ParseOptions(args, 0, true, options, error))
        return Fail(error);
    if (options.rest.size() < minWords || options.rest.size() > maxWords)
        return Usage(usage);
    if (!MakeSource(options, session, error))
        return Fail(error);
    return -1;
}

int Elev(const Args& args)
{
    OnlineOptions options;
    ElevSession session;
    if (const int status = OpenSource(args, 2, SIZE_MAX, kElevUsage, options, session); status >= 0)
        return status;
    for (std::size_t i = 1; i < options.rest.size(); ++i) {
        const std::string& text = options.rest[i];
        const std::size_t comma = text.find(',');
        double latitude = 0, longitude = 0;
        if (comma == std::string::npos || !ParseNumber(std::string_view(text).substr(0, comma), latitude) ||
            !ParseNumber(std::string_view(text).substr(comma + 1), longitude))
            return Fail("bad position " + text);
        double elevation = 0;
        const bool found = session.source->GetElevation(elevation, latitude, longitude);
        std::printf("%s\t%s\t%s\n", text.substr(0, comma).c_str(), text.substr(comma + 1).c_str(),
                    found ? Number(elevation).c_str() : "none");
    }
    return 0;
}

int ElevAvail(const Args& args)
{
    OnlineOptions options;
    ElevSession session;
    if (const int status = OpenSource(args, 1, 1, kElevAvailUsage, options, session); status >= 0)
        return status;
    std::printf("%d\t%s\t%d\n", session.kind, WideToUtf8(session.source->GetName()).c_str(),
                session.source->IsAvailable() ? 1 : 0);
    return 0;
}

ElevServerFactory& DocFactory()
{
    static ElevServerFactory factory;
    return factory;
}

bool OnlineSources(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedDocument(s, error))
        return false;
    ElevServerFactory& factory = DocFactory();
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (i + 1 >= words.size()) {
            error = "usage: online-sources [--base KIND=URL]... [--cacert FILE]";
            return false;
        }
        const std::string& value = words[++i];
        const std::size_t equals = value.find('=');
        long kind = -1;
        if (words[i - 1] == "--cacert") {
            factory.SetCaFile(value);
        } else if (words[i - 1] == "--base" && equals != std::string::npos &&
                   ParseLong(value.substr(0, equals), kind) && kind < kElevSourceCount) {
            factory.SetBaseUrl(static_cast<ElevationSourceKind>(kind), value.substr(equals + 1));
        } else {
            error = "bad option " + words[i - 1];
            return false;
        }
    }
    s.fakes.elevServers.make = nullptr;
    s.fakes.elevServers.forward = &factory;
    s.doc->RebuildElevationSources();
    return true;
}

} // namespace
} // namespace lvtool

LV_TOOL_COMMAND("http-get", lvtool::kHttpGetUsage, lvtool::HttpGet);
LV_TOOL_COMMAND("elev", lvtool::kElevUsage, lvtool::Elev);
LV_TOOL_COMMAND("elev-avail", lvtool::kElevAvailUsage, lvtool::ElevAvail);
LV_DOC_VERB("online-sources", "online-sources [--base KIND=URL]... [--cacert FILE]", lvtool::OnlineSources);
