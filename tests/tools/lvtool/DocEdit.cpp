// `lvtool doc` verbs of the item edit commands, the elevation sources and the routing
// profile:
//   insert CONTAINER POS FILE ITEM [INDICES]   copies of FILE's ITEM (or its chosen
//                                              elements) into CONTAINER at POS
//   delete CONTAINER INDICES | merge CONTAINER INDICES | invert ITEM
//   convert SOURCE INDICES rtes|trks [copy]    into routes or tracks; the sources go
//                                              unless "copy"
//   split LIST INDEX MAX [keep]                into pieces of MAX points; the item goes
//                                              unless "keep"
//   import-proj FILE | clear-ele ITEM INDICES | obtain-ele ITEM INDICES
//   elev-source A B C [MINLAT,MINLON,MAXLAT,MAXLON] | elev-source none
//                                              adds a scripted source after the others
//                                              (at most eight):
//                                              elevation A + B·lat + C·lon, no answer
//                                              inside the box; "none" removes them all
//   profile                                    the routing profile's name and flags
// An item is written as DocItems.h reads it; CONTAINER names the list, route, track or
// segment whose elements the indices choose.
#include <charconv>
#include <memory>
#include <string>
#include <vector>

#include "DocTool.h"
#include "ItemFile.h"
#include "core/commands/CmdClearElevation.h"
#include "core/commands/CmdDeleteItems.h"
#include "core/commands/CmdImportProj.h"
#include "core/commands/CmdInsertItems.h"
#include "core/commands/CmdInvertOrder.h"
#include "core/commands/CmdMergeItems.h"
#include "core/commands/CmdMultiSplitItem.h"
#include "core/commands/CmdObtainElevation.h"
#include "core/services/GeoElevServer.h"
#include "garmin/img/routing/PathRestrictedProfile.h"
#include "model/text/TextEncoding.h"

namespace lvtool {
namespace {

// Succeeds only when the whole text is one integer that fits an int: "12" passes, while "", "+5",
// " 5" and "12x" fail. For "12x" from_chars has already stored 12 when the end check fails, so use
// `value` only after a true result.
bool ParseInt(const std::string& text, int& value)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// Reads ITEM (and, when `withIndices`, INDICES after it) from words[1…]; `pos` is left
// after them.
bool ItemAndIndices(DocSession& s, const Words& words, size_t& pos, MetaItem& item, IndexSet* indices,
                    std::string& error)
{
    if (!DocumentItem(s, words, pos, item, error))
        return false;
    // Verbs that take no INDICES here pass null and get `pos` at the first word after the item,
    // where they go on reading their own arguments.
    if (!indices)
        return true;
    if (pos >= words.size()) {
        error = "indices missing";
        return false;
    }
    // The indices are parsed against the item, so the item has to be resolved first.
    return ParseIndices(words[pos++], item, *indices, error);
}

// True when the words are used up exactly. Verbs call it before they run their command, so a
// surplus word ends in a usage error with the document unchanged.
bool NoMore(const Words& words, size_t pos, const char* usage, std::string& error)
{
    if (pos == words.size())
        return true;
    error = std::string("usage: ") + usage;
    return false;
}

// Prints the outcome under the verb as typed. A command that fails still counts as a handled verb:
// the callers return true after this, and keep false with `error` for arguments they can't use.
void Result(const Words& words, bool ok)
{
    DocSession::Print(words[0] + "\t" + (ok ? "done" : "failed"));
}

bool Insert(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    const char* usage = "insert CONTAINER POS FILE ITEM [INDICES]";
    size_t pos = 1;
    MetaItem container;
    int position = 0;
    if (!ItemAndIndices(s, words, pos, container, nullptr, error))
        return false;
    // POS and FILE must both be there before either is read. With `pos` 2 and four words, 2 + 2 >
    // 4 is false and words[2] and words[3] exist; with three words the test stops before the
    // indexing.
    if (pos + 2 > words.size() || !ParseInt(words[pos], position)) {
        error = std::string("usage: ") + usage;
        return false;
    }
    // `source` is resolved inside this local project, which therefore has to live until
    // ExecuteCommand has returned.
    ProjectData file;
    if (!ReadItemFile(words[pos + 1], file, error))
        return false;
    pos += 2;
    MetaItem source;
    if (!ParseItem(file, words, pos, source, error))
        return false;
    std::unique_ptr<Cmd> cmd;
    // Whatever follows ITEM is taken as INDICES. Without it the other constructor is used, which
    // gets the source item alone.
    if (pos < words.size()) {
        IndexSet indices;
        if (!ParseIndices(words[pos++], source, indices, error))
            return false;
        cmd = std::make_unique<CmdInsertItems>(L"Insert", s.doc.get(), container, source, indices, position);
    } else {
        cmd = std::make_unique<CmdInsertItems>(L"Insert", s.doc.get(), container, source, position);
    }
    // The command is built by now but not run, so on a surplus word the unique_ptr just discards
    // it.
    if (!NoMore(words, pos, usage, error))
        return false;
    Result(words, s.doc->ExecuteCommand(std::move(cmd)));
    return true;
}

// A verb of the form "VERB ITEM INDICES" that submits one command made of them.
template <class Make>
bool SubmitOnIndices(DocSession& s, const Words& words, const char* usage, Make make, std::string& error,
                     bool quiet = false)
{
    size_t pos = 1;
    MetaItem item;
    IndexSet indices;
    // The order matters: `pos` stands behind the indices only once ItemAndIndices has succeeded,
    // and only then can NoMore judge the rest. `make` is called after both, so it never gets a
    // half-read item.
    if (!ItemAndIndices(s, words, pos, item, &indices, error) || !NoMore(words, pos, usage, error))
        return false;
    Result(words, s.doc->ExecuteCommand(make(item, indices), 0, quiet));
    return true;
}

bool Delete(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    return SubmitOnIndices(
        s, words, "delete CONTAINER INDICES",
        [&](const MetaItem& c, const IndexSet& i) {
            return std::make_unique<CmdDeleteItems>(L"Delete", s.doc.get(), c, i);
        },
        error);
}

bool Merge(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    return SubmitOnIndices(
        s, words, "merge CONTAINER INDICES",
        [&](const MetaItem& c, const IndexSet& i) {
            return std::make_unique<CmdMergeItems>(L"Merge", s.doc.get(), c, i);
        },
        error);
}

bool Invert(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    size_t pos = 1;
    MetaItem item;
    if (!ItemAndIndices(s, words, pos, item, nullptr, error) || !NoMore(words, pos, "invert ITEM", error))
        return false;
    Result(words, s.doc->ExecuteCommand(std::make_unique<CmdInvertOrder>(L"Invert", s.doc.get(), item)));
    return true;
}

bool Convert(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    const char* usage = "convert SOURCE INDICES rtes|trks [copy]";
    size_t pos = 1;
    MetaItem source;
    IndexSet indices;
    if (!ItemAndIndices(s, words, pos, source, &indices, error))
        return false;
    // The target word is required and must match exactly. The size test comes first, since INDICES
    // may have been the last word.
    if (pos >= words.size() || (words[pos] != "rtes" && words[pos] != "trks")) {
        error = std::string("usage: ") + usage;
        return false;
    }
    const bool toRoutes = words[pos++] == "rtes";
    bool copy = false;
    if (pos < words.size() && words[pos] == "copy") {
        copy = true;
        ++pos;
    }
    if (!NoMore(words, pos, usage, error))
        return false;
    // The last argument is the reverse of "copy": true asks for the sources to be removed. These
    // calls go to the document directly instead of through a command built here, and a false
    // result is printed as "refused", not "failed".
    const bool ok = toRoutes ? s.doc->ConvertToRoute(source, indices, !copy)
                             : s.doc->ConvertToTrack(source, indices, !copy);
    DocSession::Print(std::string("convert\t") + (ok ? "done" : "refused"));
    return true;
}

bool Split(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    const char* usage = "split LIST INDEX MAX [keep]";
    size_t pos = 1;
    MetaItem list;
    int index = 0;
    int max = 0;
    if (!ItemAndIndices(s, words, pos, list, nullptr, error))
        return false;
    // A negative MAX is turned away here because the cast to unsigned below would make a huge
    // limit of it, -1 becoming 4294967295 with a 32-bit int. Zero passes, and INDEX is checked
    // only for being an integer.
    if (pos + 2 > words.size() || !ParseInt(words[pos], index) || !ParseInt(words[pos + 1], max) || max < 0) {
        error = std::string("usage: ") + usage;
        return false;
    }
    pos += 2;
    bool keep = false;
    if (pos < words.size() && words[pos] == "keep") {
        keep = true;
        ++pos;
    }
    if (!NoMore(words, pos, usage, error))
        return false;
    Result(words, s.doc->ExecuteCommand(std::make_unique<CmdMultiSplitItem>(
                      L"Split", s.doc.get(), list, index, static_cast<unsigned>(max), !keep)));
    return true;
}

bool ImportProj(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedDocument(s, error))
        return false;
    if (words.size() != 2) {
        error = "usage: import-proj FILE";
        return false;
    }
    // Held on the heap because the command takes ownership of the whole project, unlike Insert,
    // which keeps its file in a local. If reading fails, it is freed on return.
    auto source = std::make_unique<ProjectData>();
    if (!ReadItemFile(words[1], *source, error))
        return false;
    Result(words, s.doc->ExecuteCommand(std::make_unique<CmdImportProj>(
                      L"Import", s.doc.get(), s.doc->GetProject(), std::move(source))));
    return true;
}

bool ClearEle(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    return SubmitOnIndices(
        s, words, "clear-ele ITEM INDICES",
        [&](const MetaItem& item, const IndexSet& i) {
            return std::make_unique<CmdClearElevation>(L"Clear Elevation Data", s.doc.get(), item, i);
        },
        error);
}

bool ObtainEle(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    // Submitted silently: a cancelled lookup shows no error box.
    return SubmitOnIndices(
        s, words, "obtain-ele ITEM INDICES",
        [&](const MetaItem& item, const IndexSet& i) {
            return std::make_unique<CmdObtainElevation>(L"Obtain Elevation Data", s.doc.get(), s.doc.get(),
                                                        item, i);
        },
        error, true);
}

// Elevation A + B·lat + C·lon, none inside the box (latitude and longitude ranges).
struct ScriptedSource {
    // The coefficients of one script. `box` means something only while `hasBox` is set.
    double a = 0, b = 0, c = 0;
    bool hasBox = false;
    double box[4] = {}; // min lat, min lon, max lat, max lon
};

// One list for the whole process, created on first use. It outlasts the single verb call, which is
// how repeated elev-source verbs add up, and it isn't tied to a session.
std::vector<ScriptedSource>& ScriptedSources()
{
    static std::vector<ScriptedSource> sources;
    return sources;
}

// Answers elevation queries from a formula, so results can be worked out by hand. It holds its own
// copy of the script: later changes to the list don't reach a server that already exists.
class ScriptedElevServer : public GeoElevServer {
public:
    ScriptedElevServer(const ScriptedSource& script, int number) : m_script(script), m_number(number) {}
    bool IsLocal() const override { return false; }
    std::wstring GetName() const override { return L"scripted " + std::to_wstring(m_number); }
    bool GetElevation(double& elevation, double latitude, double longitude) override
    {
        const double* box = m_script.box;
        // The edges belong to the box: with 10,20,11,21 the point 10,20 gets no answer.
        // `elevation` is then left as the caller had it.
        if (m_script.hasBox && latitude >= box[0] && longitude >= box[1] && latitude <= box[2] &&
            longitude <= box[3])
            return false;
        // For example A 100, B 2, C -1 at latitude 10, longitude 20 gives 100 + 20 - 20 = 100.
        elevation = m_script.a + m_script.b * latitude + m_script.c * longitude;
        return true;
    }
    double GetResolution() const override { return 0; }
    bool IsAvailable() const override { return true; }

private:
    ScriptedSource m_script;
    int m_number;
};

bool ParseBox(const std::string& text, double box[4])
{
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        // The first three numbers end at a comma, the fourth at the end of the text. "10,20,11,21"
        // has its ends at 2, 5, 8 and 11, giving four pieces of two characters.
        const size_t comma = i < 3 ? text.find(',', start) : text.size();
        // With too few commas this returns before npos can serve as a length. The numbers parsed
        // so far stay in `box`.
        if (comma == std::string::npos ||
            !ParseNumber(std::string_view(text).substr(start, comma - start), box[i]))
            return false;
        start = comma + 1;
    }
    // Equal limits are allowed and make a line or a point. A box across the 180° meridian, with
    // its minimum longitude above its maximum, is refused.
    return box[0] <= box[2] && box[1] <= box[3];
}

// The document's sources become the scripted ones, in the order given: the i-th takes
// the place of the elevation-source kind i.
bool ElevSource(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    const char* usage = "elev-source A B C [MINLAT,MINLON,MAXLAT,MAXLON] | elev-source none";
    if (!NeedDocument(s, error))
        return false;
    std::vector<ScriptedSource>& sources = ScriptedSources();
    if (words.size() == 2 && words[1] == "none") {
        sources.clear();
    } else {
        ScriptedSource source;
        // The assignment inside the condition is meant: `hasBox` becomes true only when a fifth
        // word is there and parses as a box. `source` is a local, so bad arguments leave the list
        // as it was.
        if ((words.size() != 4 && words.size() != 5) || !ParseNumber(words[1], source.a) ||
            !ParseNumber(words[2], source.b) || !ParseNumber(words[3], source.c) ||
            (words.size() == 5 && !(source.hasBox = ParseBox(words[4], source.box)))) {
            error = std::string("usage: ") + usage;
            return false;
        }
        // Each script needs an elevation-source kind of its own, so the number of kinds is the
        // limit. The list grows by one per call, which makes the equality test enough.
        if (sources.size() == kElevSourceCount) {
            error = "at most " + std::to_string(kElevSourceCount) + " sources";
            return false;
        }
        sources.push_back(source);
    }
    // The factory captures nothing and looks the script up when called, so it sees the list as it
    // is then. Kind 0 gets the first script and the name "scripted 1"; at() throws for a kind past
    // the end. It is set before the settings are applied or the sources rebuilt below.
    s.fakes.elevServers.make = [](ElevationSourceKind kind) {
        const int number = static_cast<int>(kind);
        return std::make_unique<ScriptedElevServer>(ScriptedSources().at(static_cast<size_t>(number)),
                                                    number + 1);
    };
    Settings settings = s.doc->GetSettings();
    bool changed = false;
    for (int kind = 0; kind < kElevSourceCount; ++kind) {
        // With two scripts the settings become 1, 3 and then zeros, which also clears whatever the
        // remaining kinds held before.
        const int value = kind < static_cast<int>(sources.size()) ? 2 * kind + 1 : 0;
        changed = changed || settings.m_ElevSources[kind] != value;
        settings.m_ElevSources[kind] = value;
    }
    // The settings depend only on how many scripts there are, not on their contents. Equal
    // settings therefore don't prove equal sources, and the rebuild is asked for explicitly.
    if (changed)
        s.doc->ApplySettings(settings);
    else
        s.doc->RebuildElevationSources();
    return true;
}

bool Profile(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedDocument(s, error) || !NoMore(words, 1, "profile", error))
        return false;
    const std::unique_ptr<IPathProfile> profile = s.doc->CreatePathProfile();
    // Having no profile is a valid answer, printed as "none"; a profile whose name is null prints
    // "default" instead.
    if (!profile) {
        DocSession::Print("profile\tnone");
        return true;
    }
    const wchar_t* name = profile->GetName();
    std::string line = "profile\t" + (name ? WideToUtf8(name) : std::string("default"));
    // Only a PathRestrictedProfile has these flags, so for other profiles the line ends after the
    // name. The flags follow as tab-separated fields, such as "no tracks 1".
    if (const auto* restricted = dynamic_cast<const PathRestrictedProfile*>(profile.get())) {
        line += std::string("\tno tracks ") + (restricted->noTracks ? "1" : "0") + "\tno ferry " +
                (restricted->noFerry ? "1" : "0") + "\tno toll roads " +
                (restricted->noTollRoads ? "1" : "0");
    }
    DocSession::Print(line);
    return true;
}

} // namespace
} // namespace lvtool

// These stand outside the namespaces, hence the qualified names; the unnamed namespace is still
// reachable through lvtool:: within this file. The usage texts repeat those in the functions, so a
// change to a verb's form has to be made in both places.
LV_DOC_VERB("insert", "insert CONTAINER POS FILE ITEM [INDICES]", lvtool::Insert);
LV_DOC_VERB("delete", "delete CONTAINER INDICES", lvtool::Delete);
LV_DOC_VERB("merge", "merge CONTAINER INDICES", lvtool::Merge);
LV_DOC_VERB("invert", "invert ITEM", lvtool::Invert);
LV_DOC_VERB("convert", "convert SOURCE INDICES rtes|trks [copy]", lvtool::Convert);
LV_DOC_VERB("split", "split LIST INDEX MAX [keep]", lvtool::Split);
LV_DOC_VERB("import-proj", "import-proj FILE", lvtool::ImportProj);
LV_DOC_VERB("clear-ele", "clear-ele ITEM INDICES", lvtool::ClearEle);
LV_DOC_VERB("obtain-ele", "obtain-ele ITEM INDICES", lvtool::ObtainEle);
LV_DOC_VERB("elev-source", "elev-source A B C [MINLAT,MINLON,MAXLAT,MAXLON] | elev-source none",
            lvtool::ElevSource);
LV_DOC_VERB("profile", "profile", lvtool::Profile);
