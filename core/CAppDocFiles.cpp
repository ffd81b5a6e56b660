// The document's file traffic: Open, Save, Import, Export, Reload and dropped files. The
// walk over many files and folders is DocImportWalk's.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/CAppDoc.h"
#include "core/DocImportWalk.h"
#include "core/FileErrorBox.h"
#include "core/services/UpdateCode.h"
#include "core/services/UpdateHint.h"
#include "core/WaitCursor.h"
#include "core/commands/CmdImportProj.h"
#include "formats/ImageGuard.h"
#include "garmin/img/GarminImgFile.h"
#include "platform/NativePath.h"
#include "platform/SameFile.h"
#include "resources/CommandIds.h"
#include "resources/StringTable.h"

namespace fs = std::filesystem;

namespace {

using PathKind = DocImportWalk::PathKind;

constexpr unsigned kHelpOpenDialog = 0x27004;
constexpr unsigned kHelpSaveDialog = 0x27005;

// Dialogs that list every importing filter offer "all files" first: their type index 2
// is the first filter.
constexpr wchar_t kAllFilesType[] = L"all files(*.*)|*.*|";
constexpr int kFirstFilterAfterAllFiles = 2;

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

// 0 for a file that can be read; 1 when nothing is there; 2 for a folder, a pipe or a
// device, which no filter reads (a pipe would block the reader).
int CheckFile(const std::wstring& path)
{
    switch (DocImportWalk::KindOf(NativePath(path))) {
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
    // An image read here gets an image decoder of its own.
    const ImageGuard::Session decoder;
    if (!filter->Import(path, project)) {
        ShowFileErrorBox(m_services.frame, kStrOpenFile, filter->GetLastError(), path);
        return false;
    }
    m_project.MoveFrom(project);
    m_currentFilter = filter;
    BroadcastUpdate(nullptr, UpdateCode::ProjectReplaced, nullptr);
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
            FilePrompt{false, kStrSaveFile, FileTypes(exporters), L"InitialSaveDir", kHelpSaveDialog, L""},
            index);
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
    const ImageGuard::Session decoder;
    std::unique_ptr<ProjectData> project = DocImportWalk::ReadWithCopy(*filter, path, error);
    if (!project) {
        ShowFileErrorBox(m_services.frame, kStrImport, error, path);
        return false;
    }
    // A failing command is reported by ExecuteCommand; the file itself was read.
    ExecuteCommand(
        std::make_unique<CmdImportProj>(LoadStringResource(kStrImport), this, m_project, std::move(project)));
    return true;
}

void CAppDoc::ImportFiles(const std::vector<std::wstring>& paths, bool expandFolders)
{
    m_importWalk->ImportFiles(paths, expandFolders);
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
    BroadcastUpdate(nullptr, UpdateCode::SelectItem, &hint);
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
        const PathKind kind = DocImportWalk::KindOf(NativePath(paths[0]));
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
                                                    L"InitialOpenDir", kHelpOpenDialog, std::nullopt},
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
    const std::wstring path =
        m_services.frame->PromptFileName(FilePrompt{true, kStrImport, FileTypes(importers, kAllFilesType),
                                                    L"FileImportDir", kHelpOpenDialog, std::nullopt},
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
        FilePrompt{false, kStrExport, FileTypes(exporters), L"FileExportDir", kHelpSaveDialog, L""}, index);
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
