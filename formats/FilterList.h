// The filter list: one filter of every format that opens files, in the order in which
// they are asked whether they recognise a file. The first that does reads it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "formats/Filter.h"

class Settings;

using FilterList = std::vector<std::unique_ptr<Filter>>;

// Every filter gets the same device traits (null: the standard ones).
FilterList CreateFilterList(const DeviceTraits* traits);
// The same, with the import options that the settings give the FIT filter.
FilterList CreateFilterList(const DeviceTraits* traits, const Settings& settings);

// The first filter of the list whose probe accepts the file; null when none does.
Filter* FindImportFilter(const FilterList& filters, const std::wstring& path);
