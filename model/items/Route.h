// A route: a point list with a name, a comment and a colour.
#pragma once

#include <cstdint>
#include <string>

#include "model/items/NoValue.h"
#include "model/items/Wpts.h"

class Route : public Wpts {
public:
    std::wstring m_name;
    std::wstring m_comment;
    uint32_t m_color = kDefaultColor; // 0x00BBGGRR, or kDefaultColor
};
