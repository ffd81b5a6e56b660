// `lvtool doc` verbs of the file commands. A verb that names a file answers the command's
// file dialog with it; TYPE is the dialog's type index (Open and Import: 1 all files, 2
// the first filter; Save As and Export: 1 the first filter that writes). Every file
// dialog prints
//   dialog open|save TITLE FOLDERKEY INDEX FILTER
// with the type index it starts on.
#include <charconv>
#include <string>
#include <vector>

#include "DocTool.h"
#include "model/text/TextEncoding.h"
#include "model/text/TitleTexts.h"
#include "model/text/VersionInfo.h"

namespace lvtool {
namespace {

void PrintDialogs(DocSession& s)
{
    if (s.fakes.frame.onPrompt)
        return;
    s.fakes.frame.onPrompt = [](const FilePrompt& prompt, int index) {
        std::string line = std::string("dialog\t") + (prompt.open ? "open" : "save") + "\t" +
                           WideToUtf8(JoinTitleRes(GetAppName(), prompt.titleId)) + "\t" +
                           WideToUtf8(prompt.folderKey) + "\t" + std::to_string(index) + "\t";
        AppendEscaped(line, WideToUtf8(prompt.filter));
        DocSession::Print(line);
    };
}

bool ParseIndex(const std::string& text, int& value)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && value >= 0;
}

// Queues FILE [TYPE] from words[1..] as the next dialog's answer; `fallbackType` when no
// TYPE is given (-1: the dialog's own index stays).
bool QueueChoice(DocSession& s, const Words& words, size_t maxWords, int fallbackType, std::string& error)
{
    if (!NeedDocument(s, error) || words.size() < 2 || words.size() > maxWords)
        return false;
    int type = fallbackType;
    if (words.size() == 3 && !ParseIndex(words[2], type)) {
        error = "bad type index '" + words[2] + "'";
        return false;
    }
    PrintDialogs(s);
    s.fakes.frame.fileChoices.push_back({PathArg(words[1]), type});
    return true;
}

bool Choose(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    return QueueChoice(s, words, 3, -1, error);
}

bool Open(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!QueueChoice(s, words, 3, 1, error))
        return false;
    s.doc->OnFileOpen();
    return true;
}

bool Reload(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedDocument(s, error) || words.size() != 1)
        return false;
    PrintDialogs(s);
    s.doc->OnFileReload();
    return true;
}

bool Save(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedDocument(s, error) || words.size() != 1)
        return false;
    PrintDialogs(s);
    if (!s.doc->DoFileSave())
        DocSession::Print("save\tfailed");
    return true;
}

bool SaveAs(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!QueueChoice(s, words, 3, -1, error))
        return false;
    if (!s.doc->DoSave(L"", true))
        DocSession::Print("save-as\tfailed");
    return true;
}

bool Export(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (words.size() != 3 || !QueueChoice(s, words, 3, -1, error))
        return false;
    s.doc->OnFileExport();
    return true;
}

bool Import(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!QueueChoice(s, words, 3, 1, error))
        return false;
    s.doc->OnFileImport();
    return true;
}

// The paths after the verb and its option; false when none is left.
bool Paths(const Words& words, const std::string& option, bool& flag, std::vector<std::wstring>& paths)
{
    size_t pos = 1;
    flag = pos < words.size() && words[pos] == option;
    if (flag)
        ++pos;
    for (; pos < words.size(); ++pos)
        paths.push_back(PathArg(words[pos]));
    return !paths.empty();
}

bool ImportFiles(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    bool noExpand = false;
    std::vector<std::wstring> paths;
    if (!NeedDocument(s, error) || !Paths(words, "--no-expand", noExpand, paths))
        return false;
    PrintDialogs(s);
    s.doc->ImportFiles(paths, !noExpand);
    return true;
}

bool Drop(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    bool ctrl = false;
    std::vector<std::wstring> paths;
    if (!NeedDocument(s, error) || !Paths(words, "--ctrl", ctrl, paths))
        return false;
    PrintDialogs(s);
    s.doc->DropFiles(paths, ctrl);
    return true;
}

bool PathName(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedDocument(s, error) || words.size() != 1)
        return false;
    DocSession::Print("path\t" + WideToUtf8(s.doc->GetPathName()) + "\t" + WideToUtf8(s.doc->GetTitle()));
    return true;
}

// The current filter by its file types, and whether the user chose it.
bool CurrentFilter(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedDocument(s, error) || words.size() != 1)
        return false;
    const Filter* filter = s.doc->GetCurrentFilter();
    std::string line = "filter\t";
    AppendEscaped(line, filter ? WideToUtf8(filter->GetFileTypes()) : std::string("none"));
    DocSession::Print(line + "\t" + (s.doc->IsFilterChosen() ? "chosen" : "found"));
    return true;
}

} // namespace
} // namespace lvtool

LV_DOC_VERB("choose", "choose FILE [TYPE]   (answers the next file dialog)", lvtool::Choose);
LV_DOC_VERB("open", "open FILE [TYPE]", lvtool::Open);
LV_DOC_VERB("reload", "reload", lvtool::Reload);
LV_DOC_VERB("save", "save", lvtool::Save);
LV_DOC_VERB("save-as", "save-as FILE [TYPE]", lvtool::SaveAs);
LV_DOC_VERB("export", "export FILE TYPE", lvtool::Export);
LV_DOC_VERB("import", "import FILE [TYPE]", lvtool::Import);
LV_DOC_VERB("import-files", "import-files [--no-expand] PATH...", lvtool::ImportFiles);
LV_DOC_VERB("drop", "drop [--ctrl] PATH...", lvtool::Drop);
LV_DOC_VERB("path", "path", lvtool::PathName);
LV_DOC_VERB("filter", "filter", lvtool::CurrentFilter);
