/*
 * Translates between the words of a script and the items and child indices of a project, in both
 * directions. Parsing walks a word list with a shared position that moves past what has been read,
 * so a caller can go on with the words that follow or reject them. Formatting finds an item again
 * by comparing pointers with the project's own objects, which ties its result to the project as it
 * is at that moment. A selection target is built from the same two parsers, one for the container
 * and one for its indices. Failures come back as false with a message in the error string.
 */
#include "DocItems.h"

#include <charconv>
#include <sstream>

namespace lvtool {
namespace {

// The whole text must be one number: "3x", " 3" and an empty text fail because the parse has to
// end at the last character. A value too large for long fails through the error code, and a parsed
// minus sign through the range check.
bool ParseCount(const std::string& text, long& value)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && value >= 0;
}

// Reads "WORD N" where N must index one of `count` children.
bool ReadIndex(const Words& words, size_t& pos, unsigned count, long& index, std::string& error)
{
    const std::string& word = words[pos];
    // On failure pos still points at the keyword; it moves past both words only once the index is
    // known to be in range.
    if (pos + 1 >= words.size() || !ParseCount(words[pos + 1], index)) {
        error = "'" + word + "' needs an index";
        return false;
    }
    // Indices count from 0, so with two routes "rte 2" fails with "rte 2: there are 2".
    if (index >= static_cast<long>(count)) {
        error = word + " " + words[pos + 1] + ": there are " + std::to_string(count);
        return false;
    }
    pos += 2;
    return true;
}

// An optional "pt K" after a point list.
bool ReadPoint(const Words& words, size_t& pos, MetaItem& item, std::string& error)
{
    // Without "pt" the item stays the container the caller has set, and that counts as success.
    if (pos >= words.size() || words[pos] != "pt")
        return true;
    // The list comes from the item itself, so the caller must set the container before calling
    // this.
    Wpts* list = item.GetPointList();
    long index = 0;
    if (!ReadIndex(words, pos, list->m_points.GetCount(), index, error))
        return false;
    item.SetPoint(list->m_points.GetAt(index));
    return true;
}

} // namespace

// A failure part way leaves its traces: for "trk 0 seg 9" with too few segments, item already
// holds track 0 and pos stands at "seg". Callers should use neither after false.
bool ParseItem(ProjectData& project, const Words& words, size_t& pos, MetaItem& item, std::string& error)
{
    if (pos >= words.size()) {
        error = "missing item";
        return false;
    }
    const std::string& word = words[pos];
    long index = 0;
    if (word == "project") {
        item.SetProject(&project);
        ++pos;
        return true;
    }
    if (word == "wpts") {
        item.SetWaypointList(&project.m_waypoints);
        ++pos;
        return ReadPoint(words, pos, item, error);
    }
    if (word == "rtes") {
        item.SetRouteList(&project.m_routes);
        ++pos;
        return true;
    }
    if (word == "trks") {
        item.SetTrackList(&project.m_tracks);
        ++pos;
        return true;
    }
    if (word == "rte") {
        if (!ReadIndex(words, pos, project.m_routes.GetCount(), index, error))
            return false;
        item.SetRoute(project.m_routes.GetAt(index));
        return ReadPoint(words, pos, item, error);
    }
    if (word == "trk") {
        if (!ReadIndex(words, pos, project.m_tracks.GetCount(), index, error))
            return false;
        Track* track = project.m_tracks.GetAt(index);
        item.SetTrack(track);
        // A track has no point list of its own here, so "trk 0 pt 3" succeeds as the track and
        // leaves pos at "pt" for the caller to judge.
        if (pos >= words.size() || words[pos] != "seg")
            return true;
        if (!ReadIndex(words, pos, track->m_segments.GetCount(), index, error))
            return false;
        item.SetTrackSegment(track->m_segments.GetAt(index), track);
        return ReadPoint(words, pos, item, error);
    }
    error = "unknown item '" + word + "'";
    return false;
}

bool ParseIndices(const std::string& text, const MetaItem& container, IndexSet& indices, std::string& error)
{
    // Cleared first, so old content never mixes in; after a syntax error the ranges read before it
    // remain.
    indices.Clear();
    if (text == "all") {
        indices.InsertRange(0, static_cast<int32_t>(container.GetCount()));
        return true;
    }
    size_t start = 0;
    // The "<=" gives an empty last part to an empty text or one ending in a comma, so "" and "1,"
    // are refused instead of passing unnoticed.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        const std::string part = text.substr(start, comma - start);
        const size_t dash = part.find('-');
        long first = 0, last = 0;
        const bool ok = dash == std::string::npos ? ParseCount(part, first) && ParseCount(part, last)
                                                  : ParseCount(part.substr(0, dash), first) &&
                                                        ParseCount(part.substr(dash + 1), last);
        // The end handed to InsertRange is exclusive, so last + 1 must still fit in 32 bits. "2-4"
        // becomes the range 2 to 5, and "4-2" is refused.
        if (!ok || last < first || last > INT32_MAX - 1) {
            error = "bad indices '" + text + "'";
            return false;
        }
        indices.InsertRange(static_cast<int32_t>(first), static_cast<int32_t>(last) + 1);
        start = comma + 1;
    }
    return true;
}

std::string FormatItem(const ProjectData& project, const MetaItem& item)
{
    // Finds the point by address, not by position or name; an empty string means that this list
    // does not hold it.
    auto pointIn = [&item](const Wpts& list, std::string prefix) -> std::string {
        for (unsigned i = 0; i < list.m_points.GetCount(); ++i) {
            if (list.m_points.GetAt(i) == item.GetPoint())
                return prefix + " pt " + std::to_string(i);
        }
        return {};
    };
    switch (item.GetKind()) {
    case MetaItem::kNone:
        return {};
    case MetaItem::kProject:
        return "project";
    case MetaItem::kWaypointList:
        return "wpts";
    case MetaItem::kRouteList:
        return "rtes";
    case MetaItem::kTrackList:
        return "trks";
    default:
        break;
    }
    // The search order is routes, then tracks with their segments, then waypoints, and the first
    // match is returned.
    for (unsigned r = 0; r < project.m_routes.GetCount(); ++r) {
        const Route* route = project.m_routes.GetAt(r);
        const std::string name = "rte " + std::to_string(r);
        if (item.GetRoute() == route)
            return name;
        if (item.GetPoint()) {
            std::string found = pointIn(*route, name);
            if (!found.empty())
                return found;
        }
    }
    for (unsigned t = 0; t < project.m_tracks.GetCount(); ++t) {
        const Track* track = project.m_tracks.GetAt(t);
        const std::string name = "trk " + std::to_string(t);
        if (item.GetTrack() == track)
            return name;
        for (unsigned s = 0; s < track->m_segments.GetCount(); ++s) {
            const TrkSeg* segment = track->m_segments.GetAt(s);
            const std::string segName = name + " seg " + std::to_string(s);
            if (item.GetTrackSegment() == segment)
                return segName;
            if (item.GetPoint()) {
                std::string found = pointIn(*segment, segName);
                if (!found.empty())
                    return found;
            }
        }
    }
    if (item.GetPoint()) {
        std::string found = pointIn(project.m_waypoints, "wpts");
        if (!found.empty())
            return found;
    }
    return "?";
}

// Gathers each run of consecutive indices and writes a run of two as a pair: 0,2,3,4 gives
// "0,2-4", while 5,6 gives "5,6". An empty set gives an empty text, which ParseIndices does not
// accept back.
std::string FormatIndices(const IndexSet& indices)
{
    std::string out;
    for (auto it = indices.begin(); it != indices.end();) {
        const int32_t first = *it;
        int32_t last = first;
        auto next = std::next(it);
        while (next != indices.end() && *next == last + 1) {
            last = *next;
            ++next;
        }
        if (!out.empty())
            out += ',';
        out += std::to_string(first);
        if (last >= first + 2)
            out += "-" + std::to_string(last);
        else if (last == first + 1)
            out += "," + std::to_string(last);
        it = next;
    }
    return out;
}

bool ParseTarget(ProjectData& project, const std::string& text, bool& isSelection, MetaItem& item,
                 ItemSelectionList& selection, std::string& error)
{
    isSelection = text.find_first_of(":;") != std::string::npos;
    auto parseItem = [&](const std::string& part, MetaItem& out) {
        std::istringstream split(part);
        Words itemWords;
        for (std::string word; split >> word;)
            itemWords.push_back(word);
        size_t pos = 0;
        if (!ParseItem(project, itemWords, pos, out, error))
            return false;
        // Leftover words are an error, so a typing mistake after a valid item is not silently
        // dropped.
        if (pos != itemWords.size()) {
            error = "unexpected '" + itemWords[pos] + "' in '" + part + "'";
            return false;
        }
        return true;
    };
    if (!isSelection)
        return parseItem(text, item);
    selection.clear();
    for (size_t start = 0; start <= text.size();) {
        // For the last entry find returns npos, which min turns into the end of the text.
        const size_t end = std::min(text.find(';', start), text.size());
        const std::string entry = text.substr(start, end - start);
        start = end + 1;
        // Blank entries are skipped, so a closing ';' is harmless and ";" alone gives an empty
        // selection.
        if (entry.find_first_not_of(" \t") == std::string::npos)
            continue;
        const size_t colon = entry.find(':');
        ItemSelection chosen;
        // Blanks around the item words are fine because they are split on white space, but the
        // index part is taken literally: "rte 0: 1" fails on the blank.
        if (!parseItem(entry.substr(0, colon), chosen.m_container))
            return false;
        if (colon == std::string::npos)
            chosen.m_indexes.InsertRange(0, static_cast<int32_t>(chosen.m_container.GetCount()));
        else if (!ParseIndices(entry.substr(colon + 1), chosen.m_container, chosen.m_indexes, error))
            return false;
        selection.push_back(std::move(chosen));
    }
    return true;
}

} // namespace lvtool
