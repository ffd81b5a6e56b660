/*
 * Holds a position in RGN data together with the subdivision it belongs to, and gives bounded
 * access to its bytes. Set supplies the image, level and subdivision that GetFrame needs;
 * SetStandard and SetExtended then move only the record and switch its kind.
 */
#include "garmin/img/GarminRgnCursor.h"

#include "garmin/img/GarminSubImage.h"
#include "model/binary/ByteCursor.h"
#include "model/binary/Endian.h"

using model::binary::LoadI24Le;

void GarminRgnCursor::Reset()
{
    *this = GarminRgnCursor();
}

void GarminRgnCursor::Set(const GarminSubImage* image, unsigned level, const uint8_t* subdivision,
                          const uint8_t* record, const uint8_t* end)
{
    m_image = image;
    m_subdivision = subdivision;
    // User flags survive a move to another record; the level shares the same byte.
    m_flags = static_cast<uint8_t>((m_flags & kUserFlags) | (level & kLevelMask));
    SetStandard(record, end);
}

void GarminRgnCursor::SetExtended(const uint8_t* record, const uint8_t* end)
{
    m_record = record;
    m_end = record ? end : nullptr;
    m_flags |= kExtendedFlag;
}

void GarminRgnCursor::SetStandard(const uint8_t* record, const uint8_t* end)
{
    m_record = record;
    m_end = record ? end : nullptr;
    m_flags &= static_cast<uint8_t>(~kExtendedFlag);
}

uint64_t GarminRgnCursor::Available() const
{
    return m_record && m_end > m_record ? static_cast<uint64_t>(m_end - m_record) : 0;
}

// Null unless all n bytes lie before the end, so callers need no further bounds check.
const uint8_t* GarminRgnCursor::Bytes(uint32_t offset, uint32_t n) const
{
    return model::binary::FitsIn(offset, n, Available()) ? m_record + offset : nullptr;
}

bool GarminRgnCursor::GetFrame(double& latitude, double& longitude, double& scale) const
{
    if (!m_record || !m_subdivision || !m_image || !m_image->GetTre() ||
        !m_image->HasSubFile(ImgSubFileType::Rgn))
        return false;
    // The subdivision's centre is stored as signed 24-bit map units, longitude before latitude.
    longitude = LoadI24Le(m_subdivision + 4) * GarminTre::kMapUnit;
    latitude = LoadI24Le(m_subdivision + 7) * GarminTre::kMapUnit;
    scale = m_image->GetTre()->GetLevel(GetLevel()).scale;
    return true;
}
