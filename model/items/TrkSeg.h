// One segment of a track: a point list with a name.
#pragma once

#include <string>

#include "model/items/Wpts.h"

class TrkSeg : public Wpts {
public:
    std::wstring m_name;
};
