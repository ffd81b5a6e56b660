/*
 * Builds a TYP image in memory from raw definition bytes. BuildTyp reserves a zeroed header,
 * appends the data and index of each kind and then the draw order, and writes the offsets and
 * lengths back into the header as they become known. The small helpers compose the definition
 * bytes beforehand; their content is not checked.
 */
#include "garmin/render/TypBuilder.h"

#include <cstring>

namespace lvtest {
namespace {

// Writes the low bytes of the value, lowest first: 92 in two bytes is 5C 00. The target bytes must
// exist already, as nothing is resized here.
void Put(Bytes& out, size_t at, uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace

// Bytes is a plain std::vector, so argument lookup does not search this namespace; code outside it
// needs a using declaration for the operator.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Bgr(uint32_t rgb)
{
    return {static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb >> 16)};
}

Bytes TypLabel(const std::vector<std::pair<uint8_t, std::string>>& entries)
{
    Bytes body;
    for (const auto& [language, text] : entries) {
        body.push_back(language);
        body.insert(body.end(), text.begin(), text.end());
        body.push_back(0);
    }
    // The length prefix marks its own width. Up to 127 bytes it is one odd byte: language 0 with
    // "Fuel" takes 6 bytes, giving 13. A longer body gets two bytes, low one first, with bit 0
    // clear and bit 1 set: 128 gives 514.
    if (body.size() <= 127) {
        Bytes out{static_cast<uint8_t>(body.size() * 2 + 1)};
        return out + body;
    }
    const size_t head = body.size() * 4 + 2;
    Bytes out{static_cast<uint8_t>(head), static_cast<uint8_t>(head >> 8)};
    return out + body;
}

Bytes BuildTyp(const TypContents& c)
{
    Bytes out(92, 0);
    Put(out, 0, 92, 2);
    if (c.signature)
        std::memcpy(out.data() + 2, "GARMIN TYP", 10);
    Put(out, 0x15, c.codePage, 2);
    const std::vector<TypDef>* kinds[3] = {&c.points, &c.lines, &c.polygons};
    for (int kind = 0; kind < 3; ++kind) {
        const uint32_t dataOffset = static_cast<uint32_t>(out.size());
        std::vector<uint32_t> offsets;
        for (const TypDef& def : *kinds[kind]) {
            // Index offsets count from the start of this kind's data, so each is taken before its
            // bytes are appended.
            offsets.push_back(static_cast<uint32_t>(out.size()) - dataOffset);
            out.insert(out.end(), def.bytes.begin(), def.bytes.end());
        }
        const uint32_t dataLength = static_cast<uint32_t>(out.size()) - dataOffset;
        const uint32_t indexOffset = static_cast<uint32_t>(out.size());
        for (size_t i = 0; i < offsets.size(); ++i) {
            const size_t at = out.size();
            out.resize(at + c.recordSize);
            Put(out, at, (*kinds[kind])[i].typeWord, 2);
            // The offset gets what the record leaves after the type word, at most four bytes;
            // further bytes stay zero.
            Put(out, at + 2, offsets[i], c.recordSize - 2 > 4 ? 4 : c.recordSize - 2);
        }
        const uint32_t indexLength = static_cast<uint32_t>(out.size()) - indexOffset;
        // Data entries are 8 bytes apart and index entries 10; the third index entry ends at 0x51,
        // where the draw order's entry begins.
        Put(out, 0x17 + 8 * kind, dataOffset, 4);
        Put(out, 0x1B + 8 * kind, dataLength, 4);
        Put(out, 0x33 + 10 * kind, indexOffset, 4);
        Put(out, 0x37 + 10 * kind, c.recordSize, 2);
        Put(out, 0x39 + 10 * kind, indexLength, 4);
    }
    const uint32_t drawOrderOffset = static_cast<uint32_t>(out.size());
    for (const auto& [type, mask] : c.drawOrder) {
        const size_t at = out.size();
        out.resize(at + 5);
        out[at] = type;
        Put(out, at + 1, mask, 4);
    }
    Put(out, 0x51, drawOrderOffset, 4);
    Put(out, 0x55, 5, 2);
    Put(out, 0x57, static_cast<uint32_t>(out.size()) - drawOrderOffset, 4);
    return out;
}

} // namespace lvtest
