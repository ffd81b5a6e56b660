// The projection of a map view as the settings keep it: a PROJ definition and the
// longitude and latitude range shown, with shorelines and graticule switches.
#pragma once

#include <string>
#include <string_view>

struct MapProjectionSettings {
    std::wstring m_Parms = L"+proj=moll +ellps=WGS84 +over +lon_0=0"; // "WorldProjParms"
    double m_LonMin = -180;                                           // degrees, "WorldProjLonMin"
    double m_LonMax = 180;                                            // "WorldProjLonMax"
    double m_LatMin = -90;                                            // "WorldProjLatMin"
    double m_LatMax = 90;                                             // "WorldProjLatMax"
    bool m_Shorelines = true;                                         // "WorldProjShorelines"
    bool m_Graticule = true;                                          // "WorldProjGraticule"

    bool operator==(const MapProjectionSettings&) const = default;
};

// The seven keys "<prefix>_WorldProjParms" ... "<prefix>_WorldProjGraticule" of the section
// "Settings", each with the value of `current` as its default.
MapProjectionSettings LoadMapProjectionSettings(std::wstring_view prefix,
                                                const MapProjectionSettings& current);
void SaveMapProjectionSettings(std::wstring_view prefix, const MapProjectionSettings& block);
