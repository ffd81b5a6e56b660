#include "garmin/img/GarminSubImage.h"

GarminSubImage::GarminSubImage(const ImgMapName& name) : m_name(name) {}

GarminSubImage::~GarminSubImage() = default;

ByteRange GarminSubImage::GetSubFile(ImgSubFileType type) const
{
    int i = ToIndex(type);
    return i < kImgSubFileTypeCount ? m_subFiles[i] : ByteRange{};
}

bool GarminSubImage::GetTyp(const uint8_t*& data, uint32_t& size) const
{
    ByteRange typ = m_subFiles[ToIndex(ImgSubFileType::Typ)];
    if (!typ)
        return false;
    data = typ.data;
    size = typ.size;
    return true;
}

uint32_t GarminSubImage::GetSubdivisionCount(unsigned level) const
{
    return m_tre ? m_tre->GetSubdivisionCount(level) : 0;
}

bool GarminSubImage::Attach(ImgSubFileType type, ByteRange range, MappedFile mapping)
{
    int i = ToIndex(type);
    if (i >= kImgSubFileTypeCount || !range || m_subFiles[i])
        return false;
    m_subFiles[i] = range;
    m_mappings[i] = std::move(mapping);
    if (type == ImgSubFileType::Tre) {
        m_tre = std::make_unique<GarminTre>();
        m_tre->Parse(range.data, range.size);
    }
    return true;
}
