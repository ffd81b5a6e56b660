// Hand-made TYP images for the reader's tests: definitions by kind and type word, a draw
// order, and a header that points at them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lvtest {

using Bytes = std::vector<uint8_t>;

struct TypDef {
    uint16_t typeWord; // (type << 5) | subtype
    Bytes bytes;
};

struct TypContents {
    uint16_t codePage = 1252;
    std::vector<TypDef> points, lines, polygons;
    std::vector<std::pair<uint8_t, uint32_t>> drawOrder; // polygon type, subtype mask
    uint16_t recordSize = 4;                             // of the three indexes
    bool signature = true;
};

// The header (92 bytes), then per kind the definitions and the index, then the draw order.
Bytes BuildTyp(const TypContents& contents);

// Blocks of a definition.
Bytes Bgr(uint32_t rgb); // #RRGGBB as blue, green, red
// A label block of (language, text) entries in the code page's bytes.
Bytes TypLabel(const std::vector<std::pair<uint8_t, std::string>>& entries);
Bytes operator+(Bytes a, const Bytes& b);

} // namespace lvtest
