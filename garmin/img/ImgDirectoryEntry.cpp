/*
 * Decodes one directory entry from raw bytes and maps its three type letters to and from the enum.
 * The name table must stay in enum order, because its index is the enum value.
 */
#include "garmin/img/ImgDirectoryEntry.h"

#include <cstring>

#include "model/binary/Endian.h"

namespace {

constexpr const char* kTypeNames[kImgSubFileTypeCount] = {"TRE", "LBL", "RGN", "NET",
                                                          "NOD", "MDR", "TYP", "MPS"};

} // namespace

ImgSubFileType GetImgSubFileType(const char* type3)
{
    for (int i = 0; i < kImgSubFileTypeCount; ++i) {
        if (std::memcmp(type3, kTypeNames[i], 3) == 0)
            return static_cast<ImgSubFileType>(i);
    }
    return ImgSubFileType::None;
}

const char* GetImgSubFileTypeName(ImgSubFileType type)
{
    int i = ToIndex(type);
    // None has the index 8, just past the table.
    return i < kImgSubFileTypeCount ? kTypeNames[i] : "";
}

uint64_t GetImgMapKey(const ImgMapName& name)
{
    uint64_t key = 0;
    // Starting at the last character leaves it in the top byte: "00000001" gives
    // 0x3130303030303030. The unsigned cast keeps characters above 0x7F from sign-extending over
    // the others.
    for (int i = 7; i >= 0; --i)
        key = (key << 8) | static_cast<uint8_t>(name[i]);
    return key;
}

ImgDirectoryEntry ImgDirectoryEntry::Read(const uint8_t* bytes)
{
    using model::binary::LoadU16Le;
    using model::binary::LoadU32Le;
    ImgDirectoryEntry e;
    e.inUse = bytes[0x00];
    std::memcpy(e.name.data(), bytes + 0x01, 8);
    std::memcpy(e.type.data(), bytes + 0x09, 3);
    e.size = LoadU32Le(bytes + 0x0C);
    e.containerFlag = bytes[0x10];
    e.part = bytes[0x11];
    e.firstBlock = LoadU16Le(bytes + 0x20);
    // The 240 block numbers from 0x20 end exactly at byte 512.
    for (uint32_t i = 0; i < kMaxBlocks; ++i) {
        uint16_t block = LoadU16Le(bytes + 0x20 + 2 * i);
        if (block == kNoBlock)
            break;
        if (block > e.largestBlock)
            e.largestBlock = block;
    }
    return e;
}
