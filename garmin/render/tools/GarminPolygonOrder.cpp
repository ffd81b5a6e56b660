/*
 * Turns the draw-order records of a TYP file into a list of items with level numbers, renumbers it
 * as items are moved and writes the numbers into the text of a project file. ReadTyp or SetItems
 * must fill the list before UpdateProject has anything to write. A move either swaps two items of
 * one level or shifts the levels of the items behind a split or a merge. SetSectionKeyValue does
 * the text edit, with search patterns built from escaped names.
 */
#include "garmin/render/tools/GarminPolygonOrder.h"

#include <utility>

#include <boost/regex.hpp>

#include "garmin/img/GarminTypFile.h"
#include "garmin/render/GarminTyp.h"
#include "model/text/Format.h"
#include "platform/AtomicFile.h"
#include "platform/FileBytes.h"
#include "platform/NativePath.h"

namespace {

// Lets a name stand for itself inside a pattern: a.b becomes a\.b, which no longer matches axb.
std::string Escaped(std::string_view text)
{
    static constexpr std::string_view kSpecial = "\\^$.|?*+()[]{}";
    std::string out;
    for (char c : text) {
        if (kSpecial.find(c) != std::string_view::npos)
            out += '\\';
        out += c;
    }
    return out;
}

boost::regex Pattern(const std::string& text)
{
    return boost::regex(text, boost::regex::perl | boost::regex::icase);
}

// Searches text[from, to); "^" and "$" see the text around the range as lines do.
bool Search(const std::string& text, size_t from, size_t to, const boost::regex& pattern,
            boost::smatch& match)
{
    auto flags = boost::match_default;
    // Boost may then look at the character before the range, so ^ matches only after a line break
    // and not merely because the range begins there. At offset 0 there is no such character to
    // read.
    if (from > 0)
        flags |= boost::match_prev_avail;
    return boost::regex_search(text.cbegin() + static_cast<std::ptrdiff_t>(from),
                               text.cbegin() + static_cast<std::ptrdiff_t>(to), match, pattern, flags);
}

size_t Offset(const std::string& text, std::string::const_iterator at)
{
    return static_cast<size_t>(at - text.cbegin());
}

} // namespace

PolygonOrderMessage GarminPolygonOrder::ReadTyp(const std::wstring& path)
{
    if (path.empty())
        return {L"Path must not be empty.", PolygonOrderField::TypPath, true};
    GarminTypFile file;
    if (!file.Open(NativePath(path)))
        return {L"Unable to open typ file.", PolygonOrderField::TypPath, true};
    GarminTyp styles;
    styles.Load(file);
    m_items = ReadDrawOrder(file, styles);
    return {};
}

std::vector<GarminPolygonOrderItem> GarminPolygonOrder::ReadDrawOrder(const GarminTypFile& file,
                                                                      const GarminTyp& styles)
{
    std::vector<GarminPolygonOrderItem> items;
    // Raised by each separator, even one with no listed item before it: the records 0x4b,
    // separator, 0x01, 0x02 give the levels 0, 1, 1.
    int level = 0;
    const uint32_t count = file.GetDrawOrderCount();
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* record = file.GetDrawOrderRecord(i);
        if (!record)
            break;
        const uint8_t type = record[0];
        const uint32_t mask = static_cast<uint32_t>(record[1]) | static_cast<uint32_t>(record[2]) << 8 |
                              static_cast<uint32_t>(record[3]) << 16 | static_cast<uint32_t>(record[4]) << 24;
        // Tested before the separator, so that a type 0 with a mask is skipped and does not raise
        // the level.
        if (mask != 0)
            continue;
        if (type == 0) {
            ++level;
            continue;
        }
        const GarminPolygonStyle* style = styles.FindPolygonStyle(type, GarminTyp::kNoLevel);
        items.push_back({level, type, style ? style->name : std::wstring()});
    }
    return items;
}

PolygonOrderMessage GarminPolygonOrder::UpdateProject(const std::wstring& path) const
{
    if (m_items.empty())
        return {L"No items to write.", PolygonOrderField::None, true};
    if (path.empty())
        return {L"Path must not be empty.", PolygonOrderField::ProjectPath, true};
    FileBytes file;
    if (!file.Read(NativePath(path)))
        return {L"Unable to open MapTk project file.", PolygonOrderField::ProjectPath, true};
    // The edits go into this copy in memory, so the project file is untouched until the one write
    // at the end.
    std::string text(file.GetBytes());

    std::wstring missing;
    int missingCount = 0;
    for (const GarminPolygonOrderItem& item : m_items) {
        const std::string type = StrFormatA("0x%02x", item.type);
        if (SetSectionKeyValue(text, "Polygon", "END", "Type", type, "DrawOrder",
                               StrFormatA("%i", item.level)))
            continue;
        if (missingCount > 0)
            missing += missingCount % 10 == 0 ? L", \n" : L", ";
        StrAppendFormat(missing, L"0x%02x", item.type);
        ++missingCount;
    }
    // Written whole to a new file first: a full disk must not cost the user the project.
    if (!WriteFileAtomically(NativePath(path), text))
        return {L"Unable to write MapTk project file.", PolygonOrderField::None, true};
    if (missingCount > 0)
        return {
            StrFormat(L"The following polygon types does not exist in project file:\n%s", missing.c_str())};
    return {};
}

// Within a level the item swaps with the one before it; at a level's start it keeps its index
// while level numbers shift. An index out of range, or a list of fewer than two items, changes
// nothing.
int GarminPolygonOrder::MoveUp(int selection)
{
    const int count = static_cast<int>(m_items.size());
    if (selection < 0 || selection >= count || count < 2)
        return selection;
    std::vector<GarminPolygonOrderItem>& items = m_items;
    const int level = items[selection].level;
    // Levels 0, 0, 1 become 0, 1, 2; an item already alone in its level has nowhere to go.
    if (selection == 0) {
        // The first item becomes a level of its own.
        if (items[1].level == level)
            for (int i = 1; i < count; ++i)
                ++items[i].level;
        return selection;
    }
    if (items[selection - 1].level == level) {
        std::swap(items[selection - 1], items[selection]);
        return selection - 1;
    }
    // The first of its level: alone, it joins the level before; else it stays a level of
    // its own, ahead of the rest of its level.
    if (selection == count - 1 || items[selection + 1].level != level) {
        // Everything behind moves down along with it, so no gap opens: with the middle item
        // selected, 0, 1, 2 becomes 0, 0, 1.
        for (int i = selection; i < count; ++i)
            --items[i].level;
    } else {
        for (int i = selection + 1; i < count; ++i)
            ++items[i].level;
    }
    return selection;
}

int GarminPolygonOrder::MoveDown(int selection)
{
    const int count = static_cast<int>(m_items.size());
    if (selection < 0 || selection >= count || count < 2)
        return selection;
    std::vector<GarminPolygonOrderItem>& items = m_items;
    const int level = items[selection].level;
    // Levels 0, 0 become 0, 1; alone in the last level, the item stays.
    if (selection == count - 1) {
        // A new last level.
        if (items[selection - 1].level == level)
            ++items[selection].level;
        return selection;
    }
    if (items[selection + 1].level == level) {
        std::swap(items[selection], items[selection + 1]);
        return selection + 1;
    }
    // The last of its level: with others before it, it becomes a level of its own; alone,
    // the next level joins it.
    if (selection > 0 && items[selection - 1].level == level) {
        // The second of 0, 0, 1 goes to level 1 and the third to 2.
        for (int i = selection; i < count; ++i)
            ++items[i].level;
    } else {
        // With the first item selected, 0, 1, 2 becomes 0, 0, 1.
        for (int i = selection + 1; i < count; ++i)
            --items[i].level;
    }
    return selection;
}

// A selection at or above the top row asks for the row before it, one at or below the last full
// row for the row after it: of 10 rows with 4 to 7 in view, 4 gives 3, 7 gives 8 and 5 gives -1. A
// list that was empty before asks for the selection itself.
int GarminPolygonOrder::RowToKeepVisible(int oldRowCount, int rowCount, int selection, int topRow,
                                         int lastFullyVisibleRow)
{
    if (selection < 0 || selection >= rowCount)
        return -1;
    if (oldRowCount == 0)
        return selection;
    if (selection <= topRow)
        return selection == 0 ? 0 : selection - 1;
    if (selection >= lastFullyVisibleRow)
        return selection + 1 < rowCount ? selection + 1 : selection;
    return -1;
}

bool SetSectionKeyValue(std::string& text, std::string_view section, std::string_view endSection,
                        std::string_view key, std::string_view keyValue, std::string_view valueKey,
                        std::string_view value)
{
    if (section.empty() || endSection.empty() || valueKey.empty() || value.empty())
        return false;
    const boost::regex header = Pattern("^\\[" + Escaped(section) + "\\]");
    const boost::regex end = Pattern("^\\[" + Escaped(endSection) + "\\]");
    const bool keyed = !key.empty() && !keyValue.empty();
    // A carriage return may end the line: files made on Windows keep CR LF.
    const boost::regex keyLine =
        keyed ? Pattern("^" + Escaped(key) + " *= *" + Escaped(keyValue) + " *\\r?$") : boost::regex();
    // At a line start only: "%s *=" alone also matches inside another key or a label.
    const boost::regex valueLine = Pattern("^" + Escaped(valueKey) + " *=([^\\r\\n]*)");

    boost::smatch match;
    if (!Search(text, 0, text.size(), header, match))
        return false;
    size_t headerEnd = Offset(text, match[0].second);
    size_t bodyEnd = 0;
    // Walks the sections of that name in turn. A body runs from behind the header to the start of
    // the end line, and the key line is looked for only within it, so a match in a later section
    // cannot count for this one. A header with no end line behind it ends the search without a
    // change.
    for (;;) {
        if (!Search(text, headerEnd, text.size(), end, match))
            return false;
        bodyEnd = Offset(text, match[0].first);
        const size_t endHeaderEnd = Offset(text, match[0].second);
        if (!keyed || Search(text, headerEnd, bodyEnd, keyLine, match))
            break;
        if (!Search(text, endHeaderEnd, text.size(), header, match))
            return false;
        headerEnd = Offset(text, match[0].second);
    }
    if (Search(text, headerEnd, bodyEnd, valueLine, match)) {
        // Only what follows the equals sign goes, blanks included: DrawOrder = 3 becomes DrawOrder
        // =5 for the value 5.
        text.replace(Offset(text, match[1].first), static_cast<size_t>(match[1].length()), value);
        return true;
    }
    const std::string lineBreak = text.find('\r') != std::string::npos ? "\r\n" : "\n";
    // The new line goes in at the end of the header's line, before its line break, so text behind
    // the bracket stays with the header.
    size_t headerLineEnd = text.find_first_of("\r\n", headerEnd);
    if (headerLineEnd == std::string::npos)
        headerLineEnd = text.size();
    text.insert(headerLineEnd, lineBreak + std::string(valueKey) + "=" + std::string(value));
    return true;
}
