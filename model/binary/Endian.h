// Numbers of 1 to 8 bytes in either byte order: loaded from, stored into and
// appended to byte buffers. These do not check bounds: callers check the range first, or
// read through ByteCursor and ByteReader, which do.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

namespace model::binary {

enum class ByteOrder { Little, Big };

// char, signed char, unsigned char (uint8_t) and std::byte buffers alike.
template <class T>
concept ByteLike = sizeof(T) == 1 && (std::is_integral_v<T> || std::is_enum_v<T>);

// The `width` (0..8) bytes at p, lowest first.
template <ByteLike Byte> constexpr uint64_t LoadLe(const Byte* p, size_t width)
{
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i)
        value |= static_cast<uint64_t>(static_cast<uint8_t>(p[i])) << (8 * i);
    return value;
}

// The `width` (0..8) bytes at p, highest first.
template <ByteLike Byte> constexpr uint64_t LoadBe(const Byte* p, size_t width)
{
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i)
        value = (value << 8) | static_cast<uint8_t>(p[i]);
    return value;
}

template <ByteLike Byte> constexpr uint64_t Load(const Byte* p, size_t width, ByteOrder order)
{
    return order == ByteOrder::Big ? LoadBe(p, width) : LoadLe(p, width);
}

// LoadLe for a width known only when running (a FIT field's element): the common widths of
// 1, 2 and 4 bytes take one load each instead of the byte loop.
template <ByteLike Byte> constexpr uint64_t LoadLeElement(const Byte* p, size_t width)
{
    switch (width) {
    case 1:
        return static_cast<uint8_t>(*p);
    case 2:
        return LoadLe(p, 2);
    case 4:
        return LoadLe(p, 4);
    default:
        return LoadLe(p, width);
    }
}

// A little-endian field of `width` bytes of which only the first four count: Garmin map
// records may be wider than the number they hold.
template <ByteLike Byte> constexpr uint32_t LoadLeUpTo32(const Byte* p, size_t width)
{
    return static_cast<uint32_t>(LoadLe(p, width < 4 ? width : 4));
}

// Copies `size` bytes of elements `elementSize` bytes wide (size a multiple of it), each
// element's bytes reversed: big-endian numbers become little-endian and back.
template <ByteLike Byte>
constexpr void ReverseElements(const Byte* in, size_t size, size_t elementSize, Byte* out)
{
    for (size_t at = 0; at < size; at += elementSize)
        for (size_t i = 0; i < elementSize; ++i)
            out[at + i] = in[at + elementSize - 1 - i];
}

// A number of a fixed width and order, called as a function: LoadU16Le(p).
template <class T, size_t Width, ByteOrder Order> struct FixedLoad {
    template <ByteLike Byte> constexpr T operator()(const Byte* p) const
    {
        return static_cast<T>(Load(p, Width, Order));
    }
};
inline constexpr FixedLoad<uint16_t, 2, ByteOrder::Little> LoadU16Le;
inline constexpr FixedLoad<uint32_t, 3, ByteOrder::Little> LoadU24Le;
inline constexpr FixedLoad<uint32_t, 4, ByteOrder::Little> LoadU32Le;
inline constexpr FixedLoad<uint16_t, 2, ByteOrder::Big> LoadU16Be;
inline constexpr FixedLoad<uint32_t, 4, ByteOrder::Big> LoadU32Be;

// The low 24 bits of v as a two's complement number.
constexpr int32_t SignExtend24(uint32_t v)
{
    return (v & 0x800000u) ? static_cast<int32_t>(v & 0xFFFFFFu) - 0x1000000
                           : static_cast<int32_t>(v & 0xFFFFFFu);
}

// Three bytes as a two's complement number (Garmin map coordinates).
template <ByteLike Byte> constexpr int32_t LoadI24Le(const Byte* p)
{
    return SignExtend24(LoadU24Le(p));
}

// An IEEE 754 double, lowest byte first.
template <ByteLike Byte> constexpr double LoadF64Le(const Byte* p)
{
    return std::bit_cast<double>(LoadLe(p, 8));
}

// Writes the low `width` (0..8) bytes of value at p.
template <ByteLike Byte> constexpr void StoreLe(Byte* p, uint64_t value, size_t width)
{
    for (size_t i = 0; i < width; ++i)
        p[i] = static_cast<Byte>(static_cast<uint8_t>(value >> (8 * i)));
}
template <ByteLike Byte> constexpr void StoreBe(Byte* p, uint64_t value, size_t width)
{
    for (size_t i = 0; i < width; ++i)
        p[i] = static_cast<Byte>(static_cast<uint8_t>(value >> (8 * (width - 1 - i))));
}

template <ByteLike Byte> constexpr void StoreF64Le(Byte* p, double value)
{
    StoreLe(p, std::bit_cast<uint64_t>(value), 8);
}

// Appends the low `width` (0..8) bytes of value.
inline void AppendLe(std::string& out, uint64_t value, size_t width)
{
    for (size_t i = 0; i < width; ++i)
        out.push_back(static_cast<char>(static_cast<uint8_t>(value >> (8 * i))));
}
inline void AppendBe(std::string& out, uint64_t value, size_t width)
{
    for (size_t i = 0; i < width; ++i)
        out.push_back(static_cast<char>(static_cast<uint8_t>(value >> (8 * (width - 1 - i)))));
}

} // namespace model::binary
