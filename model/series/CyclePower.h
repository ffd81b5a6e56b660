// A physical model of the power a cyclist needs: air drag of rider and bike, rolling
// resistance, gravity and the drivetrain's losses, for fifteen kinds of bicycle and six
// kinds of tyre.
#pragma once

struct CycleParameters {
    static constexpr int kBikeTypes = 15;
    static constexpr int kTyreTypes = 6;

    double m_height = 1.75;    // m, rider
    double m_riderMass = 75;   // kg
    double m_bikeMass = 10;    // kg
    double m_temperature = 20; // degrees Celsius, air
    double m_altitude = 0;     // m
    double m_gradient = 0;     // percent
    double m_headWind = 0;     // m/s, positive against the rider
    double m_cadence = 90;     // rpm
    int m_bikeType = 0;        // 0..14
    int m_tyreA = 0;           // 0..5
    int m_tyreB = 0;           // 0..5
};

// What a parameter set means for the forces, worked out once.
struct CycleEnvironment {
    explicit CycleEnvironment(const CycleParameters& p);

    // Air coefficient (kg/m, half of it times the squared air speed is the drag force) at
    // a cadence in rpm: pedalling legs add drag.
    double AirCoefficient(double cadence) const;

    bool m_valid = false;        // bike and tyre types in range
    double m_slope = 0;          // rad
    double m_air = 0;            // density term, kg/m^3 at the altitude and temperature
    double m_rollingDynamic = 0; // N s/m
    double m_rolling = 0;        // rolling coefficient of both tyres
    double m_riderSize = 0;      // m, 0 for the fully faired bikes
    double m_bikeDrag = 0;       // m^2, drag area of frame and wheels
    double m_gravityRolling = 0; // N, slope and rolling force
    double m_height = 0;
    double m_riderDrag = 0;
    double m_posture = 0;
    double m_drivetrain = 1; // power at the pedals over power at the wheel
};

class CyclePower {
public:
    CyclePower() = default;
    explicit CyclePower(const CycleParameters& parameters) : m_parameters(parameters) {}
    virtual ~CyclePower() = default;

    const CycleParameters& GetParameters() const { return m_parameters; }
    void SetParameters(const CycleParameters& parameters) { m_parameters = parameters; }

    // Watts at the pedals for a speed in m/s. When that is not above 0 the rider
    // freewheels and the power is taken again without the pedalling legs' drag. NaN for a
    // tail wind faster than the rider or types out of range.
    double PowerAtSpeed(double speed) const;
    // The speed in m/s that a power in watts gives: the largest real root of the cubic in
    // the speed, by Cardano's formula (the trigonometric form where it has three real
    // roots), polished by Newton's method. Inverts PowerAtSpeed wherever the rider pedals (power above 0);
    // for a negative power it gives the fastest speed with that braking power. NaN for types out of range.
    double SpeedAtPower(double power) const;

private:
    CycleParameters m_parameters;
};
