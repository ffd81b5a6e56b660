// One 512-byte entry of an IMG container's file allocation table, and the sub-file types.
#pragma once

#include <array>
#include <cstdint>

// Sub-file types in the order the readers handle them; None for any other three letters.
enum class ImgSubFileType : uint8_t { Tre, Lbl, Rgn, Net, Nod, Mdr, Typ, Mps, None };
inline constexpr int kImgSubFileTypeCount = 8;

inline constexpr int ToIndex(ImgSubFileType type)
{
    return static_cast<int>(type);
}

// The type of three type characters, compared exactly ("TRE", not "tre").
ImgSubFileType GetImgSubFileType(const char* type3);
// "TRE", "LBL", ... ; "" for None.
const char* GetImgSubFileTypeName(ImgSubFileType type);

using ImgMapName = std::array<char, 8>;

// The eight name characters as one number, the eighth character most significant.
uint64_t GetImgMapKey(const ImgMapName& name);

struct ImgDirectoryEntry {
    static constexpr uint32_t kSize = 512;
    static constexpr uint32_t kMaxBlocks = 240;
    static constexpr uint16_t kNoBlock = 0xFFFF;

    uint8_t inUse = 0; // 1 = in use
    ImgMapName name{};
    std::array<char, 3> type{};
    uint32_t size = 0;         // bytes of the sub-file (meaningful in part 0)
    uint8_t containerFlag = 0; // non-zero: describes the container's own header and table
    uint8_t part = 0;
    uint16_t firstBlock = kNoBlock;
    uint16_t largestBlock = 0; // of the list up to its first 0xFFFF; 0 for an empty list

    // Decodes kSize bytes.
    static ImgDirectoryEntry Read(const uint8_t* bytes);

    ImgSubFileType Type() const { return GetImgSubFileType(type.data()); }
};
