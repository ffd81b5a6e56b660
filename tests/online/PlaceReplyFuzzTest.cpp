// Replays replies of the update server and the place-search services, and mutations of
// them, through their readers under the sanitizers of the test build. The first byte picks
// the reader. PlaceReplyFuzzOne has the shape of a libFuzzer entry point.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/text/TextEncoding.h"
#include "online/GeoNamesOrg.h"
#include "online/GoogleMapsGeocoding.h"
#include "online/NominatimGeocoding.h"
#include "online/Update.h"
#include "support/FuzzReplay.h"

namespace {

// A null result passes, because a reader may refuse a reply. A result that is returned must have a
// name and a position on the globe in every entry.
bool Sound(const GeoNameServer::SearchResult* result)
{
    if (!result)
        return true;
    for (size_t i = 0; i < result->GetCount(); ++i) {
        // The comparisons are negated on purpose: NaN <= 90 is false, so !(NaN <= 90) rejects it,
        // while a plain > 90 would let NaN through.
        const GeoNameServer::Location& place = result->GetAt(i);
        if (place.GetName().empty() || !(std::fabs(place.GetLatitude()) <= 90) ||
            !(std::fabs(place.GetLongitude()) <= 180))
            return false;
    }
    return true;
}

// 0 when every invariant holds, 1 otherwise.
int PlaceReplyFuzzOne(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string reply(reinterpret_cast<const char*>(data) + 1, size - 1);
    // The remainder maps every byte to a reader, so a mutated first byte still tests something: 7
    // goes to the Nominatim reader, 7 % 5 being 2.
    switch (data[0] % 5) {
    case 0:
        return Sound(GeoNamesOrg::ParseReply(reply).get()) ? 0 : 1;
    case 1: {
        GoogleMapsGeocoding::Status status;
        const auto result = GoogleMapsGeocoding::ParseReply(reply, status);
        // Besides sound places, a result must exist exactly when the status is Ok. A result with
        // an error status fails, and so does Ok without a result.
        return Sound(result.get()) && (result != nullptr) == (status == GoogleMapsGeocoding::Status::Ok) ? 0
                                                                                                         : 1;
    }
    case 2:
        return Sound(NominatimGeocoding::ParseReply(reply).get()) ? 0 : 1;
    case 3: {
        uint32_t version = 0;
        return lvtest::FuzzKeep(Update::ParseRemoteVersion(reply, version) ? version : 0);
    }
    default: {
        // The object is built only to call FormatHistory on the reply; nothing is downloaded or
        // installed here.
        Update update(L"https://example.invalid/", L"/nonexistent/prog", L"", L"", L"");
        update.SetBuiltInHistory(L"2020-01-01\n- known\n");
        std::wstring news;
        // The return value and the text must agree: true with news, false with an empty string.
        // The limit of 3 lines is low enough for mutants to reach the cut as well.
        const bool any = update.FormatHistory(news, AnsiToWideString(reply), 3);
        return any == !news.empty() ? 0 : 1;
    }
    }
}

std::vector<std::string> Seeds()
{
    // The leading byte is joined on as a std::string, because a literal beginning with '\0' would
    // convert to an empty string. The bytes 0 to 4 match the cases of PlaceReplyFuzzOne, so each
    // reader has at least one seed.
    return {
        std::string(1, '\0') + "<geonames><geoname><name>A</name><lat>1.5</lat><lng>2</lng><fcl>P</fcl>"
                               "<countryName>D</countryName></geoname><geoname><name>B</name><lat>x</lat>"
                               "</geoname></geonames>",
        std::string(1, '\1') + "<GeocodeResponse><status>OK</status><result><formatted_address>A"
                               "</formatted_address><address_component><long_name>D</long_name><short_name>"
                               "DE</short_name><type>country</type></address_component><geometry><location>"
                               "<lat>48</lat><lng>11</lng></location></geometry></result></GeocodeResponse>",
        std::string(1, '\1') + "<GeocodeResponse><status>OVER_QUERY_LIMIT</status></GeocodeResponse>",
        std::string(1, '\2') + "<searchresults><place lat='48.1' lon='11.5' display_name='M&#252;nchen' "
                               "class='place' type='city'/><place lat=\"1\" lon=\"2\"/></searchresults>",
        std::string(1, '\3') + "2.5.7.1234\r\n",
        std::string(1, '\4') + "2021-04-01\r\n- a\r\n- b\r\n2021_03_01x\n- c\n2020-01-01\n- known\n",
    };
}

TEST(PlaceReplyFuzz, SeedsAndMutations)
{
    lvtest::FuzzOptions options;
    // A fixed seed makes a failing mutant come back on the next run.
    options.randomSeed = 41;
    options.mutantsPerSeed = 300;
    options.derive = lvtest::FuzzCuts(7);
    // Markup and field names break the structure, the rest aims at the values: "1e999" overflows a
    // double, "-91" lies beyond the pole, "9999999999" exceeds 32 bits, and "\xC3" alone is an
    // unfinished UTF-8 sequence.
    options.mutations.tokens = {
        "<",    ">",          "/>",  "</",    "'",   "\"",   "=",   "&",    "&#",           ";",
        "\r\n", "\n",         "-",   "_",     "lat", "lon",  "lng", "name", "display_name", "2021-01-01",
        "OK",   "9999999999", "nan", "1e999", "-91", "\xC3", "\xFF"};
    // Added to the kinds already in the list, so the other mutations still run.
    options.mutations.kinds.push_back(lvtest::FuzzChange::InsertToken);
    ASSERT_TRUE(lvtest::FuzzReplay(Seeds(), PlaceReplyFuzzOne, options));
}

} // namespace
