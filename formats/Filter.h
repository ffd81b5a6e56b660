// A file format: turns a file into a project (import) or a project into a file (export),
// tells whether it recognises a file (probe), and keeps the code of its last failure.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

class DeviceTraits;
class ProjectData;

// The codes a filter keeps as its last error. The document words them; 1 (the file does
// not exist) and 3 are the document's own.
enum FilterError : int {
    kFilterOk = 0,
    kFilterNotFound = 1,
    kFilterOpenError = 2, // the file cannot be opened or read, or the path is empty
    kFilterReadError = 3,
    kFilterParseError = 4, // the file was read but its content is not understood
    kFilterWriteError = 5,
    kFilterNotSupported = 6,   // this filter does not go in that direction
    kFilterDecoderMissing = 7, // an image filter: the image decoder could not be started
};

class Filter {
public:
    // Null traits mean the shared StandardDeviceTraits.
    explicit Filter(const DeviceTraits* traits);
    virtual ~Filter() = default;

    // Forgets whatever a filter keeps between files.
    virtual void Reset() = 0;
    // Fills `project` from the file. On failure the project holds nothing of the file.
    virtual bool Import(const std::wstring& path, ProjectData& project) = 0;
    virtual bool Export(const std::wstring& path, const ProjectData& project) = 0;
    // For the file dialog: "description(*.ext)|*.ext|".
    virtual std::wstring GetFileTypes() const = 0;
    virtual bool Probe(const std::wstring& path) = 0;
    virtual bool CanImport() const { return true; }
    virtual bool CanExport() const { return true; }
    // A new filter of the same class with the same traits and options.
    virtual std::unique_ptr<Filter> Clone() const = 0;

    virtual void SetDeviceTraits(const DeviceTraits* traits);
    virtual const DeviceTraits* GetDeviceTraits() const { return m_traits; }
    // Overwritten by each failure, never cleared by a success.
    virtual int GetLastError() const { return m_lastError; }

protected:
    Filter(const Filter&) = default;
    Filter& operator=(const Filter&) = default;

    // The answer of a direction the filter does not support: error 6, false.
    bool NotSupported();
    bool Fail(int code);
    // Import of a file parsed whole in memory: empties the project, reads the file and
    // hands its bytes to `parse`; a project without a name takes the file's title.
    bool ImportWhole(const std::wstring& path, ProjectData& project,
                     const std::function<bool(ProjectData&, const char*, const char*)>& parse);
    // At the end of a read: gives back the spare pages it leaves (PageMemory), but for a
    // few that the next file of an import of many files reuses.
    static void ReleaseReadPages();

private:
    int m_lastError = kFilterOk;
    const DeviceTraits* m_traits = nullptr;
};

// Whether a byte range starts like a markup file: after a UTF-8 byte-order mark and
// white space, a '<' (or nothing at all). False for null pointers.
bool StartsWithTag(const char* begin, const char* end);

// The file name of a path without its folder and extension, at most 256 characters: the
// name a project read from a file takes when the file gave it none.
std::wstring FileTitle(const std::wstring& path);
