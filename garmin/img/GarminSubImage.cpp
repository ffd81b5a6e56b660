/*
 * Keeps the sub-files of one map in arrays indexed by type, and builds the two readers that depend
 * on them. The tile directory is parsed as soon as its sub-file is attached, the label reader only
 * when first asked for. Damage found while attaching or checking gathers in one list.
 */
#include "garmin/img/GarminSubImage.h"

#include "garmin/img/GarminLbl.h"
#include "garmin/img/detail/SubFileSections.h"

GarminSubImage::GarminSubImage(const ImgMapName& name) : m_name(name) {}

// Defined here because destroying m_lbl needs the complete GarminLbl, which the header only
// forward declares.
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

const GarminLbl& GarminSubImage::GetLbl() const
{
    // Threads asking at the same time wait for a single construction; later calls return the same
    // object.
    std::call_once(m_lblMade, [this] { m_lbl = std::make_unique<GarminLbl>(this); });
    return *m_lbl;
}

bool GarminSubImage::Attach(ImgSubFileType type, ByteRange range, MappedFile mapping)
{
    int i = ToIndex(type);
    // A refused sub-file changes nothing: the first range of a type stays, so addresses already
    // handed out remain valid.
    if (i >= kImgSubFileTypeCount || !range || m_subFiles[i])
        return false;
    m_subFiles[i] = range;
    m_mappings[i] = std::move(mapping);
    if (type == ImgSubFileType::Tre) {
        m_tre = std::make_unique<GarminTre>();
        // Parse reports no failure, so a damaged TRE still counts as attached and GetTre() is then
        // not null.
        m_tre->Parse(range.data, range.size);
    }
    return true;
}

void GarminSubImage::AddDamage(ImgSubFileType type, std::wstring reason)
{
    m_damage.push_back({GetNameText(), GetImgSubFileTypeName(type), std::move(reason)});
}

void GarminSubImage::CheckSections()
{
    const std::string name = GetNameText();
    for (int t = 0; t < kImgSubFileTypeCount; ++t)
        garmin::img::detail::CheckSubFileSections(name, static_cast<ImgSubFileType>(t), m_subFiles[t],
                                                  m_damage);
    garmin::img::detail::CheckSubdivisions(*this, m_damage);
}
