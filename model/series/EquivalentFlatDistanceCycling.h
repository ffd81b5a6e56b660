// The effort model of a cyclist riding at a steady speed: a step with a gradient costs the
// distance by which the power of the level ride would fall short of (or run beyond) it.
#pragma once

#include <string>

#include "model/series/CyclePower.h"
#include "model/series/EquivalentFlatDistance.h"

class EquivalentFlatDistanceCycling : public EquivalentFlatDistance {
public:
    static constexpr int kProfileCount = 6;

    // Profile 0..5 (others fold into the range by their remainder, and are not valid) at
    // `speed` m/s; valid for a speed above 0.
    EquivalentFlatDistanceCycling(int profile, double speed);

    // "Touring Bike", "Mountain Bike", "Racing Bike (tops)", "Racing Bike (drops)",
    // "Triathlon Bike", "Low Racer".
    static const wchar_t* ProfileName(int profile);
    // Rider, bike and tyres of a profile; the road-bike riders depend on the speed (m/s):
    // classes from 25 and from 35 km/h. Level, no wind, 20 degrees Celsius, 300 m.
    static CycleParameters ProfileParameters(int profile, double speed);

    const std::wstring& GetName() const override { return m_name; }
    bool IsValid() const override { return m_valid; }
    // d * (v / v' - 1), where v' is the speed the power of the level ride at the model's
    // speed v gives on the gradient, both at elevation A; 0 when not valid, level or A = B.
    double Compute(double gradient, double elevationA, double elevationB, double distance) const override;
    // At the model's speed on the level at altitude 0.
    bool GetFlatPower(double& watts) const override;
    std::unique_ptr<EquivalentFlatDistance> Clone() const override;

    const CycleParameters& GetParameters() const { return m_parameters; }
    double GetSpeed() const { return m_speed; }

private:
    std::wstring m_name;
    CycleParameters m_parameters;
    double m_speed = 0; // m/s
    bool m_valid = false;
};
