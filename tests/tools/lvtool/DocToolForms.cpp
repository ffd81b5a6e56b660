// `lvtool doc dialog milestones|rename|planner FIELD=TEXT...`: an answer that runs the
// dialog's own record when the dialog opens, as a user would fill the fields and press OK.
// FIELD is the field's settings key (milestones: Unit Distance Label From Len Symbol;
// rename: Name Comment Symbol Offset PrefixWpt PrefixRpt PrefixTpt ChangeName ChangeCmnt
// ChangeSymbol; planner: the keys of "Appearance\DlgTimePlanner", and Answer=ok|cancel for
// its question). A word without "=" continues the text before it after one blank; "\n"
// in a text is a line break. Fields left out keep the dialog's defaults. Combo fields are
// list indices; Symbol is the combo's (0 "Default", then the symbol index + 1).
//
// When the dialog opens, its record prints what OK gives:
//   milestone NAME LAT LON SYMBOL          one line per generated point
//   renaming NAME COMMENT SYMBOL START WPT RTP TPT FLAGS
//   planner START SPEED GRADIENT OBTAIN COURSE REST PAUSE DISTANCE PERIOD POI POI_PAUSE
//           PROXIMITY MIN_PERIOD SUMMARY
// (seconds UTC, m/s, metres, seconds; flags 0 or 1), or the box its check shows
// ("box warning CAPTION TEXT"), after which the dialog takes the next answer of its kind
// (none: Cancel).
#include <cctype>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "DocText.h"
#include "DocTool.h"
#include "DocToolForms.h"
#include "ItemFile.h"
#include "model/items/MetaItem.h"
#include "model/settings/Settings.h"
#include "model/text/Format.h"
#include "model/text/TextEncoding.h"
#include "views/dialogs/MilestonesForm.h"
#include "views/dialogs/PointRenamingForm.h"
#include "views/dialogs/TimePlannerForm.h"

namespace lvtool {
namespace {

// Boxes go to the script's recording owner (which prints them while a tool runs); the
// planner's question takes the scripted answer.
class ScriptHost : public IFormHost {
public:
    ScriptHost(lvtest::RecordingDialogOwner& owner, BoxAnswer question) : m_owner(owner), m_question(question)
    {
    }
    BoxAnswer MessageBox(std::wstring_view text, std::wstring_view caption, BoxIcon icon,
                         BoxButtons buttons) override
    {
        m_owner.MessageBox(text, caption, icon, buttons);
        return buttons == BoxButtons::Ok ? BoxAnswer::Ok : m_question;
    }

private:
    lvtest::RecordingDialogOwner& m_owner;
    BoxAnswer m_question;
};

std::string Number(double value)
{
    return StrFormatA("%.10g", value);
}

// FIELD=TEXT words after the kind; false with a message on a word before the first "=".
bool ParseFields(const Words& words, std::map<std::string, std::wstring>& fields, std::string& error)
{
    std::string key;
    for (size_t i = 2; i < words.size(); ++i) {
        const size_t eq = words[i].find('=');
        if (eq == std::string::npos || eq == 0) {
            if (key.empty()) {
                error = "expected FIELD=TEXT, not '" + words[i] + "'";
                return false;
            }
            fields[key] += L" " + Utf8ToWide(words[i]);
            continue;
        }
        key = words[i].substr(0, eq);
        fields[key] = Utf8ToWide(words[i].substr(eq + 1));
    }
    for (auto& [name, text] : fields) {
        std::wstring out;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == L'\\' && i + 1 < text.size() && text[i + 1] == L'n') {
                out += L'\n';
                ++i;
            } else {
                out += text[i];
            }
        }
        text = out;
    }
    return true;
}

// Takes each field into its member; false with a message on an unknown field or a bad
// number.
struct FieldTable {
    std::map<std::string, std::wstring*> texts;
    std::map<std::string, int*> numbers;
    std::map<std::string, bool*> flags;

    bool Apply(const std::map<std::string, std::wstring>& fields, std::string& error) const
    {
        for (const auto& [name, text] : fields) {
            if (auto t = texts.find(name); t != texts.end()) {
                *t->second = text;
            } else if (auto n = numbers.find(name); n != numbers.end()) {
                double value = 0;
                if (!ParseNumber(WideToUtf8(text), value) || value != static_cast<int>(value)) {
                    error = "bad number for " + name;
                    return false;
                }
                *n->second = static_cast<int>(value);
            } else if (auto f = flags.find(name); f != flags.end()) {
                if (text != L"0" && text != L"1") {
                    error = name + " takes 0 or 1";
                    return false;
                }
                *f->second = text == L"1";
            } else {
                error = "no field '" + name + "'";
                return false;
            }
        }
        return true;
    }
};

bool QueueMilestones(lvtest::DialogScript& script, const std::map<std::string, std::wstring>& fields,
                     std::string& error)
{
    MilestonesForm form;
    MilestonesForm::Values& v = form.values;
    const FieldTable table{
        {{"Distance", &v.distance}, {"Label", &v.label}, {"From", &v.offset}, {"Len", &v.length}},
        {{"Unit", &v.unit}, {"Symbol", &v.symbol}},
        {}};
    if (!table.Apply(fields, error))
        return false;
    script.milestoneForms.push_back([form, &script](const MetaItem& item, const Settings& settings) {
        ScriptHost host(script.owner, BoxAnswer::Ok);
        Wpts out;
        if (!form.Generate(item, settings.m_Method, out, host))
            return lvtest::DialogScript::Next(script.milestones);
        for (unsigned i = 0; i < out.m_points.GetCount(); ++i) {
            const Waypoint& p = *out.m_points.GetAt(i);
            DocSession::Print("milestone\t" + Escaped(p.Name()) + "\t" +
                              StrFormatA("%.9f\t%.9f", p.m_lat, p.m_lon) + "\t" + std::to_string(p.Symbol()));
        }
        return std::optional<Wpts>(std::move(out));
    });
    return true;
}

bool QueueRenaming(lvtest::DialogScript& script, const std::map<std::string, std::wstring>& fields,
                   std::string& error)
{
    PointRenamingForm form;
    PointRenamingForm::Values& v = form.values;
    const FieldTable table{
        {{"Name", &v.name},
         {"Comment", &v.comment},
         {"Offset", &v.startIndex},
         {"PrefixWpt", &v.waypointPrefix},
         {"PrefixRpt", &v.routePointPrefix},
         {"PrefixTpt", &v.trackPointPrefix}},
        {{"Symbol", &v.symbol}},
        {{"ChangeName", &v.changeName}, {"ChangeCmnt", &v.changeComment}, {"ChangeSymbol", &v.changeSymbol}}};
    if (!table.Apply(fields, error))
        return false;
    script.renamingForms.push_back([form, &script]() {
        ScriptHost host(script.owner, BoxAnswer::Ok);
        RenamePointsParams params;
        // OK is disabled with no box ticked: the dialog can only be cancelled then.
        if (!form.GetEnabling().okAndPreview || !form.ReadParams(&params, host))
            return lvtest::DialogScript::Next(script.renamings);
        DocSession::Print("renaming\t" + Escaped(params.m_namePattern) + "\t" +
                          Escaped(params.m_commentPattern) + "\t" + std::to_string(params.m_symbol) + "\t" +
                          std::to_string(params.m_startIndex) + "\t" + Escaped(params.m_waypointPrefix) +
                          "\t" + Escaped(params.m_routePointPrefix) + "\t" +
                          Escaped(params.m_trackPointPrefix) + "\t" + std::to_string(params.m_changeFlags));
        return std::optional<RenamePointsParams>(params);
    });
    return true;
}

bool QueuePlanner(lvtest::DialogScript& script, const std::map<std::string, std::wstring>& given,
                  std::string& error)
{
    std::map<std::string, std::wstring> fields = given;
    BoxAnswer question = BoxAnswer::Ok;
    if (auto answer = fields.find("Answer"); answer != fields.end()) {
        if (answer->second != L"ok" && answer->second != L"cancel") {
            error = "Answer takes ok or cancel";
            return false;
        }
        question = answer->second == L"ok" ? BoxAnswer::Ok : BoxAnswer::Cancel;
        fields.erase(answer);
    }
    TimePlannerForm form;
    TimePlannerForm::Values& v = form.values;
    const FieldTable table{{{"StartTime", &v.startTime},
                            {"AverageSpeed", &v.averageSpeed},
                            {"ExtraTime", &v.pause},
                            {"ExtraTimeDistance", &v.restDistance},
                            {"ExtraTimePeriod", &v.restPeriod},
                            {"ExtraTimePoi", &v.poiPause},
                            {"ExtraTimePoiProximity", &v.proximity},
                            {"ExtraTimePoiMinperiod", &v.moveAtLeast}},
                           {{"AverageSpeedUnit", &v.speedUnit},
                            {"EquivalentFlatDistanceProfile", &v.profile},
                            {"ExtraTimeDistanceUnit", &v.restDistanceUnit},
                            {"ExtraTimePoiProximityUnit", &v.proximityUnit}},
                           {{"EquivalentFlatDistanceEnabled", &v.gradient},
                            {"ExtraTimeEnabled", &v.periodicRest},
                            {"ExtraTimePoiEnabled", &v.poiRest},
                            {"AddHint", &v.addSummary},
                            {"InvokeCourseWizard", &v.courseWizard}}};
    if (!table.Apply(fields, error))
        return false;
    script.timePlannerForms.push_back(
        [form, question, &script](const MetaItem& item, IElevationProvider* elevations) mutable {
            ScriptHost host(script.owner, question);
            const bool source = elevations && elevations->HasSource(false);
            if (!form.Ok(item, source, static_cast<int64_t>(std::time(nullptr)), host))
                return lvtest::DialogScript::Next(script.timePlanners);
            lvtest::TimePlannerAnswer answer;
            answer.settings = form.Result();
            answer.obtainElevations = form.MustObtainElevations();
            answer.courseWizard = form.values.courseWizard;
            const TimePlannerSettings& s = answer.settings;
            DocSession::Print("planner\t" + std::to_string(s.m_StartTime) + "\t" + Number(s.m_AverageSpeed) +
                              "\t" + (s.m_EquivalentFlatDistanceEnabled ? "1" : "0") + "\t" +
                              (answer.obtainElevations ? "1" : "0") + "\t" +
                              (answer.courseWizard ? "1" : "0") + "\t" + (s.m_ExtraTimeEnabled ? "1" : "0") +
                              "\t" + Number(s.m_ExtraTime) + "\t" + Number(s.m_ExtraTimeDistance) + "\t" +
                              Number(s.m_ExtraTimePeriod) + "\t" + (s.m_ExtraTimePoiEnabled ? "1" : "0") +
                              "\t" + Number(s.m_ExtraTimePoi) + "\t" + Number(s.m_ExtraTimePoiProximity) +
                              "\t" + Number(s.m_ExtraTimePoiMinperiod) + "\t" + Escaped(s.m_Summary));
            return std::optional<lvtest::TimePlannerAnswer>(std::move(answer));
        });
    return true;
}

} // namespace

bool IsFieldAnswer(const std::string& word)
{
    const size_t eq = word.find('=');
    if (eq == std::string::npos || eq == 0)
        return false;
    for (size_t i = 0; i < eq; ++i) {
        if (!std::isalpha(static_cast<unsigned char>(word[i])))
            return false;
    }
    return true;
}

bool QueueFormAnswer(DocSession& s, const Words& words, std::string& error)
{
    std::map<std::string, std::wstring> fields;
    if (!ParseFields(words, fields, error))
        return false;
    lvtest::DialogScript& script = s.fakes.dialogs;
    const std::string& kind = words[1];
    if (kind == "milestones")
        return QueueMilestones(script, fields, error);
    if (kind == "rename")
        return QueueRenaming(script, fields, error);
    return QueuePlanner(script, fields, error);
}

} // namespace lvtool
