// One text row of a Top50 map's properties, as the raster map explorer copies them: every
// field followed by the separator, the row ended by "\n". Without a map, the header row.
#pragma once

#include <string>

class Top50Map;

bool Top50MapExplorerCsvRow(std::wstring& text, const std::wstring& separator, const Top50Map* map);
