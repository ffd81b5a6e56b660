// `lvtool doc` verb of the time planner:
//   plan ITEM KEY=VALUE...
// KEY is a field of the planner's settings by its name: StartTime (ISO 8601 or seconds),
// AverageSpeed (m/s), EquivalentFlatDistanceEnabled, ExtraTimeEnabled, ExtraTime,
// ExtraTimeDistance, ExtraTimePeriod, ExtraTimePoiEnabled, ExtraTimePoi,
// ExtraTimePoiProximity, ExtraTimePoiMinperiod (flags 0 or 1, seconds, metres), Summary
// (the text, "\n" for a line break and "\s" for a blank) and EquivalentFlatDistanceProfile
// ("cycling:PROFILE:SPEED" or "running:PROFILE"). Prints "plan<TAB>done" or "failed".
#include <charconv>
#include <cstring>
#include <memory>

#include "DocTool.h"
#include "ItemFile.h"
#include "core/TimePlanner.h"
#include "core/commands/CmdTimePlanner.h"
#include "formats/IsoTime.h"
#include "model/series/EquivalentFlatDistanceCycling.h"
#include "model/series/EquivalentFlatDistanceRunning.h"
#include "model/text/TextEncoding.h"

namespace lvtool {
namespace {

// Turns one command line into a planner settings object and runs the planner command on a document
// item with it. Plan finds the item, then hands each KEY=VALUE word to SetField, which picks the
// parser by key and writes into the shared settings object. The command is built only after every
// word has parsed, so a bad word ends the verb before the document is touched.
const char kPlanUsage[] = "plan ITEM KEY=VALUE...   (keys: the planner settings' field names)";

bool ParseFlag(const std::string& text, bool& flag)
{
    // Only the exact texts "0" and "1" pass; anything else leaves the flag as it was.
    if (text != "0" && text != "1")
        return false;
    flag = text == "1";
    return true;
}

bool ParseProfile(const std::string& text, TimePlannerSettings& settings)
{
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return false;
    const std::string kind = text.substr(0, colon);
    const std::string rest = text.substr(colon + 1);
    int profile = 0;
    // With no second colon, second is npos and substr takes the whole rest: "running:3" gives
    // number "3", while "cycling:2:7.5" gives "2" and leaves "7.5" for the speed.
    const size_t second = rest.find(':');
    const std::string number = rest.substr(0, second);
    auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), profile);
    // from_chars stops at the first character it can't use, so the end pointer must be checked
    // too: "3x" parses as 3 but is refused here.
    if (ec != std::errc() || ptr != number.data() + number.size())
        return false;
    // The number of parts must fit the kind: "running:3:5" and "cycling:2" both fall through to
    // the final false.
    if (kind == "running" && second == std::string::npos) {
        settings.SetEquivalentFlatDistanceProfile(std::make_unique<EquivalentFlatDistanceRunning>(profile));
        return true;
    }
    double speed = 0;
    if (kind == "cycling" && second != std::string::npos && ParseNumber(rest.substr(second + 1), speed)) {
        settings.SetEquivalentFlatDistanceProfile(
            std::make_unique<EquivalentFlatDistanceCycling>(profile, speed));
        return true;
    }
    return false;
}

// Works on the UTF-8 bytes before widening, which can't split a character because a backslash byte
// never occurs inside a multibyte sequence. A backslash before any other character, or at the end,
// is kept as it stands.
std::wstring Unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 's') {
            out += ' ';
            ++i;
        } else {
            out += text[i];
        }
    }
    return Utf8ToWide(out);
}

bool SetField(TimePlannerSettings& s, const std::string& key, const std::string& value)
{
    struct NumberField {
        const char* name;
        double TimePlannerSettings::*field;
    };
    // Each entry pairs a key with a pointer to member, so another plain number setting needs only
    // a new row here.
    static constexpr NumberField kNumbers[] = {
        {"AverageSpeed", &TimePlannerSettings::m_AverageSpeed},
        {"ExtraTime", &TimePlannerSettings::m_ExtraTime},
        {"ExtraTimeDistance", &TimePlannerSettings::m_ExtraTimeDistance},
        {"ExtraTimePeriod", &TimePlannerSettings::m_ExtraTimePeriod},
        {"ExtraTimePoi", &TimePlannerSettings::m_ExtraTimePoi},
        {"ExtraTimePoiProximity", &TimePlannerSettings::m_ExtraTimePoiProximity},
        {"ExtraTimePoiMinperiod", &TimePlannerSettings::m_ExtraTimePoiMinperiod},
    };
    struct FlagField {
        const char* name;
        bool TimePlannerSettings::*field;
    };
    static constexpr FlagField kFlags[] = {
        {"EquivalentFlatDistanceEnabled", &TimePlannerSettings::m_EquivalentFlatDistanceEnabled},
        {"ExtraTimeEnabled", &TimePlannerSettings::m_ExtraTimeEnabled},
        {"ExtraTimePoiEnabled", &TimePlannerSettings::m_ExtraTimePoiEnabled},
    };
    for (const NumberField& f : kNumbers) {
        if (key == f.name)
            return ParseNumber(value, s.*f.field);
    }
    for (const FlagField& f : kFlags) {
        if (key == f.name)
            return ParseFlag(value, s.*f.field);
    }
    if (key == "StartTime") {
        const char* end = value.data() + value.size();
        // A plain number must use up the whole value. For "2024-05-01T10:00:00Z" this call stops
        // at the first dash after storing 2024, and the ISO parse below then overwrites that.
        auto [ptr, ec] = std::from_chars(value.data(), end, s.m_StartTime);
        if (ec == std::errc() && ptr == end)
            return true;
        s.m_StartTime = ParseIsoTime(value);
        // Zero from the ISO parser counts as failure, yet a plain "0" was already accepted above.
        return s.m_StartTime != 0;
    }
    if (key == "Summary") {
        s.m_Summary = Unescape(value);
        return true;
    }
    if (key == "EquivalentFlatDistanceProfile")
        return ParseProfile(value, s);
    return false;
}

bool Plan(DocSession& session, const Words& words, const std::string&, std::string& error)
{
    // Word 0 is the verb itself. DocumentItem moves pos past the item's words, so the loop below
    // starts at the first setting.
    size_t pos = 1;
    MetaItem item;
    if (!DocumentItem(session, words, pos, item, error))
        return false;
    TimePlannerSettings settings;
    for (; pos < words.size(); ++pos) {
        // The split is at the first '=', so a value may contain more of them. The npos test must
        // come first, since npos + 1 wraps to 0. A repeated key overwrites the earlier value.
        const size_t eq = words[pos].find('=');
        if (eq == std::string::npos ||
            !SetField(settings, words[pos].substr(0, eq), words[pos].substr(eq + 1))) {
            error = "bad setting " + words[pos] + "; usage: " + kPlanUsage;
            return false;
        }
    }
    CAppDoc& doc = *session.doc;
    const bool ok = doc.ExecuteCommand(std::make_unique<CmdTimePlanner>(L"Time Planner", &doc, item, settings,
                                                                        &doc.GetProject().m_waypoints),
                                       0, true);
    DocSession::Print(std::string("plan\t") + (ok ? "done" : "failed"));
    // A command that fails is still a completed verb: the outcome is in the printed line, and
    // false is kept for bad input.
    return true;
}

} // namespace
} // namespace lvtool

LV_DOC_VERB("plan", lvtool::kPlanUsage, lvtool::Plan);
