// The tile codec of Top50 raster files: LZW with 9- to 12-bit codes, no clear or end
// code, whose alphabet is widened tile by tile by up to 255 run symbols, each one byte
// value repeated a fixed number of times. Bit streams are most significant bit first.
#pragma once

#include <cstdint>
#include <memory>

class Top50TileCodec {
public:
    Top50TileCodec();
    ~Top50TileCodec();
    Top50TileCodec(Top50TileCodec&&) noexcept;
    Top50TileCodec& operator=(Top50TileCodec&&) noexcept;

    // Compresses a tile. Returns every byte the code needs, also beyond the capacity
    // (bits past it are dropped), so a result above the capacity means the tile did not
    // fit; 0 for an empty tile. An output of capacity 0 only measures. With `giveUp`, stops
    // as soon as the code passes the capacity and returns capacity + 1: a writer that
    // stores such a tile raw spares the rest of its encoding (noise passes the raw size
    // two thirds of the way through).
    std::uint32_t Encode(std::uint8_t* out, std::uint32_t capacity, const std::uint8_t* tile,
                         std::uint32_t length, bool giveUp = false);

    // Expands a stored tile. Returns the full length its codes describe, of which at
    // most the capacity is written; 0 for empty input, a symbol table cut short or
    // holding a run of length 0, and a first code that is not yet defined. Works in
    // fixed buffers: no allocation after the first call.
    std::uint32_t Decode(std::uint8_t* out, std::uint32_t capacity, const std::uint8_t* stored,
                         std::uint32_t length);

private:
    struct EncodeState;
    struct DecodeState;
    std::unique_ptr<EncodeState> m_encode;
    std::unique_ptr<DecodeState> m_decode;
};
