// The standard Molodensky transformation between two ellipsoids with a three-parameter
// translation (DMA TR 8350.2, 1987, section 7; the non-abridged formulas).
//
// Accuracy: the formulas are first order in the differences. For a usual datum shift
// (translation and ellipsoid difference of some hundred metres, e.g. Potsdam to WGS84)
// the result lies within about 5 cm horizontally of the exact geocentric translation, and
// Forward followed by Inverse returns the start within about 10 cm (PROJ's Molodensky
// behaves the same). At a pole (latitude exactly ±90°) the longitude shift divides by zero
// and the longitude is not finite.
#pragma once

#include "model/geo/DatumTransformation.h"

class Molodensky : public DatumTransformation {
public:
    // Semi-major axes in metres, flattenings as f (not 1/f), and the translation in metres
    // from the source to the target datum.
    Molodensky(double sourceA, double sourceF, double targetA, double targetF, double dx, double dy,
               double dz);

    // Source to target, always true.
    bool Forward(double& lon, double& lat, double& height) const override;
    // Target back to source, always true.
    bool Inverse(double& lon, double& lat, double& height) const override;

private:
    double m_sourceA;
    double m_sourceF;
    double m_sourceE2;
    double m_targetA;
    double m_targetF;
    double m_targetE2;
    double m_dx;
    double m_dy;
    double m_dz;
};
