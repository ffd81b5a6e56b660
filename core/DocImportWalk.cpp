#include "core/DocImportWalk.h"

#include <algorithm>
#include <deque>
#include <set>
#include <system_error>

#include "core/CAppDoc.h"
#include "core/CmdMacro.h"
#include "core/DocumentServices.h"
#include "core/FileErrorBox.h"
#include "core/commands/CmdImportProj.h"
#include "formats/Filter.h"
#include "formats/ImageGuard.h"
#include "model/items/ProjectData.h"
#include "model/text/Format.h"
#include "model/text/TitleTexts.h"
#include "model/text/VersionInfo.h"
#include "platform/NativePath.h"
#include "platform/SameFile.h"
#include "resources/StringTable.h"

namespace fs = std::filesystem;

namespace {

// The failure list names at most this many paths.
constexpr size_t kMaxListedFailures = 12;
constexpr unsigned kProgressDelayMs = 1000;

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

} // namespace

DocImportWalk::PathKind DocImportWalk::KindOf(const fs::path& path)
{
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status))
        return PathKind::Missing;
    if (fs::is_directory(status))
        return fs::is_symlink(fs::symlink_status(path, error)) ? PathKind::LinkToFolder : PathKind::Folder;
    return fs::is_regular_file(status) ? PathKind::File : PathKind::Other;
}

std::unique_ptr<ProjectData> DocImportWalk::ReadWithCopy(const Filter& filter, const std::wstring& path,
                                                         int& error)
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

DocImportWalk::DocImportWalk(CAppDoc& doc, const DocumentServices& services)
    : m_doc(doc), m_services(services)
{
}

void DocImportWalk::ImportFiles(const std::vector<std::wstring>& paths, bool expandFolders)
{
    if (paths.empty())
        return;
    // The photos of one import share an image decoder, which no other import uses.
    const ImageGuard::Session decoder;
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
    bool decoderMissing = false;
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
        Filter* filter = kind == PathKind::File ? FindImportFilter(m_doc.GetFilters(), path) : nullptr;
        int error = kFilterOk;
        std::unique_ptr<ProjectData> project = filter ? ReadWithCopy(*filter, path, error) : nullptr;
        if (project)
            macro->Add(std::make_unique<CmdImportProj>(L"", &m_doc, m_doc.GetProject(), std::move(project)));
        else
            failures.push_back(path);
        decoderMissing = decoderMissing || error == kFilterDecoderMissing;
    }
    if (progress)
        progress->Stop();

    if (!failures.empty())
        ReportFailures(failures, paths.size(), decoderMissing, *macro);
    // An empty macro changes nothing and leaves no entry in the history.
    m_doc.ExecuteCommand(std::move(macro));
}

void DocImportWalk::ReportFailures(const std::vector<std::wstring>& failures, size_t named,
                                   bool decoderMissing, CmdMacro& macro) const
{
    std::wstring text = L"One or more files cannot be processed:\n";
    for (size_t i = 0; i < failures.size() && i < kMaxListedFailures; ++i)
        text += L"  " + failures[i] + L"\n";
    if (failures.size() > kMaxListedFailures)
        text += L"  ...\n";
    // Not the files' fault: the user can mend it.
    if (decoderMissing)
        text += L"\n" + FileErrorText(kFilterDecoderMissing) + L"\n";
    const std::wstring title = JoinTitle(GetAppName(), macro.GetName());
    IMainFrame* frame = m_doc.GetFrame();
    if (failures.size() < named) {
        text += L"\nContinue anyway?";
        const BoxAnswer answer = frame
                                     ? frame->MessageBox(text, title, BoxIcon::Warning, BoxButtons::OkCancel)
                                     : BoxAnswer::Cancel;
        if (answer != BoxAnswer::Ok)
            macro.Clear();
    } else if (frame) {
        frame->MessageBox(text, title, BoxIcon::Warning, BoxButtons::Ok);
    }
}
