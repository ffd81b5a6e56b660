// A PROJ operation built from a "+proj=…" text, with a PROJ context of its own so that
// no two maps share one. Copies build their own operation from the same text.
#pragma once

#include <memory>
#include <string>

class Top50Projection {
public:
    Top50Projection();
    ~Top50Projection();
    Top50Projection(const Top50Projection& other);
    Top50Projection& operator=(const Top50Projection& other);
    Top50Projection(Top50Projection&& other) noexcept;
    Top50Projection& operator=(Top50Projection&& other) noexcept;

    // False, leaving no operation, when PROJ refuses the text.
    bool Create(const std::string& definition);
    void Reset();
    bool IsValid() const { return m_handles != nullptr; }
    // The text the operation was built from; empty without one.
    const std::string& Definition() const { return m_definition; }

    // Longitude and latitude in radians to projected metres and back; false without an
    // operation and when PROJ gives no result (a point too far from the central meridian).
    bool Forward(double lon, double lat, double& x, double& y) const;
    bool Inverse(double x, double y, double& lon, double& lat) const;

private:
    bool Transform(bool forward, double a, double b, double& outA, double& outB) const;

    struct Handles;
    std::unique_ptr<Handles> m_handles;
    std::string m_definition;
};
