/*
 * Reads nodes, ways, tags and bounds from fixture text with regular expressions and string
 * searches, not an XML parser. Elements that do not fit the patterns are passed over without an
 * error, and entities such as &amp; stay undecoded.
 */
#include "garmin/img/OsmSource.h"

#include <charconv>
#include <regex>

#include "support/TestSupport.h"

namespace lvtest {

namespace {

// from_chars ignores the locale, so the decimal point is read the same everywhere. Text that is no
// number gives 0.
double ToDouble(const std::string& text)
{
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

OsmTags ReadTags(const std::string& text)
{
    OsmTags tags;
    static const std::regex tag("<tag k='([^']*)' v='([^']*)'/>");
    // A key that occurs twice keeps its last value.
    for (std::sregex_iterator it(text.begin(), text.end(), tag), end; it != end; ++it)
        tags[(*it)[1]] = (*it)[2];
    return tags;
}

} // namespace

OsmSource ReadOsmSource(const std::filesystem::path& path)
{
    OsmSource osm;
    osm.text = ReadFileBytes(path);
    const std::string& text = osm.text;
    // A dot does not match a line break, so a node and its tags must share one line. For a node
    // closed with /> group 5 is empty and yields no tags.
    static const std::regex node("<node id='(\\d+)'[^>]* lat='([-0-9.]+)' lon='([-0-9.]+)'(/>|>(.*)</node>)");
    for (std::sregex_iterator it(text.begin(), text.end(), node), end; it != end; ++it)
        osm.nodes[std::stol((*it)[1])] = OsmNode{ToDouble((*it)[2]), ToDouble((*it)[3]), ReadTags((*it)[5])};
    // [^] matches line breaks too, so a way may span lines. The lazy *? stops at the first closing
    // tag; a greedy one would swallow all ways up to the last.
    static const std::regex way("<way id='(\\d+)'[^>]*>([^]*?)</way>");
    static const std::regex nd("<nd ref='(\\d+)'/>");
    for (std::sregex_iterator it(text.begin(), text.end(), way), end; it != end; ++it) {
        OsmWay w;
        w.id = std::stol((*it)[1]);
        // A named copy, since the iterators below point into it and a temporary would be gone.
        const std::string body = (*it)[2];
        for (std::sregex_iterator n(body.begin(), body.end(), nd); n != end; ++n)
            w.nodes.push_back(std::stol((*n)[1]));
        w.tags = ReadTags(body);
        osm.ways.push_back(std::move(w));
    }
    return osm;
}

bool ReadOsmBounds(const std::filesystem::path& osm, double& north, double& east, double& south, double& west)
{
    std::string text = ReadFileBytes(osm);
    size_t at = text.find("<bounds");
    if (at == std::string::npos)
        return false;
    // Cut to the one tag, so that an attribute of a later element cannot answer for a missing one.
    std::string tag = text.substr(at, text.find('>', at) - at);
    auto value = [&tag](const char* name, double& out) {
        size_t p = tag.find(std::string(name) + "='");
        if (p == std::string::npos)
            return false;
        // Skips the name and the two characters =' to reach the first digit or sign.
        p += std::string(name).size() + 2;
        return std::from_chars(tag.data() + p, tag.data() + tag.size(), out).ec == std::errc();
    };
    // Stops at the first missing or unreadable value, so after false some of the outputs may
    // already be set.
    return value("maxlat", north) && value("maxlon", east) && value("minlat", south) && value("minlon", west);
}

} // namespace lvtest
