// `lvtool doc` verbs of the document's tools and of routing an item:
//   tool NAME TARGET        runs a tool as its menu command does; NAME is milestones,
//                           split, simplify, rename, smooth, timestamps, course, osm,
//                           properties, insert or plan-times; TARGET one item ("rte 0") or
//                           entries joined by ';', each an item or ITEM:INDICES
//                           ("rtes:0,2;trks:1"); an entry without indices chooses every
//                           child. Insert takes "CONTAINER [at POSITION]" (default: the end).
//                           Prints "tool NAME RESULT".
//   tools-enabled           prints each tool command id and whether it is enabled
//   dialog KIND ANSWER      queues the answer of the next dialog of that kind:
//                             input TEXT | input cancel     (TEXT: the rest of the line)
//                             milestones FILE | milestones cancel   (FILE's waypoints)
//                             rename NAME_PATTERN | rename cancel   (names only)
//                             course ok|cancel, osm ok|cancel
//                             project|route|track NAME | …|ok | …|cancel   (NAME: changed)
//                             point LAT,LON [NAME] | point ok | point cancel
//                             planner START KMH [obtain] [course] | planner cancel
//                               (START: ISO time; obtain: elevations first; course: the
//                               course wizard afterwards)
//                             milestones|rename|planner FIELD=TEXT...   (the dialog's own
//                               checks run on the fields: DocToolForms.cpp)
//   route ITEM [--map IMG]  routes the item on the map the map view shows: the Garmin map
//                           in IMG, or else a scripted map whose legs run straight unless
//                           "route-leg" queued others. Prints "route RESULT".
//   route-leg fail STATUS | route-leg slow | route-leg LAT,LON LAT,LON...
//   progress-cancel N       the progress dialog reports Cancel at its Nth pump
//   clock                   prints "clock MS", milliseconds since the script's first clock
//                           line (steady clock): timings without lvtool's own start
// An input box prints "input CAPTION PROMPT INITIAL SECTION" when it opens, and each box its
// validator shows as "box warning CAPTION TEXT"; after the tool's line, every other dialog it
// opened prints "opened KIND", an editor adding its caption string id and the point editor
// its field mask ("opened point 146 2175").
#include <charconv>
#include <chrono>
#include <memory>
#include <string>

#include "DocText.h"
#include "DocTool.h"
#include "DocToolForms.h"
#include "ItemFile.h"
#include "formats/IsoTime.h"
#include "garmin/render/GarminMapServer.h"
#include "model/text/TextEncoding.h"
#include "support/ScriptedMapServer.h"

namespace lvtool {
namespace {

const char kToolUsage[] = "tool milestones|split|simplify|rename|smooth|timestamps|course|osm|properties|"
                          "plan-times TARGET | tool insert CONTAINER [at POSITION]";
const char kDialogUsage[] =
    "dialog input TEXT|cancel | dialog milestones FILE|cancel | dialog rename "
    "PATTERN|cancel | dialog milestones|rename|planner FIELD=TEXT... | dialog "
    "course|osm ok|cancel | dialog project|route|track "
    "NAME|ok|cancel | dialog point LAT,LON [NAME]|FIELD=TEXT...|ok|cancel | dialog planner "
    "START KMH [obtain] [course]|cancel";
const char kRouteUsage[] = "route ITEM [--map IMG]";
const char kRouteLegUsage[] = "route-leg fail STATUS | route-leg slow | route-leg LAT,LON LAT,LON...";

// What a scripted point editor reports as changed: any field within its 12 bits.
constexpr unsigned kEditedFields = 0xFFF;

// The rest of the line after its first `skip` words.
std::string RestAfter(const std::string& line, size_t skip)
{
    size_t pos = 0;
    for (size_t i = 0; i < skip; ++i) {
        pos = line.find_first_not_of(" \t", pos);
        pos = line.find_first_of(" \t", pos);
        if (pos == std::string::npos)
            return {};
    }
    pos = line.find_first_not_of(" \t", pos);
    return pos == std::string::npos ? std::string() : line.substr(pos);
}

// One item, or a selection; false with a message when the text holds the other.
bool ParseOne(ProjectData& project, const std::string& text, MetaItem& item, std::string& error)
{
    bool isSelection = false;
    ItemSelectionList selection;
    if (!ParseTarget(project, text, isSelection, item, selection, error))
        return false;
    if (isSelection)
        error = "expected one item, not '" + text + "'";
    return !isSelection;
}

// Entries joined by ';', each ITEM or ITEM:INDICES; one item alone chooses all its children.
bool ParseSelection(ProjectData& project, const std::string& text, ItemSelectionList& selection,
                    std::string& error)
{
    bool isSelection = false;
    MetaItem item;
    if (!ParseTarget(project, text, isSelection, item, selection, error))
        return false;
    if (!isSelection)
        selection = {{item, IndexSet(0, static_cast<int32_t>(item.GetCount()))}};
    return true;
}

// Prints what the scripted dialogs are asked and what their validators show.
void Watch(DocSession& s)
{
    lvtest::DialogScript& dialogs = s.fakes.dialogs;
    if (dialogs.onInput)
        return;
    dialogs.onInput = [](const InputRequest& request) {
        DocSession::Print("input\t" + Escaped(request.caption) + "\t" + Escaped(request.prompt) + "\t" +
                          Escaped(request.initial) + "\t" + Escaped(request.section));
    };
    dialogs.owner.onBox = [](const std::wstring& text, std::wstring_view caption) {
        DocSession::Print("box\twarning\t" + Escaped(std::wstring(caption)) + "\t" + Escaped(text));
    };
}

// What the script's dialogs had recorded before a tool ran.
struct OpenedMark {
    size_t opened;
    size_t captions;
    size_t points;
};

OpenedMark Mark(const lvtest::DialogScript& dialogs)
{
    return {dialogs.opened.size(), dialogs.editorCaptions.size(), dialogs.pointOptions.size()};
}

// Prints each dialog but the input box opened since `mark`: an editor with its caption
// string, the point editor also with its field mask.
void PrintOpened(const lvtest::DialogScript& dialogs, OpenedMark mark)
{
    for (size_t i = mark.opened; i < dialogs.opened.size(); ++i) {
        const std::string& kind = dialogs.opened[i];
        if (kind == "input")
            continue;
        std::string line = "opened\t" + kind;
        const bool editor = kind == "project" || kind == "route" || kind == "track" || kind == "point";
        if (editor && mark.captions < dialogs.editorCaptions.size())
            line += "\t" + std::to_string(dialogs.editorCaptions[mark.captions++]);
        if (kind == "point" && mark.points < dialogs.pointOptions.size())
            line += "\t" + std::to_string(dialogs.pointOptions[mark.points++].fieldMask);
        DocSession::Print(line);
    }
}

// "CONTAINER [at POSITION]".
bool ParseInsertTarget(ProjectData& project, const std::string& text, MetaItem& container, int& position,
                       std::string& error)
{
    std::string item = text;
    position = -1;
    if (const size_t at = text.rfind(" at "); at != std::string::npos) {
        const std::string number = RestAfter(text.substr(at), 1);
        const char* end = number.data() + number.size();
        auto [ptr, ec] = std::from_chars(number.data(), end, position);
        if (number.empty() || ec != std::errc() || ptr != end) {
            error = "bad position '" + number + "'";
            return false;
        }
        item = text.substr(0, at);
    }
    return ParseOne(project, item, container, error);
}

bool Tool(DocSession& s, const Words& words, const std::string& line, std::string& error)
{
    if (!NeedDocument(s, error) || words.size() < 3)
        return false;
    Watch(s);
    CAppDoc& doc = *s.doc;
    const std::string& name = words[1];
    const std::string target = RestAfter(line, 2);
    const OpenedMark mark = Mark(s.fakes.dialogs);
    std::string result;
    if (name == "split" || name == "simplify" || name == "timestamps") {
        ItemSelectionList selection;
        if (!ParseSelection(doc.GetProject(), target, selection, error))
            return false;
        const bool done = name == "split"      ? doc.SplitItem(selection)
                          : name == "simplify" ? doc.SimplifyItems(selection)
                                               : doc.CorrectTimeStamps(selection);
        result = done ? "1" : "0";
    } else if (name == "rename") {
        bool isSelection = false;
        MetaItem item;
        ItemSelectionList selection;
        if (!ParseTarget(doc.GetProject(), target, isSelection, item, selection, error))
            return false;
        result = (isSelection ? doc.RenamePointsMulti(selection) : doc.RenamePoints(item)) ? "1" : "0";
    } else if (name == "smooth") {
        ItemSelectionList selection;
        if (!ParseSelection(doc.GetProject(), target, selection, error))
            return false;
        std::vector<MetaItem> items;
        for (const ItemSelection& entry : selection)
            items.push_back(entry.m_container);
        result = doc.SmoothElevation(items) ? "1" : "0";
    } else if (name == "milestones" || name == "course" || name == "osm") {
        MetaItem item;
        if (!ParseOne(doc.GetProject(), target, item, error))
            return false;
        result = name == "milestones" ? std::to_string(doc.CreateMilestones(item))
                 : name == "course"   ? (doc.RunCourseWizard(item) ? "1" : "0")
                                      : (doc.OsmXmlWizard(item) ? "1" : "0");
    } else if (name == "properties" || name == "plan-times") {
        MetaItem item;
        if (!ParseOne(doc.GetProject(), target, item, error))
            return false;
        result = (name == "properties" ? doc.EditProperties(item) : doc.PlanTimes(item)) ? "1" : "0";
    } else if (name == "insert") {
        MetaItem container;
        int position = -1;
        if (!ParseInsertTarget(doc.GetProject(), target, container, position, error))
            return false;
        result = doc.InsertItem(container, position) ? "1" : "0";
    } else {
        error = "unknown tool '" + name + "'";
        return false;
    }
    DocSession::Print("tool\t" + name + "\t" + result);
    PrintOpened(s.fakes.dialogs, mark);
    return true;
}

bool ToolsEnabled(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedDocument(s, error) || words.size() != 1)
        return false;
    for (unsigned id : CAppDoc::ToolCommandIds())
        DocSession::Print("enabled\t" + std::to_string(id) + "\t" +
                          (s.doc->IsToolCommandEnabled(id) ? "1" : "0"));
    return true;
}

bool Dialog(DocSession& s, const Words& words, const std::string& line, std::string& error)
{
    if (words.size() < 3)
        return false;
    lvtest::DialogScript& dialogs = s.fakes.dialogs;
    const std::string& kind = words[1];
    const bool cancel = words.size() == 3 && words[2] == "cancel";
    if ((kind == "milestones" || kind == "rename" || kind == "planner") && IsFieldAnswer(words[2]))
        return QueueFormAnswer(s, words, error);
    if (kind == "point" && IsFieldAnswer(words[2]))
        return QueuePointAnswer(s, words, error);
    if (kind == "input") {
        if (cancel)
            dialogs.inputs.push_back(std::nullopt);
        else
            dialogs.inputs.push_back(Utf8ToWide(RestAfter(line, 2)));
    } else if (kind == "milestones") {
        if (cancel) {
            dialogs.milestones.push_back(std::nullopt);
        } else {
            ProjectData project;
            if (!ReadItemFile(words[2], project, error))
                return false;
            dialogs.milestones.push_back(project.m_waypoints);
        }
    } else if (kind == "rename") {
        if (cancel) {
            dialogs.renamings.push_back(std::nullopt);
        } else {
            RenamePointsParams params;
            params.m_namePattern = Utf8ToWide(RestAfter(line, 2));
            params.m_changeFlags = RenamePointsParams::kChangeNames;
            dialogs.renamings.push_back(params);
        }
    } else if ((kind == "course" || kind == "osm") && words.size() == 3 && (cancel || words[2] == "ok")) {
        (kind == "course" ? dialogs.courseWizards : dialogs.osmWizards).push_back(!cancel);
    } else if (kind == "project" || kind == "route" || kind == "track") {
        const bool keep = words.size() == 3 && words[2] == "ok";
        const std::wstring newName = Utf8ToWide(RestAfter(line, 2));
        auto rename = [keep, newName](auto& copy) {
            if (!keep)
                copy.m_name = newName;
            return !keep;
        };
        if (kind == "project")
            dialogs.projectEdits.push_back(
                cancel ? std::nullopt : std::make_optional<lvtest::DialogScript::Edit<ProjectData>>(rename));
        else if (kind == "route")
            dialogs.routeEdits.push_back(
                cancel ? std::nullopt : std::make_optional<lvtest::DialogScript::Edit<Route>>(rename));
        else
            dialogs.trackEdits.push_back(
                cancel ? std::nullopt : std::make_optional<lvtest::DialogScript::Edit<Track>>(rename));
    } else if (kind == "point") {
        if (cancel) {
            dialogs.pointEdits.push_back(std::nullopt);
        } else if (words.size() == 3 && words[2] == "ok") {
            dialogs.pointEdits.push_back(lvtest::DialogScript::PointEdit());
        } else {
            const size_t comma = words[2].find(',');
            double lat = 0;
            double lon = 0;
            if (comma == std::string::npos || !ParseNumber(words[2].substr(0, comma), lat) ||
                !ParseNumber(words[2].substr(comma + 1), lon))
                return false;
            const std::wstring newName = Utf8ToWide(RestAfter(line, 3));
            dialogs.pointEdits.push_back([lat, lon, newName](Waypoint& copy) {
                copy.m_lat = lat;
                copy.m_lon = lon;
                if (!newName.empty())
                    copy.SetName(newName);
                return kEditedFields;
            });
        }
    } else if (kind == "planner") {
        if (cancel) {
            dialogs.timePlanners.push_back(std::nullopt);
            return true;
        }
        lvtest::TimePlannerAnswer answer;
        double kmh = 0;
        if (words.size() < 4 || !ParseNumber(words[3], kmh))
            return false;
        answer.settings.m_StartTime = ParseIsoTime(words[2]);
        answer.settings.m_AverageSpeed = kmh / 3.6;
        for (size_t i = 4; i < words.size(); ++i) {
            if (words[i] == "obtain")
                answer.obtainElevations = true;
            else if (words[i] == "course")
                answer.courseWizard = true;
            else
                return false;
        }
        dialogs.timePlanners.push_back(std::move(answer));
    } else {
        return false;
    }
    return true;
}

// The map view of routing, showing the scripted map unless a verb gives it another.
struct RouteSide {
    const CAppDoc* doc = nullptr;
    lvtest::RoutableMapView view;
    lvtest::ScriptedMapServer scripted;
};

RouteSide& Side(DocSession& s)
{
    static RouteSide side;
    if (side.doc != s.doc.get()) {
        side.doc = s.doc.get();
        side.view.server = &side.scripted;
        s.doc->AddView(&side.view);
    }
    return side;
}

bool RouteVerb(DocSession& s, const Words& words, const std::string& line, std::string& error)
{
    if (!NeedDocument(s, error) || words.size() < 2)
        return false;
    RouteSide& side = Side(s);
    std::string itemText = RestAfter(line, 1);
    std::unique_ptr<GarminMapServer> garmin;
    if (const size_t at = itemText.find("--map"); at != std::string::npos) {
        const std::string path = RestAfter(itemText.substr(at), 1);
        itemText.erase(at);
        garmin = std::make_unique<GarminMapServer>();
        if (path.empty() || !garmin->LoadMaps(L"\"" + PathArg(path) + L"\"", L"", false)) {
            error = "cannot load the map " + path;
            return false;
        }
    }
    MetaItem item;
    if (!ParseOne(s.doc->GetProject(), itemText, item, error))
        return false;
    side.view.server = garmin ? static_cast<IMapServer*>(garmin.get()) : &side.scripted;
    const bool done = s.doc->RouteItem(item);
    side.view.server = &side.scripted;
    DocSession::Print(std::string("route\t") + (done ? "1" : "0"));
    return true;
}

bool RouteLeg(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedDocument(s, error) || words.size() < 2)
        return false;
    lvtest::ScriptedMapServer::Leg leg;
    if (words[1] == "fail" && words.size() == 3) {
        int status = -1;
        const char* end = words[2].data() + words[2].size();
        auto [ptr, ec] = std::from_chars(words[2].data(), end, status);
        if (ec != std::errc() || ptr != end || status < 0 || status > 3)
            return false;
        leg.failed = true;
        leg.status = static_cast<RouteStatus>(status);
    } else if (words[1] == "slow" && words.size() == 2) {
        leg.polls = 1000;
    } else {
        for (size_t i = 1; i < words.size(); ++i) {
            const size_t comma = words[i].find(',');
            double lat = 0;
            double lon = 0;
            if (comma == std::string::npos || !ParseNumber(words[i].substr(0, comma), lat) ||
                !ParseNumber(words[i].substr(comma + 1), lon))
                return false;
            leg.points.emplace_back(lat, lon);
        }
    }
    Side(s).scripted.legs.push_back(std::move(leg));
    return true;
}

bool ProgressCancel(DocSession& s, const Words& words, const std::string&, std::string&)
{
    int pump = 0;
    if (words.size() != 2)
        return false;
    const char* end = words[1].data() + words[1].size();
    auto [ptr, ec] = std::from_chars(words[1].data(), end, pump);
    if (ec != std::errc() || ptr != end || pump < 1)
        return false;
    s.fakes.progress.cancelAtPump = s.fakes.progress.pumps + pump;
    return true;
}

bool Clock(DocSession&, const Words& words, const std::string&, std::string&)
{
    if (words.size() != 1)
        return false;
    using std::chrono::steady_clock;
    static const steady_clock::time_point first = steady_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(steady_clock::now() - first);
    DocSession::Print("clock\t" + std::to_string(ms.count()));
    return true;
}

} // namespace
} // namespace lvtool

LV_DOC_VERB("tool", lvtool::kToolUsage, lvtool::Tool);
LV_DOC_VERB("tools-enabled", "tools-enabled", lvtool::ToolsEnabled);
LV_DOC_VERB("dialog", lvtool::kDialogUsage, lvtool::Dialog);
LV_DOC_VERB("route", lvtool::kRouteUsage, lvtool::RouteVerb);
LV_DOC_VERB("route-leg", lvtool::kRouteLegUsage, lvtool::RouteLeg);
LV_DOC_VERB("progress-cancel", "progress-cancel N   (Cancel at the Nth pump from now)",
            lvtool::ProgressCancel);
LV_DOC_VERB("clock", "clock   (prints \"clock MS\", milliseconds since the first clock line)", lvtool::Clock);
