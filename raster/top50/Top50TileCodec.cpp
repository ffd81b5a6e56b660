#include "raster/top50/Top50TileCodec.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "model/binary/BitReader.h"
#include "model/binary/BitWriter.h"

namespace {

constexpr unsigned kMaxSymbols = 255;
constexpr unsigned kMaxRun = 255;
constexpr unsigned kDictionarySize = 4096;
constexpr unsigned kFirstWidth = 9;
constexpr unsigned kMaxWidth = 12;
// A power of two, about twice the 3840 entries a tile can add, so that a probe rarely
// takes more than two slots.
constexpr unsigned kHashBits = 13;
constexpr unsigned kHashSize = 1u << kHashBits;

struct RunSymbol {
    std::uint8_t byte = 0;
    std::uint8_t length = 0;
};

// Bits in which a run length is sent when it differs from the one before.
unsigned LengthWidth(unsigned length)
{
    if (length == 0)
        return 2;
    unsigned digits = 0;
    for (unsigned v = length; v; v >>= 1)
        ++digits;
    return std::min(8u, digits + 1);
}

// The n bytes (sizeof(Word) <= n <= 2 sizeof(Word)) as two words that may overlap.
template <typename Word> void CopyHeadAndTail(std::uint8_t* to, const std::uint8_t* from, std::uint32_t n)
{
    Word head, tail;
    std::memcpy(&head, from, sizeof head);
    std::memcpy(&tail, from + n - sizeof tail, sizeof tail);
    std::memcpy(to, &head, sizeof head);
    std::memcpy(to + n - sizeof tail, &tail, sizeof tail);
}

// Copies n bytes from earlier output, exactly (no byte past n is touched): the strings of
// map tiles are mostly a few bytes long, shorter than a call of memcpy is worth.
inline void CopyEarlier(std::uint8_t* to, const std::uint8_t* from, std::uint32_t n)
{
    if (n > 16) {
        std::memcpy(to, from, n);
    } else if (n >= 8) {
        CopyHeadAndTail<std::uint64_t>(to, from, n);
    } else if (n >= 4) {
        CopyHeadAndTail<std::uint32_t>(to, from, n);
    } else {
        for (std::uint32_t i = 0; i < n; ++i)
            to[i] = from[i];
    }
}

} // namespace

struct Top50TileCodec::EncodeState {
    // [length][byte]: 0 not seen, 1 seen, 256 + j run symbol j.
    std::array<std::array<std::uint16_t, 256>, kMaxRun + 1> runs{};
    std::vector<std::uint16_t> marked; // length << 8 | byte of each seen run
    struct Slot {
        std::uint16_t prefix;
        std::uint16_t symbol;
        std::uint16_t code; // 0: empty
    };
    std::array<Slot, kHashSize> hash{};

    // The slot of (prefix, symbol): the pair's own, or the empty one where it belongs.
    // Multiplicative hashing of all 21 bits of the pair: tiles of noise, whose pairs
    // differ in every bit, spread as evenly as map tiles.
    Slot& Find(unsigned prefix, unsigned symbol)
    {
        const std::uint32_t key = prefix << 9 | symbol; // codes < 4096, symbols < 512
        unsigned h = (key * 2654435761u) >> (32 - kHashBits);
        while (hash[h].code != 0 && (hash[h].prefix != prefix || hash[h].symbol != symbol))
            h = (h + 1) & (kHashSize - 1);
        return hash[h];
    }
};

struct Top50TileCodec::DecodeState {
    std::array<RunSymbol, kMaxSymbols> symbols{};
    // Per code: the code it extends, its last and first symbol, and its expanded length.
    std::array<std::uint16_t, kDictionarySize> prefix{};
    std::array<std::uint16_t, kDictionarySize> last{};
    std::array<std::uint16_t, kDictionarySize> first{};
    std::array<std::uint32_t, kDictionarySize> length{};
    // Per code above the roots: where its string was first written out.
    std::array<std::uint32_t, kDictionarySize> start{};
    std::array<std::uint16_t, kDictionarySize> stack{};
    unsigned roots = 256;

    // Writes the string of `code` at `at`. Every code's string is an earlier code's string
    // and one symbol more, so while all of it fits it stands in the output already and is
    // copied from there; only the code that crosses the capacity walks its chain.
    void Write(std::uint8_t* out, std::uint32_t capacity, unsigned code, std::uint64_t at)
    {
        const std::uint32_t n = length[code];
        if (at + n > capacity)
            WriteCut(out, capacity, code, at);
        else if (code >= roots)
            CopyEarlier(out + at, out + start[code], n);
        else if (code < 256)
            out[at] = static_cast<std::uint8_t>(code);
        else
            std::memset(out + at, symbols[code - 256].byte, n);
    }

    // As Write, the part below the capacity.
    void WriteCut(std::uint8_t* out, std::uint32_t capacity, unsigned code, std::uint64_t at)
    {
        std::size_t depth = 0;
        while (code >= roots) {
            stack[depth++] = last[code];
            code = prefix[code];
        }
        for (;;) {
            if (at >= capacity)
                return;
            const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(length[code], capacity - at));
            if (code < 256)
                out[at] = static_cast<std::uint8_t>(code);
            else
                std::memset(out + at, symbols[code - 256].byte, n);
            at += n;
            if (depth == 0)
                return;
            code = stack[--depth];
        }
    }
};

Top50TileCodec::Top50TileCodec() = default;
Top50TileCodec::~Top50TileCodec() = default;
Top50TileCodec::Top50TileCodec(Top50TileCodec&&) noexcept = default;
Top50TileCodec& Top50TileCodec::operator=(Top50TileCodec&&) noexcept = default;

std::uint32_t Top50TileCodec::Encode(std::uint8_t* out, std::uint32_t capacity, const std::uint8_t* tile,
                                     std::uint32_t length, bool giveUp)
{
    if (!tile || length == 0)
        return 0;
    if (!m_encode)
        m_encode = std::make_unique<EncodeState>();
    EncodeState& s = *m_encode;
    for (std::uint16_t m : s.marked)
        s.runs[m >> 8][m & 0xFF] = 0;
    s.marked.clear();
    s.hash.fill({});

    // Run census; a run reaching 256 bytes is cut after 255 and counted anew.
    for (std::uint32_t i = 0; i < length;) {
        const std::uint8_t b = tile[i];
        std::uint32_t j = i + 1;
        while (j < length && tile[j] == b && j - i < kMaxRun)
            ++j;
        const std::uint32_t run = j - i;
        if (run >= 2 && s.runs[run][b] == 0) {
            s.runs[run][b] = 1;
            s.marked.push_back(static_cast<std::uint16_t>(run << 8 | b));
        }
        i = j;
    }

    // Symbols go to the longest runs first, the lowest byte first within a length.
    std::sort(s.marked.begin(), s.marked.end(), [](std::uint16_t a, std::uint16_t b) {
        return (a >> 8) != (b >> 8) ? (a >> 8) > (b >> 8) : (a & 0xFF) < (b & 0xFF);
    });
    const unsigned count = static_cast<unsigned>(std::min<std::size_t>(s.marked.size(), kMaxSymbols));

    BitWriter w;
    w.Init(out, capacity);
    w.WriteBits(count, 8);
    unsigned previous = 0;
    for (unsigned j = 0; j < count; ++j) {
        const unsigned len = s.marked[j] >> 8;
        const unsigned byte = s.marked[j] & 0xFF;
        s.runs[len][byte] = static_cast<std::uint16_t>(256 + j);
        w.WriteBits(byte, 8);
        if (j == 0 || len >= 128) {
            w.WriteBits(len, 8);
        } else if (len > 2) {
            if (len == previous)
                w.WriteBits(1, 1);
            else
                w.WriteBits(len, LengthWidth(previous));
        } else if (previous > 2) {
            w.WriteBits(len, LengthWidth(previous));
            w.AlignToByte();
        }
        previous = len;
    }
    w.AlignToByte();

    unsigned next = 256 + count;
    unsigned width = kFirstWidth;
    int pending = -1;
    std::uint32_t runEnd = 0;
    for (std::uint32_t i = 0; i < length;) {
        const std::uint8_t b = tile[i];
        if (i >= runEnd) {
            runEnd = i + 1;
            while (runEnd < length && tile[runEnd] == b)
                ++runEnd;
        }
        const unsigned run = std::min<std::uint32_t>(runEnd - i, kMaxRun);
        unsigned symbol = b;
        // Symbol 0 (code 256) stays unused: only codes above 256 replace a run.
        if (run >= 2 && s.runs[run][b] > 256) {
            symbol = s.runs[run][b];
            i += run;
        } else {
            ++i;
        }
        if (pending < 0) {
            pending = static_cast<int>(symbol);
            continue;
        }
        EncodeState::Slot& slot = s.Find(static_cast<unsigned>(pending), symbol);
        if (slot.code != 0) {
            pending = slot.code;
            continue;
        }
        w.WriteBits(static_cast<std::uint32_t>(pending), width);
        if (giveUp && w.BytesUsed() > capacity)
            return capacity + 1;
        if (next < kDictionarySize) {
            slot = {static_cast<std::uint16_t>(pending), static_cast<std::uint16_t>(symbol),
                    static_cast<std::uint16_t>(next)};
            if (width < kMaxWidth && next >= (1u << width)) {
                w.AlignToByte();
                ++width;
            }
            ++next;
        }
        pending = static_cast<int>(symbol);
    }
    w.WriteBits(static_cast<std::uint32_t>(pending), width);
    return static_cast<std::uint32_t>(std::min<std::size_t>(w.BytesUsed(), UINT32_MAX));
}

std::uint32_t Top50TileCodec::Decode(std::uint8_t* out, std::uint32_t capacity, const std::uint8_t* stored,
                                     std::uint32_t length)
{
    if (!stored || length == 0)
        return 0;
    if (!m_decode)
        m_decode = std::make_unique<DecodeState>();
    DecodeState& s = *m_decode;
    if (!out)
        capacity = 0;

    BitReader r;
    r.Init(stored, length);
    std::uint8_t count = 0;
    if (!r.ReadByteBits(count, 8))
        return 0;
    unsigned width = 8;
    for (unsigned j = 0; j < count; ++j) {
        RunSymbol& sym = s.symbols[j];
        if (!r.ReadByteBits(sym.byte, 8))
            return 0;
        if (j == 0) {
            if (!r.ReadByteBits(sym.length, 8))
                return 0;
            width = LengthWidth(sym.length);
            continue;
        }
        const unsigned p = s.symbols[j - 1].length;
        const unsigned q = s.symbols[j - 1].byte;
        if (p <= 2) {
            sym.length = static_cast<std::uint8_t>(p);
            width = LengthWidth(p);
            continue;
        }
        if (r.BitsLeft() == 0)
            return 0;
        if (p <= 127 && r.PeekBit() == 1 && sym.byte != q) {
            r.ReadBit();
            sym.length = static_cast<std::uint8_t>(p);
            width = LengthWidth(p);
            continue;
        }
        std::uint32_t v = 0;
        unsigned w = width;
        if (!r.ReadBits(v, w))
            return 0;
        while (v > p || (v == p && sym.byte == q)) {
            r.Rewind(w);
            --w;
            if (!r.ReadBits(v, w))
                return 0;
        }
        sym.length = static_cast<std::uint8_t>(v);
        if (v == 2)
            r.SkipToByteBoundary();
        else
            width = LengthWidth(v);
    }
    r.SkipToByteBoundary();
    if (r.BitsLeft() == 0)
        return 0;

    const unsigned roots = 256 + count;
    for (unsigned c = 0; c < roots; ++c) {
        s.first[c] = static_cast<std::uint16_t>(c);
        s.length[c] = 1;
    }
    for (unsigned j = 0; j < count; ++j) {
        // A run of nothing would let short input describe long work.
        if (s.symbols[j].length == 0)
            return 0;
        s.length[256 + j] = s.symbols[j].length;
    }

    s.roots = roots;
    std::uint64_t total = 0; // bytes the codes describe; all written while within capacity
    unsigned next = roots;
    unsigned k = kFirstWidth;
    std::uint32_t code = 0;
    if (!r.ReadBits(code, k) || code >= next)
        return 0;
    s.Write(out, capacity, code, 0);
    total = s.length[code];
    unsigned previous = code;
    std::uint64_t previousStart = 0;
    while (r.BitsLeft() >= k) {
        r.ReadBits(code, k);
        const std::uint64_t codeStart = total;
        unsigned firstSymbol = 0;
        if (code < next) {
            s.Write(out, capacity, code, total);
            firstSymbol = s.first[code];
            total += s.length[code];
        } else if (code == next) {
            // The previous string and its own first symbol.
            firstSymbol = s.first[previous];
            s.Write(out, capacity, previous, total);
            total += s.length[previous];
            s.Write(out, capacity, firstSymbol, total);
            total += s.length[firstSymbol];
        } else {
            break;
        }
        if (next < kDictionarySize) {
            s.prefix[next] = static_cast<std::uint16_t>(previous);
            s.last[next] = static_cast<std::uint16_t>(firstSymbol);
            s.first[next] = s.first[previous];
            s.length[next] = s.length[previous] + s.length[firstSymbol];
            // Read only while everything fits, when the start is below the capacity.
            s.start[next] = static_cast<std::uint32_t>(previousStart);
            ++next;
        }
        if (k < kMaxWidth && next >= (1u << k)) {
            r.SkipToByteBoundary();
            ++k;
        }
        previous = code;
        previousStart = codeStart;
    }
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(total, UINT32_MAX));
}
