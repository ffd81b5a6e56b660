// A search helper that records what the map-set searches deliver, for the map-set and
// index tests.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "garmin/img/GarminFindHelper.h"
#include "garmin/img/search/GarminIndex.h"
#include "model/geo/GeoLine.h"

namespace lvtest {

struct RecordedHit {
    GarminHitKind kind;
    uint32_t type;
    std::wstring label;
    GarminLatLon position;
};

// Every area, every kind; objects whose label the pattern matches (every labelled one
// without a pattern); nearest to the reference first.
class RecordingFindHelper : public GarminFindHelper {
public:
    RecordingFindHelper() = default;
    RecordingFindHelper(double latitude, double longitude) : m_latitude(latitude), m_longitude(longitude) {}

    std::vector<RecordedHit> hits;
    std::vector<size_t> numbers;
    const GarminIndex::Expression* pattern = nullptr;
    size_t stopAfter = SIZE_MAX;

    double Distance(const GarminLatLon& p) const
    {
        return GreatCircleDistance(m_longitude, m_latitude, p.longitude, p.latitude);
    }
    bool Precedes(const GarminLatLon& a, const GarminLatLon& b) override { return Distance(a) < Distance(b); }
    bool IsCancelled() override { return false; }
    bool AcceptArea(double, double, double, double) override { return true; }
    bool AcceptObject(GarminHitKind, uint32_t, const std::wstring*, const std::wstring& label) override
    {
        return pattern ? pattern->Match(label) : !label.empty();
    }
    bool WantsKind(GarminHitKind) override { return true; }
    bool AddHit(size_t number, GarminHitKind kind, uint32_t type, const std::wstring*,
                const std::wstring& label, const GarminLatLon& position) override
    {
        numbers.push_back(number);
        hits.push_back({kind, type, label, position});
        return hits.size() < stopAfter;
    }

    std::vector<std::wstring> Labels() const
    {
        std::vector<std::wstring> out;
        for (const RecordedHit& h : hits)
            out.push_back(h.label);
        return out;
    }

private:
    double m_latitude = 0, m_longitude = 0;
};

} // namespace lvtest
