// doc [--ini FILE] SCRIPT|-: a document with fake services runs the script's verbs, one a
// line ('#' starts a comment). Printed, tab-separated, in the order it happens:
//   update CODE NAME ITEM INDICES   every broadcast the views receive
//   box ICON CAPTION TEXT           every message box (answered by the queued "answer N",
//                                   else with the answer that changes nothing)
// and what the verbs print. With --ini the settings load from FILE and are saved to it
// when the document is destroyed ("close", or the end of the script).
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "DocRunner.h"
#include "DocText.h"
#include "DocTool.h"
#include "ProjectDump.h"
#include "core/services/IAppView.h"
#include "core/UpdateCodes.h"
#include "core/services/UpdateHint.h"
#include "core/ui/DocumentUi.h"
#include "model/settings/IniFile.h"
#include "model/text/TextEncoding.h"
#include "support/SettingsText.h"

namespace lvtool {
namespace {

// Runs a script of verbs against one document built on fake services and prints what happens, so
// that a run can be compared as text. The LV_DOC_VERB lines at the end tie each verb's name and
// usage to its function in one shared map, where RunScript looks up every script line. A verb
// function returns true to let the script go on, even when the document refused, and false to stop
// it, with either an error text or none to get the usage shown. RunDoc sets the order: settings
// store, document, view, script, close, then the flush of the store.
const char kUsage[] = "doc [--ini FILE] SCRIPT|-   (verbs: lvtool doc --verbs)";

struct Verb {
    // Kept as a bare pointer, so the text must outlive the map, as a string literal does.
    const char* usage;
    DocVerbFn fn;
};

// The map is created on the first call, so registrars that run during static initialisation find
// it ready whatever their order. Being sorted, it also gives --verbs its alphabetical list.
std::map<std::string, Verb>& Verbs()
{
    static std::map<std::string, Verb> verbs;
    return verbs;
}

bool ParseCode(const std::string& text, UpdateCode& code)
{
    const char* end = text.data() + text.size();
    int number = -1;
    auto [ptr, ec] = std::from_chars(text.data(), end, number);
    // The whole word must be a number: "12x" stops at the x and is refused, "-1" parses but fails
    // the range. The caller's code is left as it was on failure.
    if (ec != std::errc() || ptr != end || number < 0 || number >= kUpdateCodeCount)
        return false;
    code = static_cast<UpdateCode>(number);
    return true;
}

// Prints every broadcast as the views receive it.
class PrintingView : public IAppView {
public:
    explicit PrintingView(DocSession& session) : m_session(session) {}
    void OnUpdate(UpdateSender, UpdateCode code, CUpdateHint* hint) override
    {
        std::string line =
            "update\t" + std::to_string(static_cast<int>(code)) + "\t" + UpdateCodeName(code) + "\t";
        // The item is formatted against the project, so it takes both a hint and a document.
        // Otherwise the other branch adds the tab that keeps the number of columns the same.
        if (hint && m_session.doc) {
            line += FormatItem(m_session.doc->GetProject(), hint->GetItem()) + "\t";
            // A set of indices goes before the single index, and a negative single index leaves
            // the column empty.
            if (!hint->GetIndices().IsEmpty())
                line += FormatIndices(hint->GetIndices());
            else if (hint->GetIndex() >= 0)
                line += std::to_string(hint->GetIndex());
        } else {
            line += "\t";
        }
        DocSession::Print(line);
    }
    bool IsWindowVisible() const override { return true; }

private:
    // Must outlive the view; RunDoc declares the session first for that.
    DocSession& m_session;
};

bool Load(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedDocument(s, error) || words.size() != 2)
        return false;
    CAppDoc& doc = *s.doc;
    // A refusal is a result to print and not an error, so the script goes on with the old project.
    if (!doc.SaveModified()) {
        DocSession::Print("load\trefused");
        return true;
    }
    // The old contents go before the new file is read. If the reading then fails, the verb returns
    // false and the script ends, so no later verb runs on the emptied document.
    doc.DeleteContents();
    const std::wstring path = PathArg(words[1]);
    Filter* filter = FindImportFilter(doc.GetFilters(), path);
    if (!filter) {
        error = words[1] + ": no filter reads it";
        return false;
    }
    // Filled apart from the document, so a failed import can't leave a half-read project in it.
    ProjectData project;
    if (!filter->Import(path, project)) {
        error = words[1] + ": cannot read (filter error " + std::to_string(filter->GetLastError()) + ")";
        return false;
    }
    // As opening will: moved in directly, not as a command.
    doc.GetProject().MoveFrom(project);
    doc.SetCurrentFilter(filter, false);
    // Sent after the move, so that views which read the project on this code find the new one.
    doc.BroadcastUpdate(nullptr, UpdateCode::ProjectReplaced, nullptr);
    // The recorded commands belong to the project that was replaced; undoing them on the new one
    // would be wrong.
    doc.GetCmdProcessor().Clear();
    doc.SetPathName(path);
    // Comes last, so the document counts as unmodified whatever the steps above did to the flag.
    doc.SetModifiedFlag(false);
    return true;
}

bool New(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedDocument(s, error) || words.size() != 1)
        return false;
    if (!s.doc->OnFileNew())
        DocSession::Print("new\trefused");
    return true;
}

bool Set(DocSession& s, const Words& words, const std::string& rest, std::string& error)
{
    if (!NeedDocument(s, error) || words.size() < 2)
        return false;
    // The value is the rest of the line after the key, blanks inside kept.
    std::string value = rest.substr(std::min(rest.size(), rest.find(words[1]) + words[1].size()));
    // With no value after the key the search gives npos and erase empties the string, so "set KEY"
    // sets an empty value.
    value.erase(0, value.find_first_not_of(" \t"));
    // Changed in a copy, so a key that isn't known leaves the document's settings untouched.
    Settings copy = s.doc->GetSettings();
    if (!lvtest::SetSettingFromText(copy, Utf8ToWide(words[1]), Utf8ToWide(value))) {
        error = "no setting '" + words[1] + "'";
        return false;
    }
    s.doc->ApplySettings(copy);
    return true;
}

bool UndoRedo(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedDocument(s, error) || words.size() != 1)
        return false;
    CmdProcessor& processor = s.doc->GetCmdProcessor();
    const bool undo = words[0] == "undo";
    // Asked first, so that an empty history prints "nothing" and stays distinct from a command
    // that failed.
    if (undo ? !processor.CanUndo() : !processor.CanRedo()) {
        DocSession::Print(words[0] + "\tnothing");
        return true;
    }
    if (!(undo ? processor.Undo() : processor.Redo()))
        DocSession::Print(words[0] + "\tfailed");
    return true;
}

bool Close(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedDocument(s, error) || words.size() != 1)
        return false;
    // A refusal leaves the document open for the verbs that follow. After a close, the verbs that
    // need a document stop the script through NeedDocument.
    if (!s.doc->CanCloseFrame()) {
        DocSession::Print("close\trefused");
        return true;
    }
    s.CloseDocument();
    return true;
}

bool Dump(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedDocument(s, error) || words.size() != 1)
        return false;
    std::string out = DumpProject(s.doc->GetProject());
    // Print adds a line end of its own, so the dump's last one is dropped to avoid a blank line.
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    DocSession::Print(out);
    return true;
}

bool PrintSettings(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedDocument(s, error) || words.size() != 1)
        return false;
    for (const auto& [key, value] : DumpSettings(s.doc->GetSettings()))
        DocSession::Print(WideToUtf8(key) + "\t" + WideToUtf8(value));
    return true;
}

bool History(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedDocument(s, error) || words.size() != 1)
        return false;
    std::list<Cmd*> commands;
    s.doc->GetCmdProcessor().GetUndoList(commands);
    for (const Cmd* cmd : commands)
        DocSession::Print("undo\t" + Escaped(cmd->GetName()));
    // Emptied so that the second loop sees redo commands alone.
    commands.clear();
    s.doc->GetCmdProcessor().GetRedoList(commands);
    for (const Cmd* cmd : commands)
        DocSession::Print("redo\t" + Escaped(cmd->GetName()));
    return true;
}

bool Answer(DocSession& s, const Words& words, const std::string&, std::string&)
{
    // The numbers are the ones Windows returns from a message box: IDOK, IDCANCEL, IDYES and IDNO.
    static const std::map<std::string, BoxAnswer> kAnswers = {
        {"1", BoxAnswer::Ok}, {"2", BoxAnswer::Cancel}, {"6", BoxAnswer::Yes}, {"7", BoxAnswer::No}};
    // A wrong number of words also ends at end(), so one test covers both mistakes and leads to
    // the usage.
    auto it = words.size() == 2 ? kAnswers.find(words[1]) : kAnswers.end();
    if (it == kAnswers.end())
        return false;
    // Only queued here, so the line must stand before the verb that raises the box. No document is
    // needed.
    s.fakes.frame.answers.push_back(it->second);
    return true;
}

// Broadcasts a code as a command announces its change, with a hint of the item and
// indices when given.
bool Notify(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedDocument(s, error))
        return false;
    UpdateCode code{};
    if (words.size() < 2 || !ParseCode(words[1], code))
        return false;
    if (words.size() == 2) {
        s.doc->Notify(code, nullptr);
        return true;
    }
    // The item starts at the third word. ParseItem moves pos past it, since an item can take more
    // than one word; one word may then follow for the indices, and anything beyond that is
    // refused.
    size_t pos = 2;
    MetaItem item;
    if (!ParseItem(s.doc->GetProject(), words, pos, item, error))
        return false;
    IndexSet indices;
    if (pos < words.size() && !ParseIndices(words[pos++], item, indices, error))
        return false;
    if (pos != words.size()) {
        error = "unexpected '" + words[pos] + "'";
        return false;
    }
    // Lives on the stack, so it is valid just for the length of the Notify call.
    CUpdateHint hint(item, indices);
    s.doc->Notify(code, &hint);
    return true;
}

// Sets the modified flag as a command does; alone, prints it.
bool Modified(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    // With the document closed this test fails and the next one returns false, the error already
    // set.
    if (NeedDocument(s, error) && words.size() == 1) {
        DocSession::Print(std::string("modified\t") + (s.doc->IsModified() ? "1" : "0"));
        return true;
    }
    if (!NeedDocument(s, error) || words.size() != 2 || (words[1] != "0" && words[1] != "1"))
        return false;
    s.doc->SetModifiedFlag(words[1] == "1");
    return true;
}

int RunScript(std::istream& in, DocSession& session)
{
    std::string line;
    // Blank lines and comments are counted too, so the number in an error is the line's place in
    // the script.
    for (int number = 1; std::getline(in, line); ++number) {
        // getline removes just the '\n', so a script with Windows line ends would otherwise keep a
        // '\r', which "set" would take into its value.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream split(line);
        Words words;
        for (std::string word; split >> word;)
            words.push_back(word);
        // Reading with >> never yields an empty word, so the first character exists. A '#' further
        // along the line is ordinary text.
        if (words.empty() || words[0][0] == '#')
            continue;
        // A verb of two words ("view tree") comes before the verb of its first word.
        auto it = words.size() > 1 ? Verbs().find(words[0] + ' ' + words[1]) : Verbs().end();
        if (it == Verbs().end())
            it = Verbs().find(words[0]);
        std::string error;
        if (it == Verbs().end())
            error = "unknown verb '" + words[0] + "'";
        else if (it->second.fn(session, words, line, error))
            continue;
        else if (error.empty())
            error = std::string("usage: ") + it->second.usage;
        // The first failing line ends the script; the lines after it are not run.
        return Fail("line " + std::to_string(number) + ": " + error);
    }
    return 0;
}

int RunDoc(const Args& args)
{
    ScriptRun run;
    if (int status = OpenScriptRun(args, kUsage, "--verbs", run))
        return status;
    if (run.flag) {
        for (const auto& [name, verb] : Verbs())
            std::printf("%s\n", verb.usage);
        return 0;
    }
    // Made active before the document exists, so that its settings load from the --ini file.
    // Without --ini the store is null. The previous store is put back at the end.
    auto previous = SetActiveProfileStore(run.store);

    DocSession session;
    // Hooked up before the document is built, so that boxes raised during its start are printed as
    // well.
    session.fakes.frame.onBox = [](const lvtest::FakeFrame::Box& box) {
        DocSession::Print(std::string("box\t") + IconName(box.icon) + "\t" + Escaped(box.caption) + "\t" +
                          Escaped(box.text));
    };
    PrintingView view(session);
    // The program's clipboard, device transfers and undo and redo lists over the fakes.
    DocumentServices services = session.fakes.Services();
    AddDocumentUi(services);
    session.doc = std::make_unique<CAppDoc>(std::move(services));
    // Added before OnNewDocument, so the broadcasts of the first new document are printed too.
    session.doc->AddView(&view);
    session.doc->OnNewDocument();
    int status = RunScript(*run.in, session);
    // Destroys the document while the view it points to and the active store still exist, also
    // when the script failed or has closed it already.
    session.CloseDocument();
    // Comes after the close, because the settings are saved when the document is destroyed. Flush
    // is tried even after a failed script, but its own failure is reported only if the script
    // succeeded, so the first error keeps its status.
    if (run.store && !run.store->Flush() && status == 0)
        status = Fail("cannot write " + run.ini);
    SetActiveProfileStore(previous);
    return status;
}

} // namespace

// Returns 0 to go on and otherwise the exit status for the caller to return. After a 0 the caller
// must test run.flag before it uses run.in.
int OpenScriptRun(const Args& args, const char* usage, const char* flag, ScriptRun& run)
{
    std::string script;
    for (size_t i = 0; i < args.size(); ++i) {
        // The flag ends the parsing at once: no script is needed, and neither the input nor the
        // store is set up.
        if (flag && args[i] == flag) {
            run.flag = true;
            return 0;
        }
        if (args[i] == "--ini" && i + 1 < args.size())
            run.ini = args[++i];
        else if (script.empty())
            script = args[i];
        else
            return Usage(usage);
    }
    if (script.empty())
        return Usage(usage);
    run.in = &std::cin;
    if (script != "-") {
        run.file.open(script);
        if (!run.file)
            return Fail("cannot read " + script);
        // Points into run itself, so run must stay in place while the script is read.
        run.in = &run.file;
    }
    if (!run.ini.empty()) {
        run.store = std::make_shared<IniFile>(run.ini);
        if (run.store->FoundEncoding() == IniFile::Encoding::Unreadable)
            return Fail("cannot read " + run.ini);
    }
    return 0;
}

void DocSession::Print(const std::string& line)
{
    // Written by length and not as a format, so percent signs and zero bytes in a line come out
    // unchanged.
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

DocVerbRegistrar::DocVerbRegistrar(const char* name, const char* usage, DocVerbFn fn)
{
    // A name registered twice keeps the later entry.
    Verbs()[name] = Verb{usage, fn};
}

bool NeedDocument(const DocSession& session, std::string& error)
{
    if (session.doc)
        return true;
    error = "the document was closed";
    return false;
}

bool NeedView(const DocSession& session, const void* current, const char* what, std::string& error)
{
    if (!NeedDocument(session, error))
        return false;
    // The caller passes its view as a plain pointer, which is tested for null and never followed.
    // The session's view target must be set as well.
    if (current && session.viewTarget)
        return true;
    error = std::string("no ") + what + ": 'view " + what + "' first";
    return false;
}

bool DocumentItem(DocSession& session, const Words& words, size_t& pos, MetaItem& item, std::string& error)
{
    // Skips the verb, so this serves verbs of one word. On success pos is left behind the item,
    // where the caller goes on reading.
    pos = 1;
    return NeedDocument(session, error) && ParseItem(session.doc->GetProject(), words, pos, item, error);
}

} // namespace lvtool

LV_TOOL_COMMAND("doc", lvtool::kUsage, lvtool::RunDoc);
LV_DOC_VERB("load", "load FILE", lvtool::Load);
LV_DOC_VERB("new", "new", lvtool::New);
LV_DOC_VERB("set", "set KEY VALUE", lvtool::Set);
// Both names share one function, which tells them apart by the first word of the line.
LV_DOC_VERB("undo", "undo", lvtool::UndoRedo);
LV_DOC_VERB("redo", "redo", lvtool::UndoRedo);
LV_DOC_VERB("close", "close", lvtool::Close);
LV_DOC_VERB("dump", "dump", lvtool::Dump);
LV_DOC_VERB("settings", "settings", lvtool::PrintSettings);
LV_DOC_VERB("history", "history", lvtool::History);
LV_DOC_VERB("answer", "answer N   (1 OK, 2 Cancel, 6 Yes, 7 No)", lvtool::Answer);
LV_DOC_VERB("notify", "notify CODE [ITEM [INDICES]]", lvtool::Notify);
LV_DOC_VERB("modified", "modified [0|1]", lvtool::Modified);
