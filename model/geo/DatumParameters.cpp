/*
 * Subtracts the stored differences from the WGS84 values; the other ellipsoid figures are derived
 * from those two results on each call.
 */
#include "model/geo/DatumParameters.h"

namespace {

constexpr double kWgs84A = 6378137.0;
constexpr double kWgs84F = 1 / 298.257223563;

} // namespace

double DatumParameters::GetA() const
{
    return kWgs84A - m_da;
}

double DatumParameters::GetF() const
{
    return kWgs84F - m_df / 10000;
}

double DatumParameters::GetB() const
{
    return GetA() * (1 - GetF());
}

double DatumParameters::GetInvF() const
{
    return 1 / GetF();
}
