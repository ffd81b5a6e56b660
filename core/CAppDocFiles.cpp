// The document's file traffic: Open, Save, Import, Export, Reload and dropped files.
#include <algorithm>
#include <deque>
#include <filesystem>
#include <set>
#include <system_error>

#include "core/CAppDoc.h"
#include "core/CmdMacro.h"
#include "core/FileErrorBox.h"
#include "core/UpdateCodes.h"
#include "core/UpdateHint.h"
#include "core/commands/CmdImportProj.h"
#include "core/detail/WaitCursor.h"
#include "garmin/img/GarminImgFile.h"
#include "model/text/Format.h"
#include "model/text/TitleTexts.h"
#include "model/text/VersionInfo.h"
#include "platform/NativePath.h"
#include "platform/SameFile.h"
#include "resources/StringTable.h"

namespace fs = std::filesystem;

namespace {

constexpr unsigned kCmdFileOpen = 57601;
constexpr unsigned kCmdFileSave = 57603;
constexpr unsigned kCmdFileSaveAs = 57604;
constexpr unsigned kCmdFileImport = 32800;
constexpr unsigned kCmdFileExport = 32801;
constexpr unsigned kCmdFileReload = 32802;

constexpr unsigned kHelpOpenDialog = 0x27004;
constexpr unsigned kHelpSaveDialog = 0x27005;

// Dialogs that list every importing filter offer "all files" first: their type index 2
// is the first filter.
constexpr wchar_t kAllFilesType[] = L"all files(*.*)|*.*|";
constexpr int kFirstFilterAfterAllFiles = 2;

// The failure list names at most this many paths.
constexpr size_t kMaxListedFailures = 12;
constexpr unsigned kProgressDelayMs = 1000;

using core::detail::WaitCursor;

// The filters that go in one direction, in list order.
std::vector<Filter*> FiltersThat(const FilterList& filters, bool (Filter::*can)() const)
{
    std::vector<Filter*> out;
    for (const auto& filter : filters) {
        if (((*filter).*can)())
            out.push_back(filter.get());
    }
    return out;
}

std::vector<Filter*> Importers(const FilterList& filters)
{
    return FiltersThat(filters, &Filter::CanImport);
}

std::vector<Filter*> Exporters(const FilterList& filters)
{
    return FiltersThat(filters, &Filter::CanExport);
}

// The dialog's pairs of `filters`, closed by the extra "|".
std::wstring FileTypes(const std::vector<Filter*>& filters, std::wstring text = {})
{
    for (const Filter* filter : filters)
        text += filter->GetFileTypes();
    return text + L"|";
}

// The filter a dialog listing "all files" first offers at `index`; null for "all files"
// and anything out of range.
Filter* ImporterAt(const std::vector<Filter*>& importers, int index)
{
    if (index < kFirstFilterAfterAllFiles ||
        index - kFirstFilterAfterAllFiles >= static_cast<int>(importers.size()))
        return nullptr;
    return importers[index - kFirstFilterAfterAllFiles];
}

// The filter at a 1-based place; null for 0 and anything out of range.
Filter* FilterAt(const std::vector<Filter*>& filters, int index)
{
    if (index < 1 || index > static_cast<int>(filters.size()))
        return nullptr;
    return filters[index - 1];
}

// Reads the file with a copy of `filter`; the filter error on failure.
std::unique_ptr<ProjectData> ReadWithCopy(const Filter& filter, const std::wstring& path, int& error)
{
    std::unique_ptr<Filter> copy = filter.Clone();
    if (!copy) {
        error = kFilterNotSupported;
        return nullptr;
    }
    auto project = std::make_unique<ProjectData>();
    if (!copy->Import(path, *project)) {
        error = copy->GetLastError();
        return nullptr;
    }
    return project;
}

// What the import walk makes of a path.
enum class PathKind { Missing, File, Folder, LinkToFolder, Other };

PathKind KindOf(const fs::path& path)
{
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status))
        return PathKind::Missing;
    if (fs::is_directory(status))
        return fs::is_symlink(fs::symlink_status(path, error)) ? PathKind::LinkToFolder : PathKind::Folder;
    return fs::is_regular_file(status) ? PathKind::File : PathKind::Other;
}

// The entries of a folder in name order, so that imports and failure lists come out the
// same on every file system.
std::vector<fs::path> FolderEntries(const fs::path& folder)
{
    std::vector<fs::path> entries;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(it->path());
    std::sort(entries.begin(), entries.end(), [](const fs::path& a, const fs::path& b) {
        return a.filename().native() < b.filename().native();
    });
    return entries;
}

// 0 for a file that can be read; 1 when nothing is there; 2 for a folder, a pipe or a
// device, which no filter reads (a pipe would block the reader).
int CheckFile(const std::wstring& path)
{
    switch (KindOf(NativePath(path))) {
    case PathKind::Missing:
        return kFilterNotFound;
    case PathKind::File:
        return kFilterOk;
    default:
        return kFilterOpenError;
    }
}

} // namespace

bool CAppDoc::OnOpenDocument(const std::wstring& path)
{
    ApplyShortcuts();
    if (const int code = CheckFile(path)) {
        ShowFileErrorBox(m_services.frame, kStrOpenFile, code, path);
        return false;
    }
    Filter* filter = nullptr;
    if (m_currentFilter && m_filterChosen && m_currentFilter->Probe(path))
        filter = m_currentFilter;
    if (!filter)
        filter = FindImportFilter(m_filters, path);
    // Nothing recognises the file: the filter chosen or left from the last project still
    // tries, so that the user sees its own reason.
    if (!filter)
        filter = m_currentFilter;
    if (!filter) {
        ShowFileErrorBox(m_services.frame, kStrOpenFile, kFilterNotSupported, path);
        return false;
    }
    ProjectData project;
    if (!filter->Import(path, project)) {
        ShowFileErrorBox(m_services.frame, kStrOpenFile, filter->GetLastError(), path);
        return false;
    }
    m_project.MoveFrom(project);
    m_currentFilter = filter;
    BroadcastUpdate(nullptr, kUpdateProjectReplaced, nullptr);
    m_cmdProcessor.Clear();
    SetPathName(path);
    if (m_services.app)
        m_services.app->AddToRecentFileList(path);
    SetModifiedFlag(false);
    return true;
}

bool CAppDoc::OnSaveDocument(const std::wstring& path)
{
    if (!m_currentFilter)
        return false;
    if (!m_currentFilter->Export(path, m_project)) {
        ShowFileErrorBox(m_services.frame, kStrSaveFile, m_currentFilter->GetLastError(), path);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool CAppDoc::DoSave(const std::wstring& path, bool replace)
{
    std::wstring target = path;
    if (!m_currentFilter || target.empty() || !m_currentFilter->CanExport()) {
        const std::vector<Filter*> exporters = Exporters(m_filters);
        const auto place = std::find(exporters.begin(), exporters.end(), m_currentFilter);
        int index = place == exporters.end() ? 0 : static_cast<int>(place - exporters.begin()) + 1;
        if (!m_services.frame)
            return false;
        target = m_services.frame->PromptFileName(
            FilePrompt{false, kStrSaveFile, FileTypes(exporters), L"InitialSaveDir", kHelpSaveDialog}, index);
        if (target.empty())
            return false;
        if (Filter* chosen = FilterAt(exporters, index))
            m_currentFilter = chosen;
    }
    // The filters write to a temporary file and rename it: a failed save leaves whatever
    // file was there, which may be the user's own, as it was.
    bool saved = false;
    {
        WaitCursor wait(m_services.frame);
        saved = OnSaveDocument(target);
    }
    if (!saved)
        return false;
    if (replace) {
        SetPathName(target);
        if (m_services.app)
            m_services.app->AddToRecentFileList(target);
        // The title names the new file.
        SetModifiedFlag(IsModified());
    }
    return true;
}

bool CAppDoc::DoFileSave()
{
    return DoSave(m_pathName, true);
}

bool CAppDoc::ImportFile(const std::wstring& path, Filter* filter)
{
    if (path.empty())
        return false;
    if (const int code = CheckFile(path)) {
        ShowFileErrorBox(m_services.frame, kStrImport, code, path);
        return false;
    }
    if (!filter)
        filter = FindImportFilter(m_filters, path);
    if (!filter) {
        ShowFileErrorBox(m_services.frame, kStrImport, kFilterNotSupported, path);
        return false;
    }
    int error = kFilterOk;
    std::unique_ptr<ProjectData> project = ReadWithCopy(*filter, path, error);
    if (!project) {
        ShowFileErrorBox(m_services.frame, kStrImport, error, path);
        return false;
    }
    // A failing command is reported by ExecuteCommand; the file itself was read.
    ExecuteCommand(new CmdImportProj(LoadStringResource(kStrImport), this, m_project, std::move(project)));
    return true;
}

void CAppDoc::ImportFiles(const std::vector<std::wstring>& paths, bool expandFolders)
{
    if (paths.empty())
        return;
    auto macro = std::make_unique<CmdMacro>(LoadStringResource(kStrImport));
    std::unique_ptr<IPumpProgress> progress;
    if (m_services.createProgress)
        progress = m_services.createProgress(kProgressDelayMs);
    if (progress && !progress->Start(macro->GetName(), L"Appearance\\DlgProgress", 0))
        progress.reset();

    // The work list grows behind the current entry as folders are expanded. Links to
    // folders are not followed and each folder is walked once, so a link loop ends.
    std::deque<std::wstring> work(paths.begin(), paths.end());
    std::set<FileIdentity> walked;
    std::vector<std::wstring> failures;
    for (size_t done = 0; done < work.size(); ++done) {
        const std::wstring path = work[done];
        if (progress) {
            const size_t total = work.size();
            progress->SetText(
                StrFormat(L"%s\n%Iu of %Iu, invalid: %Iu", path.c_str(), done, total, failures.size()),
                static_cast<int>((done * 100 + total / 2) / total));
            if (progress->Pump()) {
                macro->Clear();
                failures.clear();
                break;
            }
        }
        const fs::path native = NativePath(path);
        const PathKind kind = KindOf(native);
        // A link to a folder that the user named is walked; one found inside a folder is not.
        const bool named = done < paths.size();
        if (kind == PathKind::Folder || (kind == PathKind::LinkToFolder && named)) {
            FileIdentity identity;
            if (expandFolders && GetFileIdentity(native, identity) && walked.insert(identity).second) {
                for (const fs::path& entry : FolderEntries(native))
                    work.push_back(WidePath(entry));
            }
            continue;
        }
        if (kind == PathKind::LinkToFolder)
            continue;
        // Devices and pipes are no files to read: a pipe would block the walk.
        Filter* filter = kind == PathKind::File ? FindImportFilter(m_filters, path) : nullptr;
        int error = kFilterOk;
        std::unique_ptr<ProjectData> project = filter ? ReadWithCopy(*filter, path, error) : nullptr;
        if (project)
            macro->Add(new CmdImportProj(L"", this, m_project, std::move(project)));
        else
            failures.push_back(path);
    }
    if (progress)
        progress->Stop();

    if (!failures.empty()) {
        std::wstring text = L"One or more files cannot be processed:\n";
        for (size_t i = 0; i < failures.size() && i < kMaxListedFailures; ++i)
            text += L"  " + failures[i] + L"\n";
        if (failures.size() > kMaxListedFailures)
            text += L"  ...\n";
        const std::wstring title = JoinTitle(GetAppName(), macro->GetName());
        if (failures.size() < paths.size()) {
            text += L"\nContinue anyway?";
            const BoxAnswer answer =
                m_services.frame
                    ? m_services.frame->MessageBox(text, title, BoxIcon::Warning, BoxButtons::OkCancel)
                    : BoxAnswer::Cancel;
            if (answer != BoxAnswer::Ok)
                macro->Clear();
        } else if (m_services.frame) {
            m_services.frame->MessageBox(text, title, BoxIcon::Warning, BoxButtons::Ok);
        }
    }
    // An empty macro changes nothing and leaves no entry in the history.
    ExecuteCommand(macro.release());
}

void CAppDoc::SelectFirstItem(const std::wstring& /*path*/)
{
    MetaItem item;
    if (m_project.m_waypoints.m_points.GetCount() > 0)
        item.SetWaypointList(&m_project.m_waypoints);
    else if (m_project.m_routes.GetCount() > 0)
        item.SetRoute(m_project.m_routes.GetAt(0));
    else if (m_project.m_tracks.GetCount() > 0)
        item.SetTrack(m_project.m_tracks.GetAt(0));
    else
        return;
    CUpdateHint hint(item);
    BroadcastUpdate(nullptr, kUpdateSelectItem, &hint);
}

bool CAppDoc::OpenDroppedMapFile(const std::wstring& path)
{
    const fs::path native = NativePath(path);
    if (!EndsWithNoCase(path, L".img") || !IsGarminImgFile(native, true))
        return false;
    std::error_code error;
    const fs::path full = fs::absolute(native, error);
    GarminMapConfig config;
    config.m_MapFile = error ? path : WidePath(full);
    if (!IsSameFile(native, NativePath(m_settings.m_GarminMap.m_MapFile)))
        SelectGarminMap(&config);
    return true;
}

void CAppDoc::DropFiles(const std::vector<std::wstring>& paths, bool ctrl)
{
    if (paths.empty())
        return;
    if (paths.size() == 1 && !ctrl) {
        if (OpenDroppedMapFile(paths[0]))
            return;
        const PathKind kind = KindOf(NativePath(paths[0]));
        if (kind != PathKind::Folder && kind != PathKind::LinkToFolder) {
            OpenDocumentFile(paths[0]);
            return;
        }
    }
    ImportFiles(paths, true);
}

bool CAppDoc::OpenDocumentFile(const std::wstring& path)
{
    if (m_services.app)
        return m_services.app->OpenDocumentFile(path);
    if (!SaveModified() || !OnOpenDocument(path))
        return false;
    SelectFirstItem(path);
    return true;
}

void CAppDoc::OnFileOpen()
{
    if (!m_services.frame)
        return;
    const std::vector<Filter*> importers = Importers(m_filters);
    int index = 0;
    const std::wstring path =
        m_services.frame->PromptFileName(FilePrompt{true, kStrOpenFile, FileTypes(importers, kAllFilesType),
                                                    L"InitialOpenDir", kHelpOpenDialog},
                                         index);
    if (path.empty() || !SaveModified())
        return;
    // Also clears the path, so that the same file opens again.
    OnNewDocument();
    m_services.frame->RedrawNow();
    if (Filter* chosen = ImporterAt(importers, index))
        SetCurrentFilter(chosen, true);
    WaitCursor wait(m_services.frame);
    OpenDocumentFile(path);
}

void CAppDoc::OnFileReload()
{
    if (m_pathName.empty() || !SaveModified())
        return;
    const std::wstring path = m_pathName;
    Filter* filter = m_currentFilter;
    OnNewDocument();
    SetCurrentFilter(filter, true);
    WaitCursor wait(m_services.frame);
    OpenDocumentFile(path);
}

void CAppDoc::OnFileImport()
{
    if (!m_services.frame)
        return;
    const std::vector<Filter*> importers = Importers(m_filters);
    const std::wstring path = m_services.frame->PromptFileName(
        FilePrompt{true, kStrImport, FileTypes(importers, kAllFilesType), L"FileImportDir", kHelpOpenDialog},
        m_settings.m_FileImportFilterIndex);
    if (path.empty())
        return;
    m_services.frame->RedrawNow();
    WaitCursor wait(m_services.frame);
    Filter* filter = ImporterAt(importers, m_settings.m_FileImportFilterIndex);
    ImportFile(path, filter && filter->Probe(path) ? filter : nullptr);
}

void CAppDoc::OnFileExport()
{
    if (!m_services.frame)
        return;
    const std::vector<Filter*> exporters = Exporters(m_filters);
    int& index = m_settings.m_FileExportFilterIndex;
    if (index > static_cast<int>(exporters.size()))
        index = 1;
    const std::wstring path = m_services.frame->PromptFileName(
        FilePrompt{false, kStrExport, FileTypes(exporters), L"FileExportDir", kHelpSaveDialog}, index);
    if (path.empty())
        return;
    m_services.frame->RedrawNow();
    WaitCursor wait(m_services.frame);
    if (index == 0)
        return;
    // A copy, so that the document's own filters keep their state.
    const Filter* filter = FilterAt(exporters, index);
    std::unique_ptr<Filter> copy = filter ? filter->Clone() : nullptr;
    if (!copy) {
        MessageBox(L"Unavailable filter module.", BoxIcon::Warning);
        return;
    }
    if (!copy->Export(path, m_project))
        ShowFileErrorBox(m_services.frame, kStrExport, copy->GetLastError(), path);
}

bool CAppDoc::OnFileCommand(unsigned id)
{
    switch (id) {
    case kCmdFileOpen:
        OnFileOpen();
        return true;
    case kCmdFileSave:
        DoFileSave();
        return true;
    case kCmdFileSaveAs:
        DoSave(L"", true);
        return true;
    case kCmdFileImport:
        OnFileImport();
        return true;
    case kCmdFileExport:
        OnFileExport();
        return true;
    case kCmdFileReload:
        OnFileReload();
        return true;
    default:
        return false;
    }
}

bool CAppDoc::IsFileCommandEnabled(unsigned id) const
{
    switch (id) {
    case kCmdFileOpen:
    case kCmdFileSave:
    case kCmdFileSaveAs:
    case kCmdFileImport:
    case kCmdFileExport:
        return true;
    case kCmdFileReload:
        return !m_pathName.empty();
    default:
        return false;
    }
}
