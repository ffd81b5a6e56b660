// `lvtool doc` verbs of the document's control interface and its undo and redo lists:
//   ctrl SLOT ARGS…      any IDocCtrl operation by its name; prints "ctrl SLOT RESULT"
//                        (true/false, or what a getter returns)
//   undo-list | redo-list           the captions, newest (next) first: "undo-list N CAPTION"
//   undo-until N | redo-until N     runs the list's first N+1 commands as the drop-down does
// Arguments of ctrl, in the order the operation takes them:
//   ITEM      as DocItems.h reads it ("rte 0", "trk 1 seg 0")
//   INDICES   "1,3", "2-9", "all"
//   SOURCE    ITEM of the project, or "from FILE ITEM" for an item of a file
//   SELS      the rest of the line: ITEM:INDICES;ITEM:INDICES…
// The slots and their arguments:
//   SelectItem ITEM | FocusPoint ITEM INDEX
//   DeleteItems ITEM INDICES [cut] | DeleteSelections cut|delete SELS
//   CopyItems ITEM INDICES | CopySelections SELS | Paste ITEM POS
//   InsertItems ITEM POS SOURCE | MergeItems ITEM INDICES | ShiftItems ITEM INDICES POS
//   InvertOrder ITEM | ReorderItems ITEM ORDER (k0,k1,…) | InvertOrderMulti SELS
//   SetItemsMulti MASK SOURCE INDEX SELS (the fields of the source's point INDEX)
//   SetItems ITEM INDICES SOURCE | SetItem ITEM INDEX SOURCE INDEX
//   LinkItems ITEM INDICES SOURCE | SplitItem ITEM POS SOURCE
//   ReplaceRange ITEM FIRST LAST SOURCE | BranchItems ITEM INDICES SOURCE INDICES
//   SendToDevice ITEM INDICES [convert] | ReceiveFromDevice ITEM [convert]
//   ObtainElevation ITEM INDICES | ObtainElevationMulti SELS
//   ClearElevation ITEM INDICES | ClearElevationMulti SELS
//   Straighten ITEM | StraightenMulti SELS | SetVisibleState ITEM 0|1 | ShowExclusively SELS
//   MakeWaypointName | MakeRouteName | MakeTrackName | MakePointName ITEM
//   SetProjectProperties NAME
//   GetProject | GetDeviceTraits | GetLabelsShow | GetDirectionalArrowsShow | GetConcatTrkSeg
//   GetMethod | GetDefaultWptColor | GetDefaultRouteColor | GetDefaultTrackColor
//   GetDefaultTrackLine | GetSystemOfMeasurement
// The clipboard slots use the window layer installed, or else one in memory.
#include <charconv>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "DocTool.h"
#include "ItemFile.h"
#include "core/ItemSelectionList.h"
#include "core/ui/CmdListDropDown.h"
#include "model/items/DeviceTraits.h"
#include "model/items/Wpts.h"
#include "model/text/Format.h"
#include "model/text/TextEncoding.h"
#include "platform/gui/WindowLayer.h"
#include "resources/CommandIds.h"
#include "support/DeviceFakes.h"

namespace lvtool {
namespace {

// Reads the arguments of one slot from the words after its name.
class Args {
public:
    // Session and words are borrowed and must outlive the reader. Reading begins at word 0 until
    // Start() moves it.
    Args(DocSession& session, const Words& words) : m_session(session), m_words(words) {}

    // ParseItem moves m_pos past the words of the item, however many it takes, so the next reader
    // begins right after it.
    bool Item(MetaItem& item) { return ParseItem(Project(), m_words, m_pos, item, m_error); }
    // The indices are read against their container, so a slot has to read the item before them.
    bool Indices(const MetaItem& container, IndexSet& indices)
    {
        return Need("INDICES") && ParseIndices(m_words[m_pos++], container, indices, m_error);
    }
    // Takes decimal, or hexadecimal after 0x, and demands that the whole word is used: "0x1F"
    // gives 31, while "12a" stops at the 'a' and is an error.
    bool Int(long& value)
    {
        if (!Need("a number"))
            return false;
        const std::string& text = m_words[m_pos++];
        int base = 10;
        const char* begin = text.data();
        // from_chars knows no 0x prefix, so it is skipped by hand. The size test leaves a bare
        // "0x" to the decimal reading, which stops at the 'x' and reports it.
        if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
            base = 16;
            begin += 2;
        }
        auto [ptr, ec] = std::from_chars(begin, text.data() + text.size(), value, base);
        if (ec == std::errc() && ptr == text.data() + text.size())
            return true;
        m_error = "not a number: '" + text + "'";
        return false;
    }
    // Shares the parsing and the messages of the long overload; value is written only on success.
    bool Int(int& value)
    {
        long wide = 0;
        if (!Int(wide))
            return false;
        value = static_cast<int>(wide);
        return true;
    }
    // An optional last word: true when it is there.
    bool Flag(const char* word)
    {
        // The word is used up only on a match. Anything else stays in place for the next reader,
        // or for End() to complain about.
        if (m_pos < m_words.size() && m_words[m_pos] == word) {
            ++m_pos;
            return true;
        }
        return false;
    }
    // Reads an item of the project, or of a file when the word "from" comes first. The file's data
    // is kept in m_files, because the item is used after this returns.
    bool Source(MetaItem& item)
    {
        if (m_pos < m_words.size() && m_words[m_pos] == "from") {
            ++m_pos;
            if (!Need("FILE"))
                return false;
            // Added before the reading, so that ParseItem works on the data where it will stay and
            // not on a copy about to move.
            ProjectData& file = m_files.emplace_back();
            if (!ReadItemFile(m_words[m_pos++], file, m_error))
                return false;
            return ParseItem(file, m_words, m_pos, item, m_error);
        }
        return Item(item);
    }
    // Takes all the words that are left, so it has to be the last reader of a slot, and its slots
    // need no End(). With no words left it succeeds with an empty list.
    bool Selections(ItemSelectionList& list)
    {
        // The line was split at blanks, but here ';' and ':' are what separates, so the words are
        // joined again first. "trk 1 seg 0:1,3;rte 0:all" then falls into two parts, the first
        // with the item "trk 1 seg 0" and the indices "1,3".
        std::string rest;
        for (; m_pos < m_words.size(); ++m_pos)
            rest += (rest.empty() ? "" : " ") + m_words[m_pos];
        std::istringstream parts(rest);
        for (std::string part; std::getline(parts, part, ';');) {
            // The last colon splits the part, so the indices are what follows it and everything
            // before it belongs to the item.
            const size_t colon = part.rfind(':');
            if (colon == std::string::npos) {
                m_error = "expected ITEM:INDICES in '" + part + "'";
                return false;
            }
            Words itemWords;
            std::istringstream split(part.substr(0, colon));
            for (std::string word; split >> word;)
                itemWords.push_back(word);
            // A position of its own: the item is parsed from the words of this part and m_pos must
            // not move with it.
            size_t pos = 0;
            MetaItem item;
            IndexSet indices;
            std::string indexText = part.substr(colon + 1);
            // Blanks after the colon are dropped, as in "rte 0: 2". If there is nothing else,
            // find_first_not_of gives npos and the whole text is erased.
            indexText.erase(0, indexText.find_first_not_of(' '));
            if (!ParseItem(Project(), itemWords, pos, item, m_error) ||
                !ParseIndices(indexText, item, indices, m_error))
                return false;
            // A reference into the list: the indices are inserted into the set it holds for the
            // item, not assigned over it.
            IndexSet& set = GetItemSelection(list, item);
            for (int32_t i : indices)
                set.Insert(i);
        }
        return true;
    }
    // The rest of the line.
    std::string Rest()
    {
        // Words are joined by single blanks, which lets a name contain them. No words left gives
        // an empty string and no error.
        std::string rest;
        for (; m_pos < m_words.size(); ++m_pos)
            rest += (rest.empty() ? "" : " ") + m_words[m_pos];
        return rest;
    }
    // Called after the last argument and before the operation, so that a line with surplus words
    // changes nothing in the document.
    bool End()
    {
        if (m_pos == m_words.size())
            return true;
        m_error = "unexpected '" + m_words[m_pos] + "'";
        return false;
    }

    CAppDoc& Doc() { return *m_session.doc; }
    ProjectData& Project() { return m_session.doc->GetProject(); }
    // Open for writing, so that a slot can report checks of its own. If it stays empty, Ctrl makes
    // a general message.
    std::string& Error() { return m_error; }
    void Start(size_t pos) { m_pos = pos; }

private:
    // Only checks that a word is there; the caller takes it and moves m_pos.
    bool Need(const char* what)
    {
        if (m_pos < m_words.size())
            return true;
        m_error = std::string(what) + " missing";
        return false;
    }

    DocSession& m_session;
    const Words& m_words;
    // Index of the next unread word; it moves forward as the readers take words and may equal the
    // word count, but not pass it.
    size_t m_pos = 0;
    std::string m_error;
    // A deque, because adding another file at the end leaves references to the earlier ones valid,
    // which a vector would not promise.
    std::deque<ProjectData> m_files; // the sources read from files, alive for the call
};

// A slot reads its arguments, calls the operation and sets what is printed as its result.
using Slot = std::function<bool(Args& a, std::string& result)>;

std::string Bool(bool value)
{
    return value ? "true" : "false";
}

// Always eight digits, padded with zeros: 255 prints as 0x000000FF.
std::string Hex(uint32_t value)
{
    return StrFormatA("0x%08X", value);
}

// The table from slot name to code, built on the first call and shared afterwards. Most slots are
// one chain of &&: the arguments are read in order, and the first that fails stops the chain
// before the document is touched. The comma at its end turns the assignment into true, so an
// operation that answers false is a result to print, while a false from the slot means that the
// line was wrong.
const std::map<std::string, Slot>& Slots()
{
    static const std::map<std::string, Slot> slots = {
        {"GetProject",
         [](Args& a, std::string& r) {
             // The fields are the name and the counts of waypoints, routes and tracks, in that
             // order. The result is filled before End(), but Ctrl prints it only if that succeeds.
             const ProjectData& p = a.Project();
             r = WideToUtf8(p.m_name) + "\t" + std::to_string(p.m_waypoints.m_points.GetCount()) + "\t" +
                 std::to_string(p.m_routes.GetCount()) + "\t" + std::to_string(p.m_tracks.GetCount());
             return a.End();
         }},
        {"GetDeviceTraits",
         [](Args& a, std::string& r) {
             // The traits may be null, which prints "none"; otherwise the limits are waypoints,
             // routes, tracks and points of a route.
             const DeviceTraits* t = a.Doc().GetDeviceTraits();
             r = t ? std::to_string(t->GetMaxWaypoints()) + "\t" + std::to_string(t->GetMaxRoutes()) + "\t" +
                         std::to_string(t->GetMaxTracks()) + "\t" + std::to_string(t->GetMaxRoutePoints())
                   : "none";
             return a.End();
         }},
        {"SelectItem",
         [](Args& a, std::string& r) {
             // The operation's answer is not used, so a fixed word stands as the result.
             MetaItem item;
             if (!a.Item(item) || !a.End())
                 return false;
             a.Doc().SelectItem(item, nullptr);
             r = "done";
             return true;
         }},
        {"DeleteItems",
         [](Args& a, std::string& r) {
             MetaItem c;
             IndexSet i;
             if (!a.Item(c) || !a.Indices(c, i))
                 return false;
             // The flag has to be read before End(), which would otherwise report "cut" as a
             // surplus word.
             const bool cut = a.Flag("cut");
             return a.End() && (r = Bool(a.Doc().DeleteItems(c, i, cut)), true);
         }},
        {"DeleteSelections",
         [](Args& a, std::string& r) {
             // One of the two words is required, and it comes first because the selections take
             // everything after it.
             const bool cut = a.Flag("cut");
             if (!cut && !a.Flag("delete")) {
                 a.Error() = "cut or delete missing";
                 return false;
             }
             ItemSelectionList list;
             return a.Selections(list) && (r = Bool(a.Doc().DeleteSelections(list, cut)), true);
         }},
        {"CopyItems",
         [](Args& a, std::string& r) {
             MetaItem c;
             IndexSet i;
             return a.Item(c) && a.Indices(c, i) && a.End() && (r = Bool(a.Doc().CopyItems(c, i)), true);
         }},
        {"CopySelections",
         [](Args& a, std::string& r) {
             ItemSelectionList list;
             return a.Selections(list) && (r = Bool(a.Doc().CopySelections(list)), true);
         }},
        {"Paste",
         [](Args& a, std::string& r) {
             MetaItem c;
             int position = 0;
             return a.Item(c) && a.Int(position) && a.End() && (r = Bool(a.Doc().Paste(c, position)), true);
         }},
        {"InsertItems",
         [](Args& a, std::string& r) {
             // On the line the position stands before the source, while the document takes the
             // source first. The source comes last there because it may be several words long.
             MetaItem c, source;
             int position = 0;
             return a.Item(c) && a.Int(position) && a.Source(source) && a.End() &&
                    (r = Bool(a.Doc().InsertItems(c, source, position)), true);
         }},
        {"MergeItems",
         [](Args& a, std::string& r) {
             MetaItem c;
             IndexSet i;
             return a.Item(c) && a.Indices(c, i) && a.End() && (r = Bool(a.Doc().MergeItems(c, i)), true);
         }},
        {"ShiftItems",
         [](Args& a, std::string& r) {
             // The order is fixed by the readers: the container, then the indices read against it,
             // then the position.
             MetaItem c;
             IndexSet i;
             int position = 0;
             return a.Item(c) && a.Indices(c, i) && a.Int(position) && a.End() &&
                    (r = Bool(a.Doc().ShiftItems(c, i, position)), true);
         }},
        {"InvertOrder",
         [](Args& a, std::string& r) {
             MetaItem c;
             return a.Item(c) && a.End() && (r = Bool(a.Doc().InvertOrder(c)), true);
         }},
        {"ReorderItems",
         [](Args& a, std::string& r) {
             MetaItem c;
             if (!a.Item(c))
                 return false;
             // ORDER is split at commas, so "2,0,1" becomes the three numbers 2, 0 and 1. It must
             // hold no blanks, since from_chars skips none: "2, 0" fails at its second part.
             std::vector<uint32_t> order;
             std::istringstream parts(a.Rest());
             for (std::string part; std::getline(parts, part, ',');) {
                 uint32_t k = 0;
                 // The type is unsigned, so a minus sign is refused here. Whether the numbers form
                 // a permutation is not checked at this point; the list goes to the document as
                 // read.
                 auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), k);
                 if (ec != std::errc() || ptr != part.data() + part.size()) {
                     a.Error() = "bad ORDER";
                     return false;
                 }
                 order.push_back(k);
             }
             r = Bool(a.Doc().ReorderItems(c, order));
             return true;
         }},
        {"InvertOrderMulti",
         [](Args& a, std::string& r) {
             ItemSelectionList list;
             return a.Selections(list) && (r = Bool(a.Doc().InvertOrderMulti(list)), true);
         }},
        {"SetItemsMulti",
         [](Args& a, std::string& r) {
             // The mask goes through the long reader, which lets a script write it in hexadecimal.
             // The selections come last, since they use up the line.
             long mask = 0;
             MetaItem source;
             int index = 0;
             if (!a.Int(mask) || !a.Source(source) || !a.Int(index))
                 return false;
             const Wpts* points = source.GetPointList();
             // The source must be an item with a point list, and the index is checked here because
             // the point is fetched directly, before the document gets to see any argument.
             if (!points || index < 0 || index >= static_cast<int>(points->m_points.GetCount())) {
                 a.Error() = "the source names no point";
                 return false;
             }
             // A copy, since the source may be a point of the project and also among the selected
             // ones; the values then stay the same while the operation writes.
             const Waypoint values = *points->m_points.GetAt(static_cast<size_t>(index));
             ItemSelectionList list;
             return a.Selections(list) &&
                    (r = Bool(a.Doc().SetItemsMulti(list, values, static_cast<uint32_t>(mask))), true);
         }},
        {"SetItems",
         [](Args& a, std::string& r) {
             // The indices are read before the source because they belong to the target container;
             // the call takes them the other way round.
             MetaItem c, source;
             IndexSet i;
             return a.Item(c) && a.Indices(c, i) && a.Source(source) && a.End() &&
                    (r = Bool(a.Doc().SetItems(c, source, i)), true);
         }},
        {"SetItem",
         [](Args& a, std::string& r) {
             // Two indices, each following the item it refers to: the first is in the target, the
             // second in the source.
             MetaItem c, source;
             int index = 0, sourceIndex = 0;
             return a.Item(c) && a.Int(index) && a.Source(source) && a.Int(sourceIndex) && a.End() &&
                    (r = Bool(a.Doc().SetItem(c, index, source, sourceIndex)), true);
         }},
        {"LinkItems",
         [](Args& a, std::string& r) {
             // The same words as SetItems, but here the document takes the indices before the
             // source.
             MetaItem c, source;
             IndexSet i;
             return a.Item(c) && a.Indices(c, i) && a.Source(source) && a.End() &&
                    (r = Bool(a.Doc().LinkItems(c, i, source)), true);
         }},
        {"SplitItem",
         [](Args& a, std::string& r) {
             MetaItem c, source;
             int position = 0;
             return a.Item(c) && a.Int(position) && a.Source(source) && a.End() &&
                    (r = Bool(a.Doc().SplitItem(c, position, source)), true);
         }},
        {"ReplaceRange",
         [](Args& a, std::string& r) {
             // FIRST and LAST are passed on as given. Their order and range are not looked at
             // here.
             MetaItem c, source;
             int first = 0, last = 0;
             return a.Item(c) && a.Int(first) && a.Int(last) && a.Source(source) && a.End() &&
                    (r = Bool(a.Doc().ReplaceRange(c, first, last, source)), true);
         }},
        {"BranchItems",
         [](Args& a, std::string& r) {
             // The two index sets belong to different containers: the first is read against the
             // target and the second against the source, which therefore has to be known by then.
             MetaItem c, source;
             IndexSet targets, sources;
             return a.Item(c) && a.Indices(c, targets) && a.Source(source) && a.Indices(source, sources) &&
                    a.End() && (r = Bool(a.Doc().BranchItems(c, targets, source, sources)), true);
         }},
        {"FocusPoint",
         [](Args& a, std::string& r) {
             MetaItem c;
             int index = 0;
             return a.Item(c) && a.Int(index) && a.End() && (r = Bool(a.Doc().FocusPoint(c, index)), true);
         }},
        {"SendToDevice",
         [](Args& a, std::string& r) {
             // The container is the list in the project, and the indices name its items to send.
             // Which device answers depends on the session and not on this line.
             MetaItem c;
             IndexSet i;
             if (!a.Item(c) || !a.Indices(c, i))
                 return false;
             const bool convert = a.Flag("convert");
             return a.End() && (r = Bool(a.Doc().SendToDevice(c, i, convert)), true);
         }},
        {"ReceiveFromDevice",
         [](Args& a, std::string& r) {
             MetaItem c;
             if (!a.Item(c))
                 return false;
             // Optional and last: without the word the document gets false, and any other word is
             // reported by End().
             const bool convert = a.Flag("convert");
             return a.End() && (r = Bool(a.Doc().ReceiveFromDevice(c, convert)), true);
         }},
        {"ObtainElevationMulti",
         [](Args& a, std::string& r) {
             // The Multi slots take selections over several items and the plain ones a single item
             // with its indices. They are separate operations of the document, so both forms are
             // worth exercising.
             ItemSelectionList list;
             return a.Selections(list) && (r = Bool(a.Doc().ObtainElevationMulti(list)), true);
         }},
        {"ObtainElevation",
         [](Args& a, std::string& r) {
             MetaItem c;
             IndexSet i;
             return a.Item(c) && a.Indices(c, i) && a.End() &&
                    (r = Bool(a.Doc().ObtainElevation(c, i)), true);
         }},
        {"ClearElevationMulti",
         [](Args& a, std::string& r) {
             ItemSelectionList list;
             return a.Selections(list) && (r = Bool(a.Doc().ClearElevationMulti(list)), true);
         }},
        {"ClearElevation",
         [](Args& a, std::string& r) {
             MetaItem c;
             IndexSet i;
             return a.Item(c) && a.Indices(c, i) && a.End() && (r = Bool(a.Doc().ClearElevation(c, i)), true);
         }},
        {"StraightenMulti",
         [](Args& a, std::string& r) {
             ItemSelectionList list;
             return a.Selections(list) && (r = Bool(a.Doc().StraightenMulti(list)), true);
         }},
        {"Straighten",
         [](Args& a, std::string& r) {
             MetaItem c;
             return a.Item(c) && a.End() && (r = Bool(a.Doc().Straighten(c)), true);
         }},
        {"SetVisibleState",
         [](Args& a, std::string& r) {
             MetaItem c;
             // Read as a number: 0 hides and any other value shows.
             int visible = 0;
             return a.Item(c) && a.Int(visible) && a.End() &&
                    (r = Bool(a.Doc().SetVisibleState(c, visible != 0)), true);
         }},
        {"ShowExclusively",
         [](Args& a, std::string& r) {
             ItemSelectionList list;
             return a.Selections(list) && (r = Bool(a.Doc().ShowExclusively(list)), true);
         }},
        {"GetLabelsShow",
         [](Args& a, std::string& r) { return a.End() && (r = Bool(a.Doc().GetLabelsShow()), true); }},
        {"GetDirectionalArrowsShow",
         [](Args& a, std::string& r) {
             return a.End() && (r = Bool(a.Doc().GetDirectionalArrowsShow()), true);
         }},
        {"GetConcatTrkSeg",
         [](Args& a, std::string& r) { return a.End() && (r = Bool(a.Doc().GetConcatTrkSeg()), true); }},
        {"MakeWaypointName",
         [](Args& a, std::string& r) {
             // Here a false from the document fails the slot, unlike in the slots that print true
             // or false, as there would be no name to print.
             std::wstring name;
             return a.End() && a.Doc().MakeWaypointName(name) && (r = WideToUtf8(name), true);
         }},
        {"MakeRouteName",
         [](Args& a, std::string& r) {
             std::wstring name;
             return a.End() && a.Doc().MakeRouteName(name) && (r = WideToUtf8(name), true);
         }},
        {"MakeTrackName",
         [](Args& a, std::string& r) {
             std::wstring name;
             return a.End() && a.Doc().MakeTrackName(name) && (r = WideToUtf8(name), true);
         }},
        {"MakePointName",
         [](Args& a, std::string& r) {
             MetaItem c;
             if (!a.Item(c) || !a.End())
                 return false;
             // Null for an item that holds no points, such as a list of routes; the name is made
             // for a point list, which the call takes by reference.
             const Wpts* points = c.GetPointList();
             if (!points) {
                 a.Error() = "not a point list";
                 return false;
             }
             std::wstring name;
             return a.Doc().MakePointName(*points, name) && (r = WideToUtf8(name), true);
         }},
        {"SetProjectProperties",
         [](Args& a, std::string& r) {
             // The current properties are copied first and the name replaced after, so that the
             // operation changes the name and keeps the rest. The reversed order would put the old
             // name back.
             auto properties = std::make_unique<ProjectData>();
             properties->CopyProperties(a.Project());
             // The name is the whole rest of the line, blanks included, so nothing can be left
             // over and End() is not called.
             properties->m_name = Utf8ToWide(a.Rest());
             // release() gives up the ownership here; the object must not be used or deleted after
             // the call.
             r = Bool(a.Doc().SetProjectProperties(a.Project(), properties.release()));
             return true;
         }},
        {"GetMethod",
         [](Args& a, std::string& r) { return a.End() && (r = std::to_string(a.Doc().GetMethod()), true); }},
        {"GetDefaultWptColor",
         [](Args& a, std::string& r) { return a.End() && (r = Hex(a.Doc().GetDefaultWptColor()), true); }},
        {"GetDefaultRouteColor",
         [](Args& a, std::string& r) { return a.End() && (r = Hex(a.Doc().GetDefaultRouteColor()), true); }},
        {"GetDefaultTrackColor",
         [](Args& a, std::string& r) { return a.End() && (r = Hex(a.Doc().GetDefaultTrackColor()), true); }},
        {"GetDefaultTrackLine",
         [](Args& a,
            std::string& r) { return a.End() && (r = std::to_string(a.Doc().GetDefaultTrackLine()), true); }},
        {"GetSystemOfMeasurement",
         [](Args& a,
            std::string&
                r) { return a.End() && (r = std::to_string(a.Doc().GetSystemOfMeasurement()), true); }},
    };
    return slots;
}

// The clipboard slots need a window layer; scripts that use none get one in memory.
void NeedWindowLayer()
{
    // A layer already installed is kept. The test also makes the new one last from one ctrl line
    // to the next, so that what CopyItems puts on its clipboard is still there for a later Paste.
    if (!GetWindowLayer())
        SetWindowLayer(std::make_shared<lvtest::ScriptedWindowLayer>());
}

// Finds the slot, lets it read its words and run, and prints the result. Only lines that could not
// be run return false; an operation the document refused still prints its "false".
bool Ctrl(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedDocument(s, error))
        return false;
    if (words.size() < 2) {
        error = "usage: ctrl SLOT ARGS…   (slots: see lvtool's DocCtrl.cpp)";
        return false;
    }
    const auto it = Slots().find(words[1]);
    if (it == Slots().end()) {
        error = "no slot '" + words[1] + "'";
        return false;
    }
    // Done for every slot rather than only the clipboard ones, so the table needs no mark for
    // those that use it.
    NeedWindowLayer();
    Args args(s, words);
    // Word 0 is the verb and word 1 the slot, so the arguments begin at 2.
    args.Start(2);
    std::string result;
    if (!it->second(args, result)) {
        // A message from the readers or the slot goes first; the general one covers slots that
        // failed without leaving any.
        error = args.Error().empty() ? "bad arguments of " + words[1] : args.Error();
        return false;
    }
    DocSession::Print("ctrl\t" + words[1] + "\t" + result);
    return true;
}

// Serves both list verbs and tells them apart by the verb word itself. An empty list prints
// nothing and still succeeds.
bool List(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedDocument(s, error) || words.size() != 1)
        return false;
    const bool undo = words[0] == "undo-list";
    // The names come from the class behind the drop-down rather than from the command processor
    // directly, so a script sees the captions that a user would.
    CmdListDropDown list(s.doc->GetCmdProcessor(), undo ? kCmdUndo : kCmdRedo);
    const auto& names = list.GetNames();
    for (size_t i = 0; i < names.size(); ++i) {
        std::string line = words[0] + "\t" + std::to_string(i) + "\t";
        AppendEscaped(line, WideToUtf8(names[i]));
        DocSession::Print(line);
    }
    return true;
}

// N is an index into the printed list and counts itself: 0 runs one command, 2 runs three.
bool Until(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedDocument(s, error) || words.size() != 2)
        return false;
    const bool undo = words[0] == "undo-until";
    int n = -1;
    const std::string& text = words[1];
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // The whole word must be a number. The reader accepts a minus sign, so negative values are
    // turned away separately.
    if (ec != std::errc() || ptr != text.data() + text.size() || n < 0)
        return false;
    CmdListDropDown list(s.doc->GetCmdProcessor(), undo ? kCmdUndo : kCmdRedo);
    // With three commands in the list, 0 to 2 are accepted and 3 is refused; the message gives the
    // size, so a script's author can see the limit.
    if (n >= static_cast<int>(list.GetNames().size())) {
        error = "the list holds " + std::to_string(list.GetNames().size()) + " commands";
        return false;
    }
    // The selection has to come before both GetCountText() and Run(), which take no index of their
    // own.
    list.Select(n);
    std::string line = words[0] + "\t";
    AppendEscaped(line, WideToUtf8(list.GetCountText()));
    // Printed before the commands run, so that this line comes ahead of anything they print
    // themselves.
    DocSession::Print(line);
    std::wstring failure;
    // A failing command is shown through the document's message box, as a warning. The verb still
    // returns true, since the line itself was good.
    if (!list.Run(failure))
        s.doc->MessageBox(failure, BoxIcon::Warning);
    return true;
}

} // namespace
} // namespace lvtool

LV_DOC_VERB("ctrl", "ctrl SLOT ARGS…   (any IDocCtrl operation; selections as ITEM:INDICES;…)", lvtool::Ctrl);
// The names here must match the strings compared in List and Until: each function looks only for
// its undo form and treats any other verb as redo.
LV_DOC_VERB("undo-list", "undo-list", lvtool::List);
LV_DOC_VERB("redo-list", "redo-list", lvtool::List);
LV_DOC_VERB("undo-until", "undo-until N", lvtool::Until);
LV_DOC_VERB("redo-until", "redo-until N", lvtool::Until);
