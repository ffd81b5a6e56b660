/*
 * Holds the steps of opening a Garmin container that do not depend on how its bytes are read.
 * BeginOpen checks the path and hands back the size, ReadHeader takes the block size and
 * description from the header, and WalkTable goes through the table with entries supplied by a
 * callback. The walk relies on m_fileSize and m_blockSize, so both must be set before it. It lists
 * sub-files through AddToListing and ends with CheckListing; what these find wrong goes to
 * m_damage and does not fail the open.
 */
#include "garmin/img/GarminImgFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwctype>

#include "garmin/img/GarminImgFileTiled.h"
#include "model/binary/ByteCursor.h"
#include "model/text/Format.h"
#include "platform/FileSystem.h"

namespace {

constexpr const wchar_t* kImgErrorTexts[] = {
    L"No error.",
    L"File not found.",
    L"Not a file.",
    L"The file cannot be opened.",
    L"The file is too small for a Garmin map (less than 1024 bytes).",
    L"The map header cannot be read.",
    L"The file cannot be mapped into memory.",
    L"Not a Garmin map: the signature DSKIMG is missing.",
    L"The block size in the map header is out of range.",
};
// The texts are indexed by the value of ImgError, so they must keep its order; this check catches
// only a differing count.
static_assert(sizeof kImgErrorTexts / sizeof kImgErrorTexts[0] == kImgErrorCount);

constexpr uint8_t kSignature[7] = {'D', 'S', 'K', 'I', 'M', 'G', 0};
// Blocks above 2 GiB cannot be addressed by the 32-bit sizes of the table.
constexpr uint32_t kMaxBlockExponent = 31;

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\v' || c == L'\f';
}

} // namespace

const wchar_t* GetImgErrorText(ImgError error)
{
    auto i = static_cast<size_t>(error);
    return i < static_cast<size_t>(kImgErrorCount) ? kImgErrorTexts[i] : L"Unknown error.";
}

// The error is stored after Close, so closing cannot overwrite it. The result is false so that a
// caller can return the call directly.
bool GarminImgFile::Fail(ImgError error, int systemError)
{
    Close();
    m_error = error;
    m_systemError = systemError;
    return false;
}

void GarminImgFile::ResetCommon()
{
    m_path.clear();
    m_description.clear();
    m_blockSize = 0;
    m_fileSize = 0;
    m_subFiles.clear();
    m_subFileIndex.clear();
    m_damage.clear();
    // Only ever counted up, not reset with the rest, so a factory can tell that its reader has
    // changed.
    ++m_generation;
}

bool GarminImgFile::BeginOpen(const std::filesystem::path& path, uint64_t& size)
{
    Close();
    m_error = ImgError::None;
    m_systemError = 0;
    ImgError error = StatFile(path, size);
    // StatFile leaves the errno in m_systemError; it is passed by value and so survives the Close
    // inside Fail.
    return error == ImgError::None || Fail(error, m_systemError);
}

ImgError GarminImgFile::StatFile(const std::filesystem::path& path, uint64_t& size)
{
    FileStatus status;
    if (path.empty() || !GetFileStatus(path, status)) {
        // An empty path makes no system call, so ENOENT is supplied for it. ENOTDIR also counts as
        // not found, because a parent in the path is no directory.
        m_systemError = path.empty() ? ENOENT : errno;
        return m_systemError == ENOENT || m_systemError == ENOTDIR ? ImgError::FileNotFound
                                                                   : ImgError::OpenFailed;
    }
    if (status.type != FileStatus::Type::Regular)
        return ImgError::NotAFile;
    size = status.size;
    // A file of exactly 1024 bytes passes here; WalkTable then reports that it has no table entry.
    return size < kHeaderSize ? ImgError::TooSmall : ImgError::None;
}

ImgError GarminImgFile::ReadHeader(const uint8_t* header)
{
    if (std::memcmp(header + 0x10, kSignature, sizeof kSignature) != 0)
        return ImgError::NoSignature;
    // The block size is two to the power of the sum of two bytes: 9 and 2 give 2048. The sum is
    // taken in 32 bits, so large bytes cannot wrap round to an acceptable exponent, and the check
    // keeps the shift below the width of the type.
    uint32_t exponent = static_cast<uint32_t>(header[0x61]) + header[0x62];
    if (exponent > kMaxBlockExponent)
        return ImgError::BadBlockSize;
    m_blockSize = 1u << exponent;

    // Two runs of the header, one character a byte (taken as Latin-1), up to the first
    // zero byte, trailing blanks removed.
    std::wstring text;
    // Shared by both runs: a zero byte in the first also drops the whole second run.
    bool ended = false;
    for (auto [offset, length] : {std::pair{0x49, 20}, std::pair{0x65, 30}}) {
        for (int i = 0; i < length && !ended; ++i) {
            uint8_t c = header[offset + i];
            if (c == 0)
                ended = true;
            else
                text.push_back(static_cast<wchar_t>(c));
        }
    }
    while (!text.empty() && IsBlank(text.back()))
        text.pop_back();
    m_description = std::move(text);
    return ImgError::None;
}

// The walk has two phases. The container's own entries come first and tell where the table ends;
// the first used entry without the container flag starts the sub-files, and from there entries are
// listed and passed to the visitor.
void GarminImgFile::WalkTable(const EntryFetch& fetch, const EntryVisit& visit)
{
    using model::binary::FitsIn;
    uint64_t limit = m_fileSize;
    uint64_t largestBlock = 0;
    bool inSubFiles = false;
    bool sized = false; // whether the container's entry gave the table's size
    uint64_t pos = kTableOffset;
    // The limit may come from the file and exceed its size, so each entry must also fit in the
    // file before it is fetched.
    for (; pos < limit && FitsIn(pos, ImgDirectoryEntry::kSize, m_fileSize);) {
        const uint8_t* bytes = fetch(pos);
        if (!bytes) {
            // The sub-files listed so far are still checked; returning here avoids a second
            // message about a short table.
            m_damage.push_back({"", "table", L"the file allocation table cannot be read"});
            CheckListing();
            return;
        }
        ImgDirectoryEntry entry = ImgDirectoryEntry::Read(bytes);
        if (!inSubFiles) {
            if (entry.inUse != 0 && entry.containerFlag == 0) {
                // The container's own blocks end where the sub-files begin.
                limit = std::min(limit, (largestBlock + 1) * m_blockSize);
                inSubFiles = true;
                // The position does not advance, so the same offset is fetched a second time and
                // the loop condition is tested against the new limit.
                continue; // this entry again, now as a sub-file
            }
            if (entry.inUse != 0) {
                largestBlock = std::max<uint64_t>(largestBlock, entry.largestBlock);
                if (entry.part == 0 && entry.size != 0) {
                    // Compared with pos, so it is a position counted from the start of the file,
                    // not from the start of the table.
                    limit = entry.size;
                    sized = true;
                }
            }
        } else if (entry.inUse == 1) {
            // An entry with the container flag in this phase still reaches the visitor but stays
            // out of the listing.
            if (entry.containerFlag == 0)
                AddToListing(entry);
            visit(entry);
        }
        pos += ImgDirectoryEntry::kSize;
    }
    // Every container has a table of one entry at least (its own), so a file that ends
    // before the first entry is cut as much as one that ends inside a later entry.
    const auto end = static_cast<unsigned long long>(m_fileSize);
    // With a declared size, any end before it is a loss: in a file of 3000 bytes with a limit of
    // 8192 the walk stops at 2560, as that entry would need 3072. Without one, only an entry cut
    // in the middle shows a loss; a file ending exactly between two entries looks complete.
    if (sized && pos < limit && !FitsIn(pos, ImgDirectoryEntry::kSize, m_fileSize)) {
        m_damage.push_back({"", "table",
                            StrFormat(L"the file allocation table is cut short: it should reach byte %llu, "
                                      L"the file ends at %llu",
                                      static_cast<unsigned long long>(limit), end)});
    } else if (pos == kTableOffset) {
        m_damage.push_back(
            {"", "table",
             StrFormat(L"the file ends at byte %llu, before the first entry of its file allocation table",
                       end)});
    } else if (pos < limit && pos < m_fileSize && !FitsIn(pos, ImgDirectoryEntry::kSize, m_fileSize)) {
        m_damage.push_back(
            {"", "table",
             StrFormat(L"the file allocation table is cut short: its entry at byte %llu passes the end "
                       L"of the file at %llu",
                       static_cast<unsigned long long>(pos), end)});
    }
    CheckListing();
}

// Only reports: a damaged sub-file stays in m_subFiles. Each call appends to m_damage, so one walk
// must run it once, on whichever way out it takes.
void GarminImgFile::CheckListing()
{
    for (const ImgSubFileInfo& info : m_subFiles) {
        ImgSubFileType type = info.Type();
        if (type == ImgSubFileType::None)
            continue;
        std::string map(info.name.data(), info.name.size());
        // Size and first block come from part 0, so without it there is no range to check.
        if (!info.hasPart0) {
            m_damage.push_back(
                {map, GetImgSubFileTypeName(type), L"its first part is missing from the table"});
            continue;
        }
        // Widened before multiplying, since a 16-bit block number times a large block size passes
        // 32 bits. Block 40 of 2048 bytes starts at 81920, so a size of 5000 needs a file of at
        // least 86920 bytes.
        const uint64_t offset = uint64_t{info.firstBlock} * m_blockSize;
        if (info.size != 0 &&
            (offset + 2 >= m_fileSize || !model::binary::FitsIn(offset, info.size, m_fileSize))) {
            m_damage.push_back(
                {map, GetImgSubFileTypeName(type),
                 StrFormat(L"its %u bytes at offset %llu lie past the end of the file (%llu bytes)",
                           info.size, static_cast<unsigned long long>(offset),
                           static_cast<unsigned long long>(m_fileSize))});
        }
    }
}

void GarminImgFile::AddToListing(const ImgDirectoryEntry& entry)
{
    std::string key(entry.name.data(), entry.name.size());
    key.append(entry.type.data(), entry.type.size());
    // Name and type have fixed lengths, so joining them without a separator is unambiguous. The
    // size before the push is the index the new sub-file will get; for a known key the stored
    // index is kept.
    auto [it, added] = m_subFileIndex.try_emplace(key, m_subFiles.size());
    if (added) {
        ImgSubFileInfo info;
        info.name = entry.name;
        info.type = entry.type;
        m_subFiles.push_back(info);
    }
    // Taken after the push, which may move the elements. Parts can come in any order, and if part
    // 0 appears twice the later entry wins.
    ImgSubFileInfo& info = m_subFiles[it->second];
    ++info.parts;
    if (entry.part == 0) {
        info.size = entry.size;
        info.firstBlock = entry.firstBlock;
        info.hasPart0 = true;
    }
}

bool IsGarminImgFile(const std::filesystem::path& path, bool requireImgExtension)
{
    if (path.empty())
        return false;
    if (requireImgExtension) {
        // The last four characters of the name, in any case; a name that is nothing but
        // the ending (".img") names no map.
        std::string name = path.filename().string();
        if (name.size() <= 4)
            return false;
        std::string ext = name.substr(name.size() - 4);
        // Only ASCII letters are lowered, so the result does not depend on the locale.
        std::transform(ext.begin(), ext.end(), ext.begin(),
                       [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
        if (ext != ".img")
            return false;
    }
    // The test is a real open with a temporary reader, so it costs as much as one, and the reason
    // for a failure is lost with the reader.
    GarminImgFileTiled reader;
    return reader.Open(path);
}
