// The toolbars' button images: one PNG strip per toolbar, named by the toolbar's id, drawn
// by scripts/gen-toolbar-strips. Each strip holds a 24 x 32 image per button (separators
// take none), in the toolbar's button order, 32 bits with alpha.
#pragma once

#include <string_view>

// False when the program holds no strip for that toolbar.
bool FindToolbarStrip(int id, std::string_view& data);
