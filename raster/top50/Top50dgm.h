// The digital ground model: the Top50 elevation grids (content DHM, 16-bit samples) of a
// folder, each behind its tile cache. An elevation comes by bilinear interpolation from
// the first grid that has every sample it needs; that grid then moves to the front, so
// a profile along one grid keeps asking it first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/services/ITop50ElevationModel.h"
#include "raster/top50/Top50Cache.h"

class Top50dgm : public ITop50ElevationModel {
public:
    // Samples holding this value have no elevation.
    static constexpr std::uint16_t kNoValue = 0x8000;

    Top50dgm() = default;
    ~Top50dgm() override;
    Top50dgm(const Top50dgm&) = delete;
    Top50dgm& operator=(const Top50dgm&) = delete;

    // Adds every elevation grid below the folder that opens; returns how many.
    std::size_t LoadFolder(const std::wstring& folder, std::uint32_t capacity) override;
    // Appends the map behind a cache of `capacity` tiles; refused (and the map deleted)
    // when it is not open, not an elevation grid, or the same map or a map of the same
    // title is held already.
    bool Add(std::unique_ptr<Top50Map> map, std::uint32_t capacity);
    void Clear() override;

    bool GetElevation(double& elevation, double latitude, double longitude) override;
    // The sample at a pixel of the cache's grid; false outside the grid, for a grid of
    // other than 16 bits per pixel, an absent tile and a sample without value.
    bool GetSample(std::uint32_t& value, Top50Cache& cache, std::int64_t x, std::int64_t y);

    std::size_t Count() const override { return m_grids.size(); }
    // The grids in the order they are asked.
    const Top50Cache& Grid(std::size_t i) const { return *m_grids[i]; }

private:
    // The interpolated elevation at a pixel position of one grid.
    bool Interpolate(double& elevation, Top50Cache& cache, double px, double py);

    std::vector<std::unique_ptr<Top50Cache>> m_grids;
};
