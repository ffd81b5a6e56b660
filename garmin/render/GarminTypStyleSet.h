// The styles of a map set as the map set sees them: a GarminTyp that TYP images load
// into, and the style names the object search reports.
#pragma once

#include <cstdint>
#include <string>

#include "garmin/img/GarminStyleSet.h"
#include "garmin/render/GarminTyp.h"

class GarminTypStyleSet : public GarminStyleSet {
public:
    // `measureDC` as for GarminTyp.
    explicit GarminTypStyleSet(CDC* measureDC = nullptr);

    bool LoadTyp(const uint8_t* data, uint32_t size) override;
    void ResetToDefaults() override;
    const std::wstring* GetStyleName(GarminHitKind kind, uint32_t type) const override;

    GarminTyp& GetTyp() { return m_typ; }
    const GarminTyp& GetTyp() const { return m_typ; }

private:
    GarminTyp m_typ;
};
