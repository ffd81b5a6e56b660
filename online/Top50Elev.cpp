/*
 * Treats an unset getter, which std::function would throw on if called, and a null model alike: no
 * elevation, and the source is not available.
 */
#include "online/Top50Elev.h"

#include "online/detail/Position.h"

bool Top50Elev::GetElevation(double& elevation, double latitude, double longitude)
{
    ITop50ElevationModel* model = m_model ? m_model() : nullptr;
    return model && online::detail::IsWorldPosition(latitude, longitude) &&
           model->GetElevation(elevation, latitude, longitude);
}

bool Top50Elev::IsAvailable() const
{
    const ITop50ElevationModel* model = m_model ? m_model() : nullptr;
    return model && model->Count() > 0;
}
