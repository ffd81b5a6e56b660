/*
 * Keeps one map projection in the profile section "Settings" as seven separate values whose keys
 * share the caller's prefix. Loading starts from a block the caller passes in and replaces the
 * values it finds stored, so a partly stored projection still gives a complete one. Loading and
 * saving must use the same names and value kinds, or a saved value is not found again.
 */
#include "model/settings/MapProjectionSettings.h"

#include "model/settings/Profile.h"

namespace {

constexpr wchar_t kSection[] = L"Settings";

// The prefix L"Main" and the name L"WorldProjParms" give "Main_WorldProjParms".
std::wstring Key(std::wstring_view prefix, const wchar_t* name)
{
    return std::wstring(prefix) + L'_' + name;
}

} // namespace

MapProjectionSettings LoadMapProjectionSettings(std::wstring_view prefix,
                                                const MapProjectionSettings& current)
{
    MapProjectionSettings b;
    b.m_Parms = ProfileGetString(kSection, Key(prefix, L"WorldProjParms"), current.m_Parms);
    b.m_LonMin = ProfileGetDouble(kSection, Key(prefix, L"WorldProjLonMin"), current.m_LonMin);
    b.m_LonMax = ProfileGetDouble(kSection, Key(prefix, L"WorldProjLonMax"), current.m_LonMax);
    b.m_LatMin = ProfileGetDouble(kSection, Key(prefix, L"WorldProjLatMin"), current.m_LatMin);
    b.m_LatMax = ProfileGetDouble(kSection, Key(prefix, L"WorldProjLatMax"), current.m_LatMax);
    b.m_Shorelines = ProfileGetInt(kSection, Key(prefix, L"WorldProjShorelines"), current.m_Shorelines) != 0;
    b.m_Graticule = ProfileGetInt(kSection, Key(prefix, L"WorldProjGraticule"), current.m_Graticule) != 0;
    return b;
}

void SaveMapProjectionSettings(std::wstring_view prefix, const MapProjectionSettings& block)
{
    ProfileWriteString(kSection, Key(prefix, L"WorldProjParms"), block.m_Parms);
    // The four limits go through "%lf" text, so 12.3456789 is read back as 12.345679.
    ProfileWriteDouble(kSection, Key(prefix, L"WorldProjLonMin"), block.m_LonMin);
    ProfileWriteDouble(kSection, Key(prefix, L"WorldProjLonMax"), block.m_LonMax);
    ProfileWriteDouble(kSection, Key(prefix, L"WorldProjLatMin"), block.m_LatMin);
    ProfileWriteDouble(kSection, Key(prefix, L"WorldProjLatMax"), block.m_LatMax);
    ProfileWriteInt(kSection, Key(prefix, L"WorldProjShorelines"), block.m_Shorelines);
    ProfileWriteInt(kSection, Key(prefix, L"WorldProjGraticule"), block.m_Graticule);
}
