/*
 * Wraps one GarminTyp for a map set: it starts from the default styles, takes in TYP images and
 * looks up style names by object kind and type.
 */
#include "garmin/render/GarminTypStyleSet.h"

#include "garmin/img/GarminTypFile.h"

GarminTypStyleSet::GarminTypStyleSet(CDC* measureDC) : m_typ(measureDC)
{
    m_typ.ResetToDefaults();
}

bool GarminTypStyleSet::LoadTyp(const uint8_t* data, uint32_t size)
{
    GarminTypFile file;
    // When the image cannot be attached, Load is not reached and the current styles stay as they
    // are.
    return file.Attach(data, size) && m_typ.Load(file);
}

void GarminTypStyleSet::ResetToDefaults()
{
    m_typ.ResetToDefaults();
}

const std::wstring* GarminTypStyleSet::GetStyleName(GarminHitKind kind, uint32_t type) const
{
    const GarminTypStyle* style = nullptr;
    switch (kind) {
    case GarminHitKind::Point:
        style = m_typ.FindPointStyle(type, GarminTyp::kNoLevel);
        break;
    case GarminHitKind::Polyline:
        style = m_typ.FindLineStyle(type, GarminTyp::kNoLevel);
        break;
    case GarminHitKind::Polygon:
        style = m_typ.FindPolygonStyle(type, GarminTyp::kNoLevel);
        break;
    }
    // The pointer leads into a record owned by m_typ, so it must not be kept beyond that record.
    return style ? &style->name : nullptr;
}
