// `lvtool doc` verbs of elevation smoothing, time stamps and point renaming:
//   smooth ITEM WIDTH                        width in metres
//   timestamps ITEM START SPEED              START as ISO 8601, SPEED in m/s
//   time-offset ITEM INDICES SECONDS
//   rename TARGET NAME COMMENT SYMBOL START FLAGS [WPT RTE TRK]
//   rename-preview TARGET NAME COMMENT SYMBOL START FLAGS [WPT RTE TRK]
// The renaming verbs read their words as a shell would: a word may be put in double quotes
// to hold blanks or to be empty (""), with \" and \\ inside. TARGET is one item
// ("rte 0") or a selection of entries joined by ';', each an item or ITEM:INDICES
// ("rte 0:0-3;trk 1 seg 0"); an entry without indices chooses every child. FLAGS: bit 0
// names, bit 1 comments, bit 2 symbols; WPT, RTE and TRK are the texts of %p.
// rename-preview prints the points the dialog's preview would list, as dump prints
// waypoints, and changes nothing.
#include <charconv>
#include <cmath>

#include "DocTool.h"
#include "ItemFile.h"
#include "ProjectDump.h"
#include "core/commands/CmdRenamePoints.h"
#include "core/commands/CmdSetTimestamps.h"
#include "core/commands/CmdSmoothElevation.h"
#include "core/commands/CmdTimeStampOffset.h"
#include "formats/IsoTime.h"
#include "model/text/TextEncoding.h"

namespace lvtool {
namespace {

const char kSmoothUsage[] = "smooth ITEM WIDTH";
const char kTimestampsUsage[] = "timestamps ITEM START SPEED   (START as 2024-05-01T10:00:00Z)";
const char kTimeOffsetUsage[] = "time-offset ITEM INDICES SECONDS";
const char kRenameUsage[] = "rename TARGET NAME COMMENT SYMBOL START FLAGS [WPT RTE TRK]   "
                            "(TARGET: ITEM, or ITEM[:INDICES];... ; words may be \"quoted\")";
const char kPreviewUsage[] = "rename-preview TARGET NAME COMMENT SYMBOL START FLAGS [WPT RTE TRK]";

template <class T> bool ParseWhole(const std::string& text, T& value)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

void Result(const Words& words, bool ok)
{
    DocSession::Print(words[0] + "\t" + (ok ? "done" : "failed"));
}

// Reads ITEM from words[1…] and expects `count` words after it, the last ones of the line.
bool ItemAndArguments(DocSession& s, const Words& words, size_t count, const char* usage, MetaItem& item,
                      size_t& pos, std::string& error)
{
    if (!DocumentItem(s, words, pos, item, error))
        return false;
    if (words.size() != pos + count) {
        error = std::string("usage: ") + usage;
        return false;
    }
    return true;
}

bool Smooth(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    MetaItem item;
    size_t pos = 0;
    double width = 0;
    if (!ItemAndArguments(s, words, 1, kSmoothUsage, item, pos, error))
        return false;
    if (!ParseNumber(words[pos], width)) {
        error = "bad width " + words[pos];
        return false;
    }
    Result(words, s.doc->ExecuteCommand(std::make_unique<CmdSmoothElevation>(L"Smooth Elevation Data",
                                                                             s.doc.get(), item, width)));
    return true;
}

bool Timestamps(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    MetaItem item;
    size_t pos = 0;
    double speed = 0;
    if (!ItemAndArguments(s, words, 2, kTimestampsUsage, item, pos, error))
        return false;
    const int64_t start = ParseIsoTime(words[pos]);
    if (start == 0) {
        error = "bad start time " + words[pos];
        return false;
    }
    if (!ParseNumber(words[pos + 1], speed)) {
        error = "bad speed " + words[pos + 1];
        return false;
    }
    Result(words, s.doc->ExecuteCommand(std::make_unique<CmdSetTimestamps>(L"Set Timestamps", s.doc.get(),
                                                                           start, speed, item)));
    return true;
}

bool TimeOffset(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    MetaItem item;
    size_t pos = 0;
    IndexSet indices;
    int64_t offset = 0;
    if (!ItemAndArguments(s, words, 2, kTimeOffsetUsage, item, pos, error) ||
        !ParseIndices(words[pos], item, indices, error))
        return false;
    if (!ParseWhole(words[pos + 1], offset)) {
        error = "bad offset " + words[pos + 1];
        return false;
    }
    Result(words, s.doc->ExecuteCommand(std::make_unique<CmdTimeStampOffset>(
                      L"Time Stamp Correction", s.doc.get(), item, indices, offset)));
    return true;
}

// The words of a line as a shell splits them: blanks separate, double quotes hold blanks
// (and make an empty word), \" and \\ inside quotes stand for the character.
bool SplitQuoted(const std::string& line, Words& words, std::string& error)
{
    words.clear();
    size_t i = 0;
    const size_t n = line.size();
    while (true) {
        while (i < n && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= n)
            return true;
        std::string word;
        while (i < n && line[i] != ' ' && line[i] != '\t') {
            if (line[i] != '"') {
                word += line[i++];
                continue;
            }
            for (++i;; ++i) {
                if (i >= n) {
                    error = "unclosed quote";
                    return false;
                }
                if (line[i] == '"')
                    break;
                if (line[i] == '\\' && i + 1 < n && (line[i + 1] == '"' || line[i + 1] == '\\'))
                    ++i;
                word += line[i];
            }
            ++i;
        }
        words.push_back(std::move(word));
    }
}

// The command of a renaming line, or null with an error.
std::unique_ptr<CmdRenamePoints> MakeRename(DocSession& s, const std::string& line, const char* usage,
                                            std::string& error)
{
    Words args;
    if (!NeedDocument(s, error) || !SplitQuoted(line, args, error))
        return nullptr;
    if (args.size() != 7 && args.size() != 10) {
        error = std::string("usage: ") + usage;
        return nullptr;
    }
    bool isSelection = false;
    MetaItem item;
    ItemSelectionList selection;
    if (!ParseTarget(s.doc->GetProject(), args[1], isSelection, item, selection, error))
        return nullptr;
    RenamePointsParams params;
    params.m_namePattern = Utf8ToWide(args[2]);
    params.m_commentPattern = Utf8ToWide(args[3]);
    if (!ParseWhole(args[4], params.m_symbol) || params.m_symbol < INT16_MIN || params.m_symbol > INT16_MAX) {
        error = "bad symbol " + args[4];
        return nullptr;
    }
    if (!ParseWhole(args[5], params.m_startIndex) || params.m_startIndex < 0) {
        error = "bad start index " + args[5];
        return nullptr;
    }
    if (!ParseWhole(args[6], params.m_changeFlags) || params.m_changeFlags > 7) {
        error = "bad flags " + args[6];
        return nullptr;
    }
    if (args.size() == 10) {
        params.m_waypointPrefix = Utf8ToWide(args[7]);
        params.m_routePointPrefix = Utf8ToWide(args[8]);
        params.m_trackPointPrefix = Utf8ToWide(args[9]);
    }
    if (isSelection)
        return std::make_unique<CmdRenamePoints>(L"Rename points", s.doc.get(), selection, params);
    return std::make_unique<CmdRenamePoints>(L"Rename points", s.doc.get(), item, params);
}

bool Rename(DocSession& s, const Words& words, const std::string& line, std::string& error)
{
    std::unique_ptr<CmdRenamePoints> cmd = MakeRename(s, line, kRenameUsage, error);
    if (!cmd)
        return false;
    Result(words, s.doc->ExecuteCommand(std::move(cmd)));
    return true;
}

bool RenamePreview(DocSession& s, const Words&, const std::string& line, std::string& error)
{
    std::unique_ptr<CmdRenamePoints> cmd = MakeRename(s, line, kPreviewUsage, error);
    if (!cmd)
        return false;
    ProjectData preview;
    cmd->GetPreview(preview.m_waypoints);
    std::string out = DumpProject(preview);
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    DocSession::Print(out);
    return true;
}

} // namespace
} // namespace lvtool

LV_DOC_VERB("smooth", lvtool::kSmoothUsage, lvtool::Smooth);
LV_DOC_VERB("timestamps", lvtool::kTimestampsUsage, lvtool::Timestamps);
LV_DOC_VERB("time-offset", lvtool::kTimeOffsetUsage, lvtool::TimeOffset);
LV_DOC_VERB("rename", lvtool::kRenameUsage, lvtool::Rename);
LV_DOC_VERB("rename-preview", lvtool::kPreviewUsage, lvtool::RenamePreview);
