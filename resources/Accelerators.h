// The program's built-in accelerator tables, by resource id.
#pragma once

#include <span>

#include "platform/Accel.h"

// The main window's table: the default keyboard shortcuts.
constexpr int kMainAcceleratorTable = 128;

// False when there is no table of that id.
bool FindAcceleratorTable(int id, std::span<const ACCEL>& table);
