// `lvtool doc` verbs of the commands that change elements in place or reorder them, and of
// simplification and straightening. A source item from a file is read as the program
// opens a file; FILE "-" names the document's own project.
//   set-item CONTAINER INDEX FILE ITEM INDEX
//   set-items CONTAINER INDICES FILE ITEM
//   set-fields CONTAINER INDICES MASK FILE ITEM INDEX
//   visible ITEM 0|1
//   set-proj NAME DESCRIPTION
//   reorder LIST PERMUTATION        (the new order of the old indices: "2,0,1")
//   shift CONTAINER INDICES POS
//   simplify ITEM N | simplify-tol ITEM METRES | straighten ITEM
#include <charconv>
#include <memory>

#include "DocTool.h"
#include "ItemFile.h"
#include "core/commands/CmdReorderItems.h"
#include "core/commands/CmdSetItem.h"
#include "core/commands/CmdSetItemVisibleState.h"
#include "core/commands/CmdSetItems.h"
#include "core/commands/CmdSetProj.h"
#include "core/commands/CmdShiftItems.h"
#include "core/commands/CmdSimplify.h"
#include "core/commands/CmdStraighten.h"
#include "model/text/TextEncoding.h"

namespace lvtool {
namespace {

// The element name of a container's children, as command captions use it.
std::wstring ElementName(const MetaItem& container)
{
    // The name follows the kind of the container, not its elements, so an empty container still
    // gets one.
    return CAppDoc::ElementTypeName(container.GetKind());
}

// "Change Waypoint" or, for two or more, "Change Waypoints".
std::wstring Caption(const wchar_t* verb, const MetaItem& container, size_t count)
{
    // The plural is a bare "s" after the element name. A count of 0 keeps the singular, as 1 does.
    return std::wstring(verb) + L" " + ElementName(container) + (count >= 2 ? L"s" : L"");
}

// Succeeds only when the number takes up the entire text. std::from_chars skips no blanks and
// takes no plus sign; "12x" stops before the end, and an empty or overflowing text sets ec. With
// an unsigned T a minus sign fails too. After "12x" the value already holds 12, so callers must
// use it only on true.
template <class T> bool ParseWhole(const std::string& text, T& value)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// A word that must be a whole number.
bool ReadNumber(const Words& words, size_t& pos, long& value, const char* what, std::string& error)
{
    // The bounds test has to come first, as the word is read only if it exists. On failure pos
    // stays on the offending word.
    if (pos >= words.size() || !ParseWhole(words[pos], value)) {
        error = std::string("missing or bad ") + what;
        return false;
    }
    ++pos;
    return true;
}

// The container must be parsed before this is called, since ParseIndices reads the word against
// it.
bool ReadIndices(const Words& words, size_t& pos, const MetaItem& container, IndexSet& indices,
                 std::string& error)
{
    if (pos >= words.size()) {
        error = "missing indices";
        return false;
    }
    return ParseIndices(words[pos++], container, indices, error);
}

// FILE ITEM: the item of the file's project, or of the document's for "-". The project read
// from a file lives in `holder`.
bool ReadSource(DocSession& s, const Words& words, size_t& pos, std::unique_ptr<ProjectData>& holder,
                MetaItem& item, std::string& error)
{
    // On success pos stands behind the item, so that a caller can go on with a source index.
    if (pos >= words.size()) {
        error = "missing file";
        return false;
    }
    ProjectData* project = &s.doc->GetProject();
    // For "-" the holder stays null and the item is looked up in the document's own project, so
    // source and target can then be the same container.
    if (words[pos] != "-") {
        // The caller owns the holder, which keeps the project alive after this function returns.
        // It has to be declared where it outlasts the use of the item.
        holder = std::make_unique<ProjectData>();
        if (!ReadItemFile(words[pos], *holder, error))
            return false;
        project = holder.get();
    }
    ++pos;
    return ParseItem(*project, words, pos, item, error);
}

// Called as the last test before a command is built, so that a surplus word stops the verb while
// the document is still unchanged.
bool NoMoreWords(const Words& words, size_t pos, const char* usage, std::string& error)
{
    if (pos == words.size())
        return true;
    error = std::string("usage: ") + usage;
    return false;
}

// Each usage text serves twice: in the verb's own error messages and in its registration at the
// end of the file.
const char kSetItemUsage[] = "set-item CONTAINER INDEX FILE ITEM INDEX";
const char kSetItemsUsage[] = "set-items CONTAINER INDICES FILE ITEM";
const char kSetFieldsUsage[] = "set-fields CONTAINER INDICES MASK FILE ITEM INDEX";
const char kVisibleUsage[] = "visible ITEM 0|1";
const char kSetProjUsage[] = "set-proj NAME DESCRIPTION";
const char kReorderUsage[] = "reorder LIST PERMUTATION";
const char kShiftUsage[] = "shift CONTAINER INDICES POS";
const char kSimplifyUsage[] = "simplify ITEM N";
const char kSimplifyTolUsage[] = "simplify-tol ITEM METRES";
const char kStraightenUsage[] = "straighten ITEM";

// Replaces one element by one element of the source. The words are read strictly from left to
// right through the shared pos, and the || chain stops at the first reader that fails, which
// leaves its own message in error.
bool SetItem(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedDocument(s, error))
        return false;
    size_t pos = 1;
    MetaItem container, source;
    long index = 0, sourceIndex = 0;
    // Declared at function level so that a project read from a file lives until ExecuteCommand has
    // returned.
    std::unique_ptr<ProjectData> file;
    if (!ParseItem(s.doc->GetProject(), words, pos, container, error) ||
        !ReadNumber(words, pos, index, "index", error) || !ReadSource(s, words, pos, file, source, error) ||
        !ReadNumber(words, pos, sourceIndex, "source index", error) ||
        !NoMoreWords(words, pos, kSetItemUsage, error))
        return false;
    s.doc->ExecuteCommand(std::make_unique<CmdSetItem>(Caption(L"Change", container, 1), s.doc.get(),
                                                       container, static_cast<int>(index), source,
                                                       static_cast<int>(sourceIndex)));
    return true;
}

// Takes no source index: the command gets the source container as a whole, along with the set of
// target indices.
bool SetItems(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedDocument(s, error))
        return false;
    size_t pos = 1;
    MetaItem container, source;
    IndexSet indices;
    std::unique_ptr<ProjectData> file;
    if (!ParseItem(s.doc->GetProject(), words, pos, container, error) ||
        !ReadIndices(words, pos, container, indices, error) ||
        !ReadSource(s, words, pos, file, source, error) || !NoMoreWords(words, pos, kSetItemsUsage, error))
        return false;
    s.doc->ExecuteCommand(std::make_unique<CmdSetItems>(Caption(L"Change", container, indices.GetCount()),
                                                        s.doc.get(), container, source, indices));
    return true;
}

// Uses the same command class as set-items, but through the constructor that takes one point's
// values and a mask in place of a source container.
bool SetFields(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedDocument(s, error))
        return false;
    size_t pos = 1;
    MetaItem container, source;
    IndexSet indices;
    long mask = 0, pointIndex = 0;
    std::unique_ptr<ProjectData> file;
    // The chain breaks off after the indices because the mask has two spellings, which are told
    // apart before the source can be read.
    if (!ParseItem(s.doc->GetProject(), words, pos, container, error) ||
        !ReadIndices(words, pos, container, indices, error))
        return false;
    // The mask in hexadecimal ("0x40") or decimal.
    if (pos < words.size() && words[pos].rfind("0x", 0) == 0) {
        // The prefix is cut off because std::from_chars does not accept "0x" in base 16. "0x40"
        // leaves "40", which gives 64, the same mask as the decimal word "64".
        const std::string digits = words[pos].substr(2);
        const char* end = digits.data() + digits.size();
        auto [ptr, ec] = std::from_chars(digits.data(), end, mask, 16);
        if (ec != std::errc() || ptr != end || digits.empty()) {
            error = "bad mask " + words[pos];
            return false;
        }
        ++pos;
    } else if (!ReadNumber(words, pos, mask, "mask", error)) {
        return false;
    }
    if (!ReadSource(s, words, pos, file, source, error) ||
        !ReadNumber(words, pos, pointIndex, "point index", error) ||
        !NoMoreWords(words, pos, kSetFieldsUsage, error))
        return false;
    const Wpts* points = source.GetPointList();
    // A source without a point list and an index outside the list end in the same error. The
    // negative test must stay before the cast to size_t, which would turn -1 into a huge index.
    if (!points || pointIndex < 0 || pointIndex >= static_cast<long>(points->m_points.GetCount())) {
        error = "the source names no point";
        return false;
    }
    // A copy, not a reference: with "-" as FILE the source point may be among the points that the
    // command changes.
    const Waypoint values = *points->m_points.GetAt(static_cast<size_t>(pointIndex));
    s.doc->ExecuteCommand(std::make_unique<CmdSetItems>(Caption(L"Change", container, indices.GetCount()),
                                                        s.doc.get(), container, indices, values,
                                                        static_cast<uint32_t>(mask)));
    return true;
}

bool Visible(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    size_t pos = 1;
    MetaItem item;
    if (!DocumentItem(s, words, pos, item, error))
        return false;
    // The word count is tested first, so that words[pos] is not read past the end when the state
    // is missing.
    if (pos + 1 != words.size() || (words[pos] != "0" && words[pos] != "1")) {
        error = std::string("usage: ") + kVisibleUsage;
        return false;
    }
    s.doc->ExecuteCommand(std::make_unique<CmdSetItemVisibleState>(
        L"Change Visible State", s.doc.get(), s.doc->GetProject(), item, words[pos] == "1"));
    return true;
}

// Needs the raw text of the line besides the words, because splitting into words loses the blanks
// inside a description.
bool SetProj(DocSession& s, const Words& words, const std::string& rest, std::string& error)
{
    if (!NeedDocument(s, error))
        return false;
    // Only the name is required; without a description the project gets an empty one.
    if (words.size() < 2) {
        error = std::string("usage: ") + kSetProjUsage;
        return false;
    }
    // The description is the rest of the line after the name, blanks inside kept.
    const size_t after = rest.find(words[1]) + words[1].size();
    // Skips the blanks between name and description. It yields npos when nothing but blanks
    // follows, which is tested before substr, as substr would throw on it.
    size_t start = rest.find_first_not_of(" \t", after);
    auto properties = std::make_unique<ProjectData>();
    // Starts from the document's present properties, then overwrites name and description. The
    // order matters: copying afterwards could undo the new values.
    properties->CopyProperties(s.doc->GetProject());
    properties->m_name = Utf8ToWide(words[1]);
    properties->m_description = start == std::string::npos ? std::wstring() : Utf8ToWide(rest.substr(start));
    // release() passes the raw pointer to the command, so this function no longer frees the
    // properties.
    s.doc->ExecuteCommand(std::make_unique<CmdSetProj>(L"Edit Project", s.doc.get(), s.doc->GetProject(),
                                                       properties.release()));
    return true;
}

bool Reorder(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    size_t pos = 1;
    MetaItem list;
    if (!DocumentItem(s, words, pos, list, error))
        return false;
    if (pos + 1 != words.size()) {
        error = std::string("usage: ") + kReorderUsage;
        return false;
    }
    std::vector<uint32_t> order;
    const std::string& text = words[pos];
    // The bound is <= so that an empty last piece is still parsed and refused. "2,0,1" has size 5:
    // the pieces start at 0, 2 and 4, and the last step sets start to 6, which ends the loop.
    // "2,0," reaches start 4, equal to its size, and fails on the empty text.
    for (size_t start = 0; start <= text.size();) {
        // Without a further comma find gives npos, and min turns that into the end of the text.
        const size_t comma = std::min(text.find(',', start), text.size());
        uint32_t index = 0;
        if (!ParseWhole(text.substr(start, comma - start), index)) {
            error = "bad permutation " + text;
            return false;
        }
        order.push_back(index);
        start = comma + 1;
    }
    // The caption counts the whole list, not the elements that change place.
    s.doc->ExecuteCommand(std::make_unique<CmdReorderItems>(Caption(L"Reorder", list, list.GetCount()),
                                                            s.doc.get(), list, std::move(order)));
    return true;
}

// The indices are resolved against the container as it stands before the shift.
bool Shift(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedDocument(s, error))
        return false;
    size_t pos = 1;
    MetaItem container;
    IndexSet indices;
    long position = 0;
    if (!ParseItem(s.doc->GetProject(), words, pos, container, error) ||
        !ReadIndices(words, pos, container, indices, error) ||
        !ReadNumber(words, pos, position, "position", error) || !NoMoreWords(words, pos, kShiftUsage, error))
        return false;
    s.doc->ExecuteCommand(std::make_unique<CmdShiftItems>(Caption(L"Shift", container, indices.GetCount()),
                                                          s.doc.get(), container, indices,
                                                          static_cast<int>(position)));
    return true;
}

// Serves two verbs; the verb's own word in words[0] decides how the argument is read and which
// usage is shown.
bool Simplify(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    size_t pos = 1;
    MetaItem item;
    if (!DocumentItem(s, words, pos, item, error))
        return false;
    const bool tolerance = words[0] == "simplify-tol";
    if (pos + 1 != words.size()) {
        error = std::string("usage: ") + (tolerance ? kSimplifyTolUsage : kSimplifyUsage);
        return false;
    }
    if (tolerance) {
        double metres = 0;
        if (!ParseNumber(words[pos], metres)) {
            error = "bad tolerance " + words[pos];
            return false;
        }
        // The type of the last argument selects the constructor: a double is a tolerance, a
        // uint32_t a maximum count. Changing the type of either variable could silently select the
        // other meaning.
        s.doc->ExecuteCommand(std::make_unique<CmdSimplify>(L"Simplify", s.doc.get(), item, metres));
    } else {
        uint32_t maximum = 0;
        // Parsed as unsigned, so "-5" is refused, and so is "2.5", because parsing stops at the
        // point.
        if (!ParseWhole(words[pos], maximum)) {
            error = "bad count " + words[pos];
            return false;
        }
        s.doc->ExecuteCommand(std::make_unique<CmdSimplify>(L"Simplify", s.doc.get(), item, maximum));
    }
    return true;
}

// Takes nothing but the item, so any word left after it is an error.
bool Straighten(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    size_t pos = 1;
    MetaItem item;
    if (!DocumentItem(s, words, pos, item, error) || !NoMoreWords(words, pos, kStraightenUsage, error))
        return false;
    s.doc->ExecuteCommand(std::make_unique<CmdStraighten>(L"Straighten", s.doc.get(), item));
    return true;
}

} // namespace
} // namespace lvtool

// The registrations stand outside the namespaces, hence the qualified names. A new verb needs its
// line here besides its function.
LV_DOC_VERB("set-item", lvtool::kSetItemUsage, lvtool::SetItem);
LV_DOC_VERB("set-items", lvtool::kSetItemsUsage, lvtool::SetItems);
LV_DOC_VERB("set-fields", lvtool::kSetFieldsUsage, lvtool::SetFields);
LV_DOC_VERB("visible", lvtool::kVisibleUsage, lvtool::Visible);
LV_DOC_VERB("set-proj", lvtool::kSetProjUsage, lvtool::SetProj);
LV_DOC_VERB("reorder", lvtool::kReorderUsage, lvtool::Reorder);
LV_DOC_VERB("shift", lvtool::kShiftUsage, lvtool::Shift);
LV_DOC_VERB("simplify", lvtool::kSimplifyUsage, lvtool::Simplify);
// Shares its function with the line above; the verb names must match the word that Simplify
// compares.
LV_DOC_VERB("simplify-tol", lvtool::kSimplifyTolUsage, lvtool::Simplify);
LV_DOC_VERB("straighten", lvtool::kStraightenUsage, lvtool::Straighten);
