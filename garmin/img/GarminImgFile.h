// A Garmin IMG container: a 1024-byte header, a file allocation table of 512-byte entries
// and sub-files in fixed-size blocks. Each map inside (a tile, an overview map, a search
// index) is the group of sub-files that share an 8-character name. Two readers share
// this interface: GarminImgFileComplete maps the whole file, GarminImgFileTiled reads the
// table with plain reads and maps each sub-file when its map is built.
//
// Every offset and length from the file is checked against the file before use; a
// container that cannot be read fails to open with a reason (GetError), and damaged
// table entries or sub-files are left out while the rest of the map still loads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "garmin/img/GarminSubImage.h"
#include "garmin/img/ImgDamage.h"
#include "garmin/img/ImgDirectoryEntry.h"

// Why a container did not open.
enum class ImgError : uint8_t {
    None,
    FileNotFound,
    NotAFile,
    OpenFailed,
    TooSmall,
    ReadFailed,
    MapFailed,
    NoSignature,
    BadBlockSize,
};
inline constexpr int kImgErrorCount = 9;
const wchar_t* GetImgErrorText(ImgError error);

// One sub-file as the table lists it, whatever its type.
struct ImgSubFileInfo {
    ImgMapName name{};
    std::array<char, 3> type{};
    uint32_t size = 0;       // of part 0; 0 when there is no part 0
    uint32_t parts = 0;      // table entries of the sub-file
    uint16_t firstBlock = 0; // of part 0
    bool hasPart0 = false;
    ImgSubFileType Type() const { return GetImgSubFileType(type.data()); }
};

class GarminImgFile {
public:
    static constexpr uint32_t kHeaderSize = 1024;
    static constexpr uint64_t kTableOffset = 0x400;

    // A cursor over the map names, in the reader's order, starting at the first. It must
    // not outlive its reader; after the reader closes or reopens it yields nothing.
    class SubImageFactory {
    public:
        virtual ~SubImageFactory() = default;
        virtual void Next() = 0;
        virtual bool HasCurrent() const = 0;
        virtual uint64_t GetMapKey() const = 0;
        // The current map, owned by the caller; null when there is none.
        virtual std::unique_ptr<GarminSubImage> CreateSubImage() = 0;
    };

    GarminImgFile() = default;
    virtual ~GarminImgFile() = default;
    GarminImgFile(const GarminImgFile&) = delete;
    GarminImgFile& operator=(const GarminImgFile&) = delete;

    // Closes first; on failure the reader is closed and GetError() tells why.
    virtual bool Open(const std::filesystem::path& path) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual std::filesystem::path GetFilePath() const { return m_path; }
    virtual std::wstring GetDescription() const { return m_description; }
    virtual std::unique_ptr<SubImageFactory> CreateFactory() = 0;
    virtual bool HasSeveralMaps() const = 0;

    ImgError GetError() const { return m_error; }
    int GetSystemError() const { return m_systemError; } // errno of a failed open or read
    uint32_t GetBlockSize() const { return m_blockSize; }
    uint64_t GetFileSize() const { return m_fileSize; }
    // The sub-files of the table in table order (entries in use, container entries left out).
    const std::vector<ImgSubFileInfo>& GetSubFiles() const { return m_subFiles; }
    // What the table lost, found while opening: a table cut short, sub-files whose blocks
    // lie past the end of the file or that lack their first part. Each map's own losses
    // are with its sub-image (GarminSubImage::GetDamage).
    const ImgDamageList& GetDamage() const { return m_damage; }
    // Changes whenever the reader opens or closes.
    uint64_t GetGeneration() const { return m_generation; }

protected:
    using EntryFetch = std::function<const uint8_t*(uint64_t offset)>;
    using EntryVisit = std::function<void(const ImgDirectoryEntry& entry)>;

    // Closes, forgets the last error and checks that the path is a file large enough to
    // hold a header; on failure the error is set and the result false.
    bool BeginOpen(const std::filesystem::path& path, uint64_t& size);
    // Checks the signature, reads the description and the block size.
    ImgError ReadHeader(const uint8_t* header);
    // Walks the table: `fetch` gives the 512 bytes at a file offset (null ends the walk),
    // `visit` sees every sub-file entry in use.
    void WalkTable(const EntryFetch& fetch, const EntryVisit& visit);
    bool Fail(ImgError error, int systemError = 0);
    // Forgets everything but the error; a new generation invalidates older factories.
    void ResetCommon();

    std::filesystem::path m_path;
    std::wstring m_description;
    uint32_t m_blockSize = 0;
    uint64_t m_fileSize = 0;
    uint64_t m_generation = 0;
    ImgError m_error = ImgError::None;
    int m_systemError = 0;

private:
    // Size of a regular file, or the reason it cannot be one.
    ImgError StatFile(const std::filesystem::path& path, uint64_t& size);
    void AddToListing(const ImgDirectoryEntry& entry);
    void CheckListing();

    std::vector<ImgSubFileInfo> m_subFiles;
    std::map<std::string, size_t> m_subFileIndex; // name + type -> m_subFiles
    ImgDamageList m_damage;
};

// Whether the path names a Garmin IMG container (the mapped reader opens it). With
// requireImgExtension the name must also end in ".img" in any case.
bool IsGarminImgFile(const std::filesystem::path& path, bool requireImgExtension);
