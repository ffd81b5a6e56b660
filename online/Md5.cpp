/*
 * Computes MD5 over data that arrives in pieces. Update gathers bytes into blocks of 64 and passes
 * each full block to Transform, which folds it into the four state words; fewer than 64 bytes wait
 * in the buffer. GetDigest pads and finishes a copy, so the running state is untouched, and
 * GetHexDigest only spells out its result. The total length does double duty: modulo 64 it tells
 * how much of the buffer is filled, and in bits it ends the padding.
 */
#include "online/Md5.h"

#include <algorithm>
#include <cstring>

namespace {

// The sine-derived constants of RFC 1321, section 3.4.
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// `n` must be 1 to 31, since a shift by 32 is undefined; the steps use 4 to 23.
// RotateLeft(0x80000001, 4) is 0x10 | 0x8 = 0x18.
constexpr uint32_t RotateLeft(uint32_t x, uint32_t n)
{
    return (x << n) | (x >> (32 - n));
}

// The four rounds' functions.
constexpr uint32_t F(uint32_t x, uint32_t y, uint32_t z)
{
    // Bitwise choice: y where x has a 1, z where it has a 0.
    return (x & y) | (~x & z);
}
constexpr uint32_t G(uint32_t x, uint32_t y, uint32_t z)
{
    // The same choice with z as the selector: x where z has a 1, else y.
    return (x & z) | (y & ~z);
}
constexpr uint32_t H(uint32_t x, uint32_t y, uint32_t z)
{
    return x ^ y ^ z;
}
constexpr uint32_t I(uint32_t x, uint32_t y, uint32_t z)
{
    return y ^ (x | ~z);
}

// The result replaces the register passed as `a`. The sums are meant to wrap modulo 2^32, which
// unsigned arithmetic guarantees.
template <uint32_t kRotation>
constexpr uint32_t Step(uint32_t a, uint32_t b, uint32_t f, uint32_t word, uint32_t sine)
{
    return b + RotateLeft(a + f + word + sine, kRotation);
}

} // namespace

Md5::Md5() : m_state{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476} {}

// Reads exactly 64 bytes at `block` and changes m_state only; counting and buffering are left to
// Update.
void Md5::Transform(const uint8_t* block)
{
    uint32_t m[16];
    // Words are little-endian: bytes 01 02 03 04 give 0x04030201. Building them from single bytes
    // works on any host byte order and lets `block` be unaligned.
    for (int i = 0; i < 16; ++i)
        m[i] = uint32_t{block[i * 4]} | uint32_t{block[i * 4 + 1]} << 8 | uint32_t{block[i * 4 + 2]} << 16 |
               uint32_t{block[i * 4 + 3]} << 24;
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    // The 64 steps written out, as RFC 1321 lists them: constant shifts and word indices
    // let the compiler keep everything in registers.
    a = Step<7>(a, b, F(b, c, d), m[0], kSine[0]);
    // The registers change roles from step to step (a, d, c, b), and each step uses the value just
    // computed, so the lines cannot be reordered.
    d = Step<12>(d, a, F(a, b, c), m[1], kSine[1]);
    c = Step<17>(c, d, F(d, a, b), m[2], kSine[2]);
    b = Step<22>(b, c, F(c, d, a), m[3], kSine[3]);
    a = Step<7>(a, b, F(b, c, d), m[4], kSine[4]);
    d = Step<12>(d, a, F(a, b, c), m[5], kSine[5]);
    c = Step<17>(c, d, F(d, a, b), m[6], kSine[6]);
    b = Step<22>(b, c, F(c, d, a), m[7], kSine[7]);
    a = Step<7>(a, b, F(b, c, d), m[8], kSine[8]);
    d = Step<12>(d, a, F(a, b, c), m[9], kSine[9]);
    c = Step<17>(c, d, F(d, a, b), m[10], kSine[10]);
    b = Step<22>(b, c, F(c, d, a), m[11], kSine[11]);
    a = Step<7>(a, b, F(b, c, d), m[12], kSine[12]);
    d = Step<12>(d, a, F(a, b, c), m[13], kSine[13]);
    c = Step<17>(c, d, F(d, a, b), m[14], kSine[14]);
    b = Step<22>(b, c, F(c, d, a), m[15], kSine[15]);
    // Second round: step i takes word (5i + 1) mod 16, so step 17 takes 86 mod 16 = 6.
    a = Step<5>(a, b, G(b, c, d), m[1], kSine[16]);
    d = Step<9>(d, a, G(a, b, c), m[6], kSine[17]);
    c = Step<14>(c, d, G(d, a, b), m[11], kSine[18]);
    b = Step<20>(b, c, G(c, d, a), m[0], kSine[19]);
    a = Step<5>(a, b, G(b, c, d), m[5], kSine[20]);
    d = Step<9>(d, a, G(a, b, c), m[10], kSine[21]);
    c = Step<14>(c, d, G(d, a, b), m[15], kSine[22]);
    b = Step<20>(b, c, G(c, d, a), m[4], kSine[23]);
    a = Step<5>(a, b, G(b, c, d), m[9], kSine[24]);
    d = Step<9>(d, a, G(a, b, c), m[14], kSine[25]);
    c = Step<14>(c, d, G(d, a, b), m[3], kSine[26]);
    b = Step<20>(b, c, G(c, d, a), m[8], kSine[27]);
    a = Step<5>(a, b, G(b, c, d), m[13], kSine[28]);
    d = Step<9>(d, a, G(a, b, c), m[2], kSine[29]);
    c = Step<14>(c, d, G(d, a, b), m[7], kSine[30]);
    b = Step<20>(b, c, G(c, d, a), m[12], kSine[31]);
    // Third round: word (3i + 5) mod 16, so step 33 takes 104 mod 16 = 8.
    a = Step<4>(a, b, H(b, c, d), m[5], kSine[32]);
    d = Step<11>(d, a, H(a, b, c), m[8], kSine[33]);
    c = Step<16>(c, d, H(d, a, b), m[11], kSine[34]);
    b = Step<23>(b, c, H(c, d, a), m[14], kSine[35]);
    a = Step<4>(a, b, H(b, c, d), m[1], kSine[36]);
    d = Step<11>(d, a, H(a, b, c), m[4], kSine[37]);
    c = Step<16>(c, d, H(d, a, b), m[7], kSine[38]);
    b = Step<23>(b, c, H(c, d, a), m[10], kSine[39]);
    a = Step<4>(a, b, H(b, c, d), m[13], kSine[40]);
    d = Step<11>(d, a, H(a, b, c), m[0], kSine[41]);
    c = Step<16>(c, d, H(d, a, b), m[3], kSine[42]);
    b = Step<23>(b, c, H(c, d, a), m[6], kSine[43]);
    a = Step<4>(a, b, H(b, c, d), m[9], kSine[44]);
    d = Step<11>(d, a, H(a, b, c), m[12], kSine[45]);
    c = Step<16>(c, d, H(d, a, b), m[15], kSine[46]);
    b = Step<23>(b, c, H(c, d, a), m[2], kSine[47]);
    // Fourth round: word 7i mod 16, so step 49 takes 343 mod 16 = 7.
    a = Step<6>(a, b, I(b, c, d), m[0], kSine[48]);
    d = Step<10>(d, a, I(a, b, c), m[7], kSine[49]);
    c = Step<15>(c, d, I(d, a, b), m[14], kSine[50]);
    b = Step<21>(b, c, I(c, d, a), m[5], kSine[51]);
    a = Step<6>(a, b, I(b, c, d), m[12], kSine[52]);
    d = Step<10>(d, a, I(a, b, c), m[3], kSine[53]);
    c = Step<15>(c, d, I(d, a, b), m[10], kSine[54]);
    b = Step<21>(b, c, I(c, d, a), m[1], kSine[55]);
    a = Step<6>(a, b, I(b, c, d), m[8], kSine[56]);
    d = Step<10>(d, a, I(a, b, c), m[15], kSine[57]);
    c = Step<15>(c, d, I(d, a, b), m[6], kSine[58]);
    b = Step<21>(b, c, I(c, d, a), m[13], kSine[59]);
    a = Step<6>(a, b, I(b, c, d), m[4], kSine[60]);
    d = Step<10>(d, a, I(a, b, c), m[11], kSine[61]);
    c = Step<15>(c, d, I(d, a, b), m[2], kSine[62]);
    b = Step<21>(b, c, I(c, d, a), m[9], kSine[63]);
    // Adding to the old state, not replacing it, chains this block to all earlier ones.
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

void Md5::Update(const void* data, size_t size)
{
    m_fed = true;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Must be read before m_length grows: after 70 bytes, 6 are waiting in the buffer.
    size_t used = static_cast<size_t>(m_length % 64);
    m_length += size;
    if (used != 0) {
        // Tops up the waiting block first. With 60 bytes waiting and 10 new ones, 4 complete the
        // block and 6 remain for the code below.
        const size_t take = std::min(size, 64 - used);
        std::memcpy(m_buffer.data() + used, bytes, take);
        bytes += take;
        size -= take;
        used += take;
        // The piece is used up and the block still unfinished; going on would hash it too early.
        if (used < 64)
            return;
        Transform(m_buffer.data());
    }
    // Whole blocks are hashed straight from the caller's memory, without passing through the
    // buffer.
    for (; size >= 64; bytes += 64, size -= 64)
        Transform(bytes);
    // Nothing is waiting at this point, so the rest goes to the start of the buffer.
    if (size != 0)
        std::memcpy(m_buffer.data(), bytes, size);
}

Md5::Digest Md5::GetDigest() const
{
    Digest digest{};
    if (!m_fed)
        return digest;
    // Padding on a copy, so that feeding may go on afterwards.
    Md5 copy = *this;
    // The message length without the padding; the updates below count only in the copy.
    const uint64_t bits = m_length * 8;
    static const uint8_t kPad[64] = {0x80};
    const size_t used = static_cast<size_t>(m_length % 64);
    // Pads to 56 modulo 64, leaving room for the 8 length bytes. At least the 0x80 byte is needed:
    // 55 waiting bytes take 1, but 56 take 64 and spill into another block. The amount is thus 1
    // to 64 and never runs past kPad.
    copy.Update(kPad, used < 56 ? 56 - used : 120 - used);
    uint8_t length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = static_cast<uint8_t>(bits >> (8 * i));
    // These 8 bytes complete the last block, so Update transforms it and leaves the final state in
    // the copy.
    copy.Update(length, 8);
    // State words go out low byte first, as the message words came in: 0x67452301 becomes 01 23 45
    // 67.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            digest[i * 4 + j] = static_cast<uint8_t>(copy.m_state[i] >> (8 * j));
    return digest;
}

std::string Md5::GetHexDigest() const
{
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    // High half first, so that the byte 0x0a gives "0a" and each byte takes two digits.
    for (uint8_t b : GetDigest()) {
        text += kHex[b >> 4];
        text += kHex[b & 15];
    }
    return text;
}
