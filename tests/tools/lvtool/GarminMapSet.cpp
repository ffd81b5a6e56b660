// img-mapset, img-find, img-address, img-zip: a map set opened as a map configuration
// opens it (paths separated by '|', quoted or not), its contents and its searches.
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "GarminImgText.h"
#include "Lvtool.h"
#include "core/RoutingProfile.h"
#include "garmin/img/GarminMap.h"
#include "garmin/img/search/GarminIndex.h"
#include "garmin/render/GarminTypStyleSet.h"
#include "model/geo/GeoLine.h"
#include "model/text/TextEncoding.h"

namespace {

using lvtool::img::Exact;
using lvtool::img::Fixed;
using lvtool::img::Hex;
using lvtool::img::Text;

// Lists, searches and routes on a map set and prints the results as tab-separated records. The
// search commands share one path: Search opens the set, RunQueries takes the queries from the
// arguments or standard input, and the command's lambda parses one query and hands a
// PrintingHelper to the map or its index, which calls back with the hits. The map belongs to the
// command function, so a batch opens it once. The route command stands apart and can wrap its
// profile in a GatedProfile, so that a second thread closes the map set during the search.
// ParseDegrees accepts only text that is a number to its last character.
bool ParseDegrees(const std::string& text, double& value)
{
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

const char* KindName(GarminHitKind kind)
{
    switch (kind) {
    case GarminHitKind::Point:
        return "point";
    case GarminHitKind::Polyline:
        return "line";
    case GarminHitKind::Polygon:
        return "area";
    }
    return "?";
}

// Hits in the order the search delivers them; areas and objects nearest to a reference
// point first.
class PrintingHelper : public GarminFindHelper {
public:
    // NaN for both means that there is no reference point, as in the address and ZIP searches.
    PrintingHelper(double latitude, double longitude) : m_latitude(latitude), m_longitude(longitude) {}

    // Starts with no kind wanted; ImgFind sets the bits before it searches.
    unsigned kinds = 0; // bit per GarminHitKind
    // Not owned: the expression must live until the search has returned.
    const GarminIndex::Expression* pattern = nullptr;

    bool Precedes(const GarminLatLon& a, const GarminLatLon& b) override { return Distance(a) < Distance(b); }
    bool IsCancelled() override { return false; }
    // No area is turned down here, so the reference point serves for order and for the printed
    // distance, not as a limit.
    bool AcceptArea(double, double, double, double) override { return true; }
    bool AcceptObject(GarminHitKind, uint32_t, const std::wstring*, const std::wstring& label) override
    {
        // The condition of ?: is the whole "no pattern or an empty one". In that case every object
        // with a label passes; otherwise the pattern alone decides.
        return !pattern || pattern->IsEmpty() ? !label.empty() : pattern->Match(label);
    }
    bool WantsKind(GarminHitKind kind) override { return (kinds >> static_cast<int>(kind)) & 1u; }
    bool AddHit(size_t number, GarminHitKind kind, uint32_t type, const std::wstring* style,
                const std::wstring& label, const GarminLatLon& position) override
    {
        std::string line = "hit\t" + std::to_string(number) + "\t" + KindName(kind) + "\t" + Hex(type) + "\t";
        lvtool::AppendEscaped(line, style ? WideToUtf8(*style) : "-");
        line += "\t" + Text(label) + "\t" + Exact(position.latitude) + "\t" + Exact(position.longitude);
        // Hits of a search without a reference point have one column fewer. Testing the latitude
        // is enough, as both values are NaN together.
        if (!std::isnan(m_latitude))
            line += "\t" + Fixed(Distance(position), 1);
        std::printf("%s\n", line.c_str());
        return true;
    }

private:
    double Distance(const GarminLatLon& p) const
    {
        // Longitude comes first here, the reverse of the constructor's order.
        return GreatCircleDistance(m_longitude, m_latitude, p.longitude, p.latitude);
    }

    double m_latitude, m_longitude;
};

// Opens the map set; on failure the reason is printed and `status` set.
bool OpenMapSet(GarminMap& map, const std::string& text, const std::string& tiles, int& status)
{
    // Fails only when Open reports a failure and no map was loaded; a set that loaded in part is
    // used as it is.
    if (!map.Open(lvtool::PathArg(text), Utf8ToWide(tiles), true) && !map.HasMaps()) {
        status = lvtool::Fail("no map loaded from: " + text);
        return false;
    }
    return true;
}

int ImgMapSet(const lvtool::Args& argsIn)
{
    constexpr const char* kUsage = "img-mapset TEXT [--tiles FILTER] [--typ-out N FILE]";
    lvtool::Args args;
    std::string tiles, typOut;
    size_t typIndex = 0;
    for (size_t i = 0; i < argsIn.size(); ++i) {
        if (argsIn[i] == "--tiles" && i + 1 < argsIn.size()) {
            // An option short of its values falls through to args: "TEXT --typ-out 0" leaves three
            // positional arguments, and the count check below answers with the usage text.
            tiles = argsIn[++i];
        } else if (argsIn[i] == "--typ-out" && i + 2 < argsIn.size()) {
            typIndex = std::stoul(argsIn[++i]);
            typOut = argsIn[++i];
        } else {
            args.push_back(argsIn[i]);
        }
    }
    if (args.size() != 1)
        return lvtool::Usage(kUsage);
    // Declared before the map, which is given its address, so that it is destroyed after it.
    GarminTypStyleSet styles;
    GarminMap map;
    map.SetStyleSet(&styles);
    int status = 0;
    if (!OpenMapSet(map, args[0], tiles, status))
        return status;
    std::wstring description, warning;
    map.GetInfoText(description, warning);
    std::printf("info\t%s\n", Text(description).c_str());
    if (!warning.empty())
        std::printf("warning\t%s\n", Text(warning).c_str());
    std::printf("levels\t%u\n", static_cast<unsigned>(map.GetTopLevel()));
    for (const auto& image : map.GetSubImages()) {
        std::string line = "map\t" + Text(Utf8ToWide(image->GetNameText()));
        // A map without a TRE prints its name alone; the others add north, east, south and west.
        if (const GarminTre* tre = image->GetTre())
            line += "\t" + Exact(tre->GetNorth()) + "\t" + Exact(tre->GetEast()) + "\t" +
                    Exact(tre->GetSouth()) + "\t" + Exact(tre->GetWest());
        std::printf("%s\n", line.c_str());
    }
    for (const FilteredTile& tile : map.GetTileFilter().GetFiltered())
        std::printf("left-out\t%s\t%s\t%s\t%s\t%s\n", Text(Utf8ToWide(tile.name)).c_str(),
                    Exact(tile.north).c_str(), Exact(tile.east).c_str(), Exact(tile.south).c_str(),
                    Exact(tile.west).c_str());
    // The index printed here is the N that --typ-out takes. Passing null for the data asks for the
    // size only.
    for (size_t i = 0; i < map.GetEmbeddedTypCount(); ++i)
        std::printf("typ\t%zu\t%u\n", i, map.GetEmbeddedTyp(i, nullptr));
    std::printf("indexes\t%zu\n", map.GetIndex().GetProducts().size());
    // Comes after the listing, so a wrong N or an unwritable file still leaves the full listing
    // printed, though the command fails.
    if (!typOut.empty()) {
        const uint8_t* data = nullptr;
        const uint32_t size = map.GetEmbeddedTyp(typIndex, &data);
        if (size == 0)
            return lvtool::Fail("no embedded TYP " + std::to_string(typIndex));
        // Binary mode keeps Windows from changing line-feed bytes in the data.
        std::ofstream out(typOut, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), size);
        if (!out)
            return lvtool::Fail("cannot write " + typOut);
    }
    return 0;
}

std::string Joined(const lvtool::Args& fields)
{
    std::string out;
    for (const std::string& f : fields)
        out += (out.empty() ? "" : "\t") + f;
    return out;
}

// The queries of a search command: the arguments after TEXT, or with "-" one query a line
// of standard input (its fields separated by tabs), each answer ended by a line "end".
// `run` answers one query; false for a malformed one.
template <typename Run>
int RunQueries(const lvtool::Args& args, size_t fewest, size_t most, const char* usage, Run&& run)
{
    // Only a lone '-' after TEXT selects the batch; in a longer query it is an ordinary field.
    if (args.size() == 2 && args[1] == "-") {
        std::string line;
        // Reading by character sets no limit on the length of a line; c is an int so that EOF
        // differs from every byte.
        for (int c; (c = std::getchar()) != EOF;) {
            if (c != '\n') {
                line += static_cast<char>(c);
                continue;
            }
            lvtool::Args query;
            // Empty fields are kept: "a", two tabs and "b" give "a", "" and "b", so a query can
            // pass an empty pattern. An empty line gives one empty field.
            for (size_t start = 0;;) {
                const size_t tab = line.find('\t', start);
                query.push_back(
                    line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
                if (tab == std::string::npos)
                    break;
                start = tab + 1;
            }
            line.clear();
            // The count is checked before run, which indexes the fields without a check of its
            // own. A malformed query ends the batch, and later lines are not read.
            if (query.size() < fewest || query.size() > most || !run(query))
                return lvtool::Fail("not a query: " + Joined(query));
            std::printf("end\n");
            std::fflush(stdout);
        }
        return 0;
    }
    // Drops the map set text. Search has made sure that at least one argument follows it.
    const lvtool::Args query(args.begin() + 1, args.end());
    if (query.size() < fewest || query.size() > most || !run(query))
        return lvtool::Usage(usage);
    return 0;
}

// Opens the map set of args[0] and answers the queries of a search command; the index
// searches need an index.
template <typename Run>
int Search(const lvtool::Args& args, GarminMap& map, bool needIndex, size_t fewest, size_t most,
           const char* usage, Run&& run)
{
    if (args.size() < 2)
        return lvtool::Usage(usage);
    int status = 0;
    if (!OpenMapSet(map, args[0], "", status))
        return status;
    // Reported as an error before any query, so that a missing index is not taken for a search
    // without hits.
    if (needIndex && !map.GetIndex().HasIndex())
        return lvtool::Fail("the map set has no search index");
    return RunQueries(args, fewest, most, usage, run);
}

int ImgFind(const lvtool::Args& args)
{
    constexpr const char* kUsage =
        "img-find TEXT LAT LON KINDS PATTERN | img-find TEXT -   (KINDS: point,line,area; PATTERN: a "
        "lower-case part of the label, =LABEL for the whole label, '' for every labelled object; with '-' "
        "one "
        "query a line of standard input, fields separated by tabs)";
    GarminTypStyleSet styles;
    GarminMap map;
    map.SetStyleSet(&styles);
    return Search(args, map, false, 4, 4, kUsage, [&map](const lvtool::Args& q) {
        double latitude = 0, longitude = 0;
        if (!ParseDegrees(q[0], latitude) || !ParseDegrees(q[1], longitude))
            return false;
        // A new helper for each query, so the kinds of one batch line do not carry over to the
        // next.
        PrintingHelper helper(latitude, longitude);
        // The added comma lets the loop treat the last kind like the others: "point,area" becomes
        // "point,area," and gives two pieces. An empty piece is no kind, so an empty KINDS or
        // "point,," is malformed.
        std::string kinds = q[2] + ",";
        for (size_t start = 0, comma; (comma = kinds.find(',', start)) != std::string::npos;
             start = comma + 1) {
            const std::string kind = kinds.substr(start, comma - start);
            if (kind == "point")
                helper.kinds |= 1u << static_cast<int>(GarminHitKind::Point);
            else if (kind == "line")
                helper.kinds |= 1u << static_cast<int>(GarminHitKind::Polyline);
            else if (kind == "area")
                helper.kinds |= 1u << static_cast<int>(GarminHitKind::Polygon);
            else
                return false;
        }
        GarminNameExpression pattern(Utf8ToWide(q[3]));
        helper.pattern = &pattern;
        // The helper prints the hits during this call, so they are out before RunQueries writes
        // "end".
        map.SearchObjects(helper);
        return true;
    });
}

int ImgAddress(const lvtool::Args& args)
{
    constexpr const char* kUsage = "img-address TEXT COUNTRY CITY STREET [NUMBER] | img-address TEXT -   "
                                   "(patterns and '-' as img-find's)";
    GarminMap map;
    return Search(args, map, true, 3, 4, kUsage, [&map](const lvtool::Args& q) {
        // Stays in force when NUMBER is left out or is an empty field. A number must be digits to
        // its end, so "12a" makes the query malformed.
        int number = GarminAddressRecord::kNoNumber;
        if (q.size() == 4 && !q[3].empty()) {
            auto result = std::from_chars(q[3].data(), q[3].data() + q[3].size(), number);
            if (result.ec != std::errc() || result.ptr != q[3].data() + q[3].size())
                return false;
        }
        PrintingHelper helper(std::nan(""), std::nan(""));
        GarminNameExpression country(Utf8ToWide(q[0])), city(Utf8ToWide(q[1])), street(Utf8ToWide(q[2]));
        map.GetIndex().SearchAddress(helper, country, city, street, number);
        return true;
    });
}

int ImgZip(const lvtool::Args& args)
{
    constexpr const char* kUsage =
        "img-zip TEXT COUNTRY ZIP | img-zip TEXT -   (patterns and '-' as img-find's)";
    GarminMap map;
    return Search(args, map, true, 2, 2, kUsage, [&map](const lvtool::Args& q) {
        PrintingHelper helper(std::nan(""), std::nan(""));
        GarminNameExpression country(Utf8ToWide(q[0])), zip(Utf8ToWide(q[1]), true);
        map.GetIndex().SearchZip(helper, country, zip);
        return true;
    });
}

// Holds the search at its first road until released, then long enough for the waiting
// thread's next poll (every 20 ms) to see the map set closing: the close then cancels the
// search in every build, however fast the search would otherwise end.
class GatedProfile : public IPathProfile {
public:
    // Takes over the real profile. Every question is passed on to it, so the gate changes the
    // timing of a search but not its costs or rules.
    explicit GatedProfile(std::unique_ptr<IPathProfile> inner) : m_inner(std::move(inner)) {}

    const wchar_t* GetName() const override { return m_inner->GetName(); }
    int32_t GetEdgeCost(const RoutingEdge& edge) const override
    {
        std::unique_lock lock(m_mutex);
        // Only the first call waits; later ones hold the mutex briefly and go on. The flag is set
        // before the notification, so a thread in WaitUntilEntered wakes to find it true.
        if (!m_entered) {
            m_entered = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_released; });
            // Unlocked so that the mutex is not held through the sleep. 200 ms spans about ten
            // polls of 20 ms.
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return m_inner->GetEdgeCost(edge);
    }
    bool IsExemptFromRestriction(const TurnRestrictionEntry& entry) const override
    {
        return m_inner->IsExemptFromRestriction(entry);
    }
    bool AllowsReversal() const override { return m_inner->AllowsReversal(); }
    bool IgnoresTurnCosts() const override { return m_inner->IgnoresTurnCosts(); }

    void WaitUntilEntered()
    {
        std::unique_lock lock(m_mutex);
        // The predicate is tested before waiting, so this returns at once when the search has
        // already arrived, and a spurious wake-up does not end the wait.
        m_changed.wait(lock, [this] { return m_entered; });
    }
    void Release()
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex: otherwise the search could read false, miss the notification and
        // then wait for good.
        m_released = true;
        m_changed.notify_all();
    }

private:
    std::unique_ptr<IPathProfile> m_inner;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    // Mutable, like the mutex and the condition variable, because GetEdgeCost is const and still
    // has to record the first arrival.
    mutable bool m_entered = false;
    bool m_released = false;
};

int ImgMapSetRoute(const lvtool::Args& argsIn)
{
    constexpr const char* kUsage =
        "img-mapset-route TEXT PROFILE LAT1 LON1 LAT2 LON2 [--close-during]   (PROFILE: 1 car, 2 racing "
        "bike, 3 mountain bike, 4 city bike, 5 foot, 6 default; with --close-during the map set is closed "
        "while the search runs: the search is held at its first road until the close has begun)";
    lvtool::Args args;
    bool closeDuring = false;
    for (const std::string& arg : argsIn) {
        if (arg == "--close-during")
            closeDuring = true;
        else
            args.push_back(arg);
    }
    // Both pairs hold latitude at index 0 and longitude at index 1.
    double from[2] = {}, to[2] = {};
    if (args.size() != 6 || !ParseDegrees(args[2], from[0]) || !ParseDegrees(args[3], from[1]) ||
        !ParseDegrees(args[4], to[0]) || !ParseDegrees(args[5], to[1]))
        return lvtool::Usage(kUsage);
    std::unique_ptr<IPathProfile> profile = CreatePathProfile(std::atoi(args[1].c_str()), 0);
    if (!profile)
        return lvtool::Usage(kUsage);
    GarminMap map;
    int status = 0;
    if (!OpenMapSet(map, args[0], "", status))
        return status;
    std::thread closer;
    if (closeDuring) {
        auto gated = std::make_unique<GatedProfile>(std::move(profile));
        // Taken before ownership moves to profile. The object itself stays where it is, so the
        // reference holds until profile is destroyed, which comes after the join.
        GatedProfile& gate = *gated;
        profile = std::move(gated);
        closer = std::thread([&map, &gate] {
            gate.WaitUntilEntered();
            // Must come before Close: this thread is the only one that opens the gate, and if
            // Close waited for the search, a search still held would never end.
            gate.Release();
            map.Close();
        });
    }
    RouteAnswer answer = map.ComputeRoute(from, to, profile.get(), nullptr, nullptr);
    // The thread uses the map and the gate, so it has to finish before they go out of scope;
    // destroying a joinable std::thread would also end the program. Without --close-during no
    // thread was started.
    if (closer.joinable())
        closer.join();
    // Without a route the status is a number, with one it is the word "found"; the exit status is
    // 0 for both.
    if (!answer.offer) {
        std::printf("status\t%d\n", static_cast<int>(answer.status));
        return 0;
    }
    std::printf("status\tfound\n");
    for (unsigned i = 0; i < answer.offer->GetCount(); ++i) {
        double lat = 0, lon = 0;
        answer.offer->GetPoint(i, &lat, &lon);
        std::printf("point\t%s\t%s\n", Exact(lat).c_str(), Exact(lon).c_str());
    }
    // Read after the join, so the count cannot race with Close.
    std::printf("maps\t%zu\n", map.GetSubImages().size());
    return 0;
}

} // namespace

// The usage texts are written out again in these registrations because each kUsage is local to its
// function; a changed syntax has to be edited in both places.
LV_TOOL_COMMAND("img-mapset-route", "img-mapset-route TEXT PROFILE LAT1 LON1 LAT2 LON2 [--close-during]",
                ImgMapSetRoute);
LV_TOOL_COMMAND("img-mapset", "img-mapset TEXT [--tiles FILTER] [--typ-out N FILE]", ImgMapSet);
LV_TOOL_COMMAND("img-find", "img-find TEXT LAT LON KINDS PATTERN | img-find TEXT -", ImgFind);
LV_TOOL_COMMAND("img-address", "img-address TEXT COUNTRY CITY STREET [NUMBER] | img-address TEXT -",
                ImgAddress);
LV_TOOL_COMMAND("img-zip", "img-zip TEXT COUNTRY ZIP | img-zip TEXT -", ImgZip);
