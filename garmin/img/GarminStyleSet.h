// What the map set needs of its styles, which live in the rendering library: loading the
// styles of a TYP image, going back to the built-in ones, and the style name of a type
// for the object search.
#pragma once

#include <cstdint>
#include <string>

#include "garmin/img/GarminFindHelper.h"

class GarminStyleSet {
public:
    virtual ~GarminStyleSet() = default;

    // Styles of a TYP image (a .typ file or a TYP sub-file) over the built-in ones; false
    // when the image is rejected. The bytes need to live only during the call.
    virtual bool LoadTyp(const uint8_t* data, uint32_t size) = 0;
    virtual void ResetToDefaults() = 0;
    // The name of the style of a type, or null when the type has no style.
    virtual const std::wstring* GetStyleName(GarminHitKind kind, uint32_t type) const = 0;
};

// The map set's drawing, attached by the rendering library: started once a map set has
// something to draw, stopped before the map set frees anything.
class GarminMapRenderer {
public:
    virtual ~GarminMapRenderer() = default;

    // False when the renderer cannot start; the map set then does not open.
    virtual bool Start() = 0;
    // Ends all drawing and waits for it; resets the renderer's state.
    virtual void Stop() = 0;
};
