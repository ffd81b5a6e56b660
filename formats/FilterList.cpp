/*
 * Builds the ordered list of filters and picks one from it by probing a file. The two
 * CreateFilterList overloads differ only in the arguments they give the FIT filter; MakeFilters
 * fixes the order that FindImportFilter walks.
 */
#include "formats/FilterList.h"

#include "formats/FilterFIT.h"
#include "formats/FilterGPX.h"
#include "formats/FilterJPG.h"
#include "formats/FilterNmea.h"
#include "formats/FilterTCX.h"
#include "formats/FilterTop50Ovl2.h"
#include "formats/FilterTop50Ovl34.h"
#include "formats/FilterTop50OvlAscii.h"
#include "model/settings/Settings.h"

namespace {

// Takes the FIT filter ready-made, since its constructor arguments vary by caller; ownership moves
// into the list.
FilterList MakeFilters(const DeviceTraits* traits, std::unique_ptr<FilterFIT> fit)
{
    // The order matters: probes that accept more (any image) come after stricter ones.
    FilterList filters;
    filters.push_back(std::make_unique<FilterGPX>(traits));
    filters.push_back(std::make_unique<FilterTop50OvlAscii>(traits));
    filters.push_back(std::make_unique<FilterTop50Ovl2>(traits));
    filters.push_back(std::make_unique<FilterTop50Ovl34>(traits, 3));
    filters.push_back(std::make_unique<FilterTop50Ovl34>(traits, 4));
    // This probe goes by content, not extension: one parsed sentence is enough to claim a file
    // that the five entries above declined.
    filters.push_back(std::make_unique<FilterNmea>(traits));
    filters.push_back(std::make_unique<FilterTCX>(traits));
    filters.push_back(std::move(fit));
    filters.push_back(std::make_unique<FilterJPG>(traits));
    return filters;
}

} // namespace

FilterList CreateFilterList(const DeviceTraits* traits)
{
    return MakeFilters(traits, std::make_unique<FilterFIT>(traits));
}

FilterList CreateFilterList(const DeviceTraits* traits, const Settings& settings)
{
    return MakeFilters(traits, std::make_unique<FilterFIT>(traits, settings.m_FitImportLapToWaypoint,
                                                           settings.m_FitImportCptToWaypoint,
                                                           settings.m_FitImportIndoorSupport));
}

// The list keeps ownership, so the result must not be deleted or outlive it.
Filter* FindImportFilter(const FilterList& filters, const std::wstring& path)
{
    for (const auto& filter : filters) {
        // CanImport comes first, so a filter that cannot import is never probed.
        if (filter->CanImport() && filter->Probe(path))
            return filter.get();
    }
    return nullptr;
}
