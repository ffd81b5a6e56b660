/*
 * Walks the length-prefixed records of a map's MPS part and collects the map numbers.
 */
#include "garmin/img/GarminMpsMapList.h"

#include "garmin/img/GarminSubImage.h"
#include "model/binary/ByteCursor.h"

namespace {

// A map record: type 'L', u16 length, u16 product, u16 family, u32 map number, ...
constexpr uint8_t kMapRecord = 'L';
constexpr uint64_t kMapNumberOffset = 7;

} // namespace

bool GarminMpsMapList::Parse(const GarminSubImage* image)
{
    m_valid = false;
    m_numbers.clear();
    ByteRange mps = image ? image->GetSubFile(ImgSubFileType::Mps) : ByteRange{};
    if (!mps)
        return false;
    model::binary::ByteCursor cursor(mps.data, mps.size);
    uint64_t pos = 0;
    uint16_t length = 0;
    while (cursor.U16(pos + 1, length)) {
        uint64_t next = pos + 3 + length;
        // A record reaching past the end stops the walk; numbers found so far stay and the list
        // still counts as valid.
        if (next > cursor.Size())
            break;
        uint32_t number = 0;
        // The number ends at byte 11, so a map record needs a length of at least 8; shorter ones
        // are passed over.
        if (mps.data[pos] == kMapRecord && kMapNumberOffset + 4 <= next - pos &&
            cursor.U32(pos + kMapNumberOffset, number))
            m_numbers.push_back(number);
        pos = next;
    }
    m_valid = true;
    return true;
}

bool GarminMpsMapList::GetMapNumbers(std::vector<uint32_t>& numbers) const
{
    numbers = m_numbers;
    return m_valid;
}
