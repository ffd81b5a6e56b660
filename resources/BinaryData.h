// The program's built-in "BinaryData" resources, by id.
#pragma once

#include <string_view>

// The built-in mouse-gesture set.
constexpr int kDefaultGestureSet = 162;

// False when the program holds no resource of that id.
bool FindBinaryData(int id, std::string_view& data);
