// Place search through the three geocoding services:
//   geo-search geonames|google|nominatim QUERY [OPTIONS]
// prints one row per place: name, latitude, longitude, details, class, country name,
// country code, code ("-" for a text the service did not give), or "null" when the search
// failed. OPTIONS: --base URL (the service's address), --cacert FILE (a CA bundle in place
// of the system's), --user NAME (the GeoNames account, Nominatim's user agent), --key KEY
// (Google's; never printed), --max-rows N, --start-row N, --fcode CODE, --country CC
// (GeoNames alone), --timeout S, --stall S.
#include <charconv>
#include <cstdio>
#include <memory>
#include <string>

#include "Lvtool.h"
#include "model/settings/Settings.h"
#include "model/text/Format.h"
#include "model/text/TextEncoding.h"
#include "model/text/VersionInfo.h"
#include "online/GeoNamesOrg.h"
#include "online/GoogleMapsGeocoding.h"
#include "online/NominatimGeocoding.h"

namespace lvtool {
namespace {

// Sends one place query to a chosen geocoding service and prints the places found as tab-separated
// rows. Run reads the options in name and value pairs, builds the service named by the first
// argument behind the common GeoNameWebServer pointer, sets its CA file and time limits, and then
// calls Search. From there on the services are handled alike. A search without a result object
// prints "null" and still exits with 0, so a caller has to read the output to tell it from
// success; bad arguments end the run before any search.
const char kUsage[] =
    "geo-search geonames|google|nominatim QUERY [--base URL] [--cacert FILE] [--user NAME] "
    "[--key KEY] [--max-rows N] [--start-row N] [--fcode CODE] [--country CC] [--timeout S] "
    "[--stall S]";

struct Options {
    std::string base, caFile, fcode, country;
    std::wstring user, key;
    bool userGiven = false;
    int maxRows = 0, startRow = 0, timeout = GeoServerBase::kDefaultTimeoutSecs;
    long stall = GeoServerBase::kStallSecs;
};

// The whole text has to be a number: from_chars skips no blanks and takes no plus sign, and "12x"
// fails because ptr stops short of the end. Empty and overflowing texts fail through ec, and value
// then keeps its old content.
bool ParseInt(const std::string& text, int& value)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// Keeps a text the service did not give, printed as "-", apart from one it gave as empty, which
// leaves the column empty.
std::string Text(bool given, const std::wstring& text)
{
    std::string out;
    AppendEscaped(out, given ? WideToUtf8(text) : "-");
    return out;
}

int Run(const Args& args)
{
    if (args.size() < 2)
        return Usage(kUsage);
    Options options;
    // Options come in pairs, hence the step of two; a name at the end without a value is refused.
    for (size_t i = 2; i < args.size(); i += 2) {
        if (i + 1 >= args.size())
            return Fail("missing value after " + args[i]);
        const std::string& name = args[i];
        const std::string& value = args[i + 1];
        int number = 0;
        // Tried on every value, but only the numeric options look at the outcome. A value that is
        // not a number makes such an option fall through to the final else, so "--max-rows ten" is
        // reported as a bad option.
        const bool isNumber = ParseInt(value, number);
        if (name == "--base") {
            options.base = value;
        } else if (name == "--cacert") {
            options.caFile = value;
        } else if (name == "--user") {
            options.user = Utf8ToWide(value);
            // Remembered separately so that an explicit empty name is passed on as given instead
            // of being replaced by the default.
            options.userGiven = true;
        } else if (name == "--key") {
            options.key = Utf8ToWide(value);
        } else if (name == "--max-rows" && isNumber) {
            options.maxRows = number;
        } else if (name == "--start-row" && isNumber) {
            options.startRow = number;
        } else if (name == "--fcode") {
            options.fcode = value;
        } else if (name == "--country") {
            options.country = value;
        } else if (name == "--timeout" && isNumber && number >= 0) {
            // A timeout of 0 is accepted, while the stall limit below has to be at least 1.
            options.timeout = number;
        } else if (name == "--stall" && isNumber && number > 0) {
            options.stall = number;
        } else {
            // The value is not repeated: it may be the key.
            return Fail("bad option " + name);
        }
    }

    std::unique_ptr<GeoNameWebServer> service;
    const std::string& kind = args[0];
    if (kind == "geonames") {
        // The settings are consulted only when no --user was given.
        const std::wstring user = options.userGiven ? options.user : Settings().GetSearchGeonamesUsername();
        // An empty base selects the constructor without an address, which leaves the choice of
        // address to the service class. The other two services follow the same pattern.
        service = options.base.empty() ? std::make_unique<GeoNamesOrg>(user)
                                       : std::make_unique<GeoNamesOrg>(user, options.base);
    } else if (kind == "google") {
        service = options.base.empty() ? std::make_unique<GoogleMapsGeocoding>(options.key)
                                       : std::make_unique<GoogleMapsGeocoding>(options.key, options.base);
    } else if (kind == "nominatim") {
        const std::wstring agent = options.userGiven ? options.user : GetAppNameVersion();
        service = options.base.empty() ? std::make_unique<NominatimGeocoding>(agent)
                                       : std::make_unique<NominatimGeocoding>(agent, options.base);
    } else {
        return Usage(kUsage);
    }
    // These three have to be set before Search, which is the call they are meant to govern.
    service->SetCaFile(options.caFile);
    service->SetTimeout(options.timeout);
    service->SetStallSeconds(options.stall);

    // The converted strings are named variables so that the c_str pointers stay valid throughout
    // the Search call.
    const std::wstring query = Utf8ToWide(args[1]);
    const std::wstring fcode = Utf8ToWide(options.fcode);
    const std::wstring country = Utf8ToWide(options.country);
    const auto result =
        service->Search(query.c_str(), fcode.c_str(), country.c_str(), options.maxRows, options.startRow);
    // No result object means failure; a result with no places skips the loop and prints nothing at
    // all.
    if (!result) {
        std::printf("null\n");
        return 0;
    }
    for (size_t i = 0; i < result->GetCount(); ++i) {
        const GeoNameServer::Location& place = result->GetAt(i);
        std::string row = Text(true, place.GetName());
        // Seven decimals of a degree of latitude are about one centimetre on the ground.
        row += StrFormatA("\t%.7f\t%.7f", place.GetLatitude(), place.GetLongitude());
        // The getters share one signature, so a list of member pointers can drive the loop; its
        // order is the order of the columns. The text is declared inside the loop, so no column
        // inherits the previous one's content.
        for (auto get : {&GeoNameServer::Location::GetDetails, &GeoNameServer::Location::GetClass,
                         &GeoNameServer::Location::GetCountryName, &GeoNameServer::Location::GetCountryCode,
                         &GeoNameServer::Location::GetCode}) {
            std::wstring text;
            const bool given = (place.*get)(text);
            row += '\t' + Text(given, text);
        }
        std::printf("%s\n", row.c_str());
    }
    return 0;
}

} // namespace
} // namespace lvtool

LV_TOOL_COMMAND("geo-search", lvtool::kUsage, lvtool::Run);
