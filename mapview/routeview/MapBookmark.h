// A remembered view of one map source: the source's kind text and its view state.
#pragma once

#include <string>

#include "core/services/IMapServer.h"

struct MapBookmark {
    std::wstring kind;
    MapViewState state;
};
