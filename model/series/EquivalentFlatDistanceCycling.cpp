/*
 * Turns a sloping step into extra level metres by asking CyclePower twice: for the watts that hold
 * the model's speed on the level, then for the speed those watts give on the gradient. The
 * constructor fixes rider, bike and tyres from a profile table, and later calls change only copies
 * of them. A profile outside the table still gets a name and parameters by folding, but the model
 * is then not valid and answers 0 or false.
 */
#include "model/series/EquivalentFlatDistanceCycling.h"

namespace {

int ProfileIndex(int profile)
{
    int index = profile % EquivalentFlatDistanceCycling::kProfileCount;
    // The remainder keeps the sign of a negative profile: -1 gives -1, and adding 6 makes it 5.
    return index < 0 ? index + EquivalentFlatDistanceCycling::kProfileCount : index;
}

struct Rider {
    double height, riderMass, bikeMass, cadence;
};

} // namespace

const wchar_t* EquivalentFlatDistanceCycling::ProfileName(int profile)
{
    static const wchar_t* const kNames[kProfileCount] = {
        L"Touring Bike",        L"Mountain Bike",  L"Racing Bike (tops)",
        L"Racing Bike (drops)", L"Triathlon Bike", L"Low Racer",
    };
    return kNames[ProfileIndex(profile)];
}

CycleParameters EquivalentFlatDistanceCycling::ProfileParameters(int profile, double speed)
{
    struct Profile {
        int bikeType, tyre;
        Rider rider[3]; // below 25 km/h, from 25, from 35; the same for all but the road bikes
    };
    static constexpr Profile kProfiles[kProfileCount] = {
        {0, 3, {{1.75, 80, 18, 75}, {1.75, 80, 18, 75}, {1.75, 80, 18, 75}}},
        {1, 5, {{1.75, 75, 12, 90}, {1.75, 75, 12, 90}, {1.75, 75, 12, 90}}},
        {3, 0, {{1.8, 80, 8.5, 80}, {1.8, 80, 7.5, 90}, {1.75, 70, 7.0, 90}}},
        {4, 0, {{1.8, 80, 8.5, 80}, {1.8, 80, 7.5, 90}, {1.75, 70, 7.0, 90}}},
        {5, 0, {{1.8, 80, 9.0, 90}, {1.8, 80, 8.0, 90}, {1.75, 75, 7.5, 95}}},
        {10, 0, {{1.8, 80, 12, 90}, {1.8, 80, 12, 90}, {1.8, 80, 12, 90}}},
    };
    const Profile& profileRow = kProfiles[ProfileIndex(profile)];
    const double kmh = speed * 3.6;
    // The bounds belong to the faster class: 7 m/s is 25.2 km/h and takes the middle rider.
    const Rider& rider = profileRow.rider[kmh >= 35 ? 2 : kmh >= 25 ? 1 : 0];
    CycleParameters p;
    p.m_height = rider.height;
    p.m_riderMass = rider.riderMass;
    p.m_bikeMass = rider.bikeMass;
    p.m_cadence = rider.cadence;
    p.m_temperature = 20;
    p.m_altitude = 300;
    p.m_gradient = 0;
    p.m_headWind = 0;
    p.m_bikeType = profileRow.bikeType;
    p.m_tyreA = profileRow.tyre;
    p.m_tyreB = profileRow.tyre;
    return p;
}

EquivalentFlatDistanceCycling::EquivalentFlatDistanceCycling(int profile, double speed)
    : m_name(ProfileName(profile)), m_parameters(ProfileParameters(profile, speed)), m_speed(speed),
      m_valid(speed > 0 && profile >= 0 && profile < kProfileCount)
{
}

double EquivalentFlatDistanceCycling::Compute(double gradient, double elevationA, double elevationB,
                                              double distance) const
{
    if (!m_valid || elevationA == elevationB || gradient == 0)
        return 0;
    CycleParameters p = m_parameters;
    p.m_gradient = 0;
    // Both rides use the air at elevation A, so only the gradient separates the two speeds.
    p.m_altitude = elevationA;
    const double power = CyclePower(p).PowerAtSpeed(m_speed);
    p.m_gradient = gradient;
    const double speed = CyclePower(p).SpeedAtPower(power);
    // At 6 m/s on the level and 4 on the slope, 100 m cost 100 * (6 / 4 - 1) = 50 extra; at 8 m/s
    // downhill they give -25.
    return distance * (m_speed / speed - 1);
}

bool EquivalentFlatDistanceCycling::GetFlatPower(double& watts) const
{
    if (!m_valid)
        return false;
    CycleParameters p = m_parameters;
    p.m_gradient = 0;
    p.m_altitude = 0;
    watts = CyclePower(p).PowerAtSpeed(m_speed);
    return true;
}

std::unique_ptr<EquivalentFlatDistance> EquivalentFlatDistanceCycling::Clone() const
{
    return std::make_unique<EquivalentFlatDistanceCycling>(*this);
}
