// The document's import of many files and folders as one undoable step: folders expand
// into their entries in name order, each file is read by the first filter that accepts
// it, and the paths that failed are listed before anything changes.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CAppDoc;
class CmdMacro;
class Filter;
class ProjectData;
struct DocumentServices;

class DocImportWalk {
public:
    // What the walk makes of a path.
    enum class PathKind { Missing, File, Folder, LinkToFolder, Other };
    static PathKind KindOf(const std::filesystem::path& path);
    // Reads the file with a copy of `filter`, so that the document's filters keep their
    // state; null, with the filter error, on failure.
    static std::unique_ptr<ProjectData> ReadWithCopy(const Filter& filter, const std::wstring& path,
                                                     int& error);

    // Both must outlive the walk: the document owns it.
    DocImportWalk(CAppDoc& doc, const DocumentServices& services);

    // Files and folders (with `expandFolders`, every file below them) as one command of
    // the document; Cancel in the progress imports nothing.
    void ImportFiles(const std::vector<std::wstring>& paths, bool expandFolders);

private:
    // Lists the failures. With fewer of them than paths `named` the user is asked
    // whether to go on, and anything but OK empties the macro; with more, it only warns.
    void ReportFailures(const std::vector<std::wstring>& failures, size_t named, bool decoderMissing,
                        CmdMacro& macro) const;

    CAppDoc& m_doc;
    const DocumentServices& m_services;
};
