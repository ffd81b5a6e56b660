// The effort model of a runner: extra metres per metre of height, by gradient, from a table
// interpolated linearly (and extended linearly beyond its ends).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/series/EquivalentFlatDistance.h"

class EquivalentFlatDistanceRunning : public EquivalentFlatDistance {
public:
    static constexpr int kProfileCount = 2;

    // Profile 0 "Average Runner" or 1 "Bad Downhill Runner"; any other has no table and is
    // not valid.
    explicit EquivalentFlatDistanceRunning(int profile);
    EquivalentFlatDistanceRunning(const EquivalentFlatDistanceRunning& other);
    EquivalentFlatDistanceRunning& operator=(const EquivalentFlatDistanceRunning& other);
    ~EquivalentFlatDistanceRunning() override;

    static const wchar_t* ProfileName(int profile);

    const std::wstring& GetName() const override { return m_name; }
    bool IsValid() const override { return m_spline != nullptr; }
    // |B - A| times the table's value at the gradient; 0 when not valid or A = B, and when
    // the interpolation fails or gives no finite number. The step distance is not used.
    double Compute(double gradient, double elevationA, double elevationB, double distance) const override;
    // A runner has no power figure: false.
    bool GetFlatPower(double& watts) const override;
    std::unique_ptr<EquivalentFlatDistance> Clone() const override;

    // (gradient in percent, extra metres per metre of height)
    const std::vector<std::pair<double, double>>& GetPoints() const { return m_points; }

private:
    struct Spline; // keeps ALGLIB's interpolant out of this header

    std::vector<std::pair<double, double>> m_points;
    std::wstring m_name;
    std::unique_ptr<Spline> m_spline; // null when not valid
};
