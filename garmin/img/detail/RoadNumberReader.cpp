/*
 * Turns a bit stream of commands into one interval per numbered node. Init has to come first;
 * ReadAll then reads the two field widths and the starting number and loops over the commands,
 * leaving the numbered nodes to NumberNode. Running numbers, last differences, styles and widths
 * carry over from node to node, so each value depends on all bits before it and the first failed
 * read ends decoding. Intervals already appended stay in the output.
 */
#include "garmin/img/detail/RoadNumberReader.h"

namespace garmin::img::detail {
namespace {

constexpr uint32_t kStartBase = 5;
constexpr uint32_t kDifferenceBase = 2;

// Damaged streams can add up numbers past the range of int32; they wrap instead of
// overflowing.
int32_t Add(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

} // namespace

// A side's numbers are kept as the half-open range [first, last) while decoding: the
// last number comes one step inward, then both ends move onto the side's parity.
void ApplyNumberParity(RoadNumberSide& side)
{
    // Odd side 1 to 11: the last number steps to 10, then on to 9, giving 1 to 9. Counting down
    // from 11 to 1 it steps to 2, then 3. The direction is taken before the last number moves.
    int step = 1;
    if (side.first < side.last) {
        side.last = Add(side.last, -1);
    } else if (side.first > side.last) {
        side.last = Add(side.last, 1);
        step = -1;
    }
    // Any style other than even or odd has no parity to meet and gets just the inward step.
    const int wantOdd = side.style == RoadNumberSide::kEven ? 0 : side.style == RoadNumberSide::kOdd ? 1 : -1;
    if (wantOdd < 0)
        return;
    auto odd = [](int32_t v) { return (v & 1) != 0 ? 1 : 0; };
    if (odd(side.first) != wantOdd)
        side.first = Add(side.first, step);
    if (odd(side.last) != wantOdd)
        side.last = Add(side.last, -step);
}

void RoadNumberReader::Init(const uint8_t* data, uint32_t size, uint32_t nodeCount, bool evenLeft)
{
    *this = RoadNumberReader();
    m_bits.Init(data, data ? size : 0);
    m_nodeCount = nodeCount;
    m_style[kLeft] = evenLeft ? RoadNumberSide::kEven : RoadNumberSide::kOdd;
    m_style[kRight] = evenLeft ? RoadNumberSide::kOdd : RoadNumberSide::kEven;
}

bool RoadNumberReader::Bit(uint32_t& bit)
{
    return m_bits.ReadBits(bit, 1);
}

// Two flag bits, then four bits added to the base: a stored 3 makes 8 bits with the start base of
// 5. The output is written after all reads succeed, so a cut-off command leaves the old width.
bool RoadNumberReader::ReadWidth(Width& width, uint32_t base)
{
    uint32_t negative, isSigned, w;
    if (!Bit(negative) || !Bit(isSigned) || !m_bits.ReadBits(w, 4))
        return false;
    width = Width{negative != 0, isSigned != 0, w + base};
    return true;
}

// A signed value takes one bit more than the width, in two's complement. With 5 bits, six are
// read: 61 has bit 5 set and becomes 61 - 64 = -3, which the negative flag then turns into 3.
bool RoadNumberReader::ReadValue(const Width& width, int32_t& value)
{
    uint32_t raw;
    if (width.isSigned) {
        if (!m_bits.ReadBits(raw, width.bits + 1))
            return false;
        const uint32_t sign = 1u << width.bits; // bits <= 20, so no overflow
        value = (raw & sign) ? static_cast<int32_t>(raw) - static_cast<int32_t>(sign << 1)
                             : static_cast<int32_t>(raw);
    } else {
        if (!m_bits.ReadBits(raw, width.bits))
            return false;
        value = static_cast<int32_t>(raw);
    }
    if (width.negative)
        value = -value;
    return true;
}

void RoadNumberReader::RestoreWidths()
{
    if (!m_saved)
        return;
    m_start = m_savedStart;
    m_difference = m_savedDifference;
    m_saved = false;
}

// A side's range starts at its running number plus an optional start value and extends by its
// difference. Its end becomes the running number for the next node: from 1 with difference 10 the
// range is 1 to 11, stored as 1 to 9 on an odd side, and the next node continues from 11.
bool RoadNumberReader::NumberNode(std::vector<RoadNumberInterval>& out)
{
    const bool oneSided = m_style[kLeft] == RoadNumberSide::kNone || m_style[kRight] == RoadNumberSide::kNone;
    // One-sided nodes are decoded through the left slots whichever side is in use, so the right
    // side's running number is brought over first.
    if (m_style[kLeft] == RoadNumberSide::kNone)
        m_running[kLeft] = m_running[kRight];

    uint32_t sync = 0, shared = 0;
    if (!oneSided) {
        uint32_t bit;
        if (!Bit(sync))
            return false;
        // Both sides continue from one running number: a 1 bit copies left to right, a 0 bit right
        // to left. The right side then also takes over the left's start value below.
        if (sync) {
            if (!Bit(bit))
                return false;
            if (bit)
                m_running[kRight] = m_running[kLeft];
            else
                m_running[kLeft] = m_running[kRight];
        }
        if (!Bit(shared))
            return false;
    }

    // A side's two flags (no start value, keep the difference) come before its values, as
    // mkgmap writes them; where a side has no start value this is the order the flags and
    // values alternate in, so either reading gives the same numbers there.
    int32_t leftDelta = 0;
    uint32_t noLeftStart, keepLeftDifference;
    if (!Bit(noLeftStart) || !Bit(keepLeftDifference))
        return false;
    if (noLeftStart == 0 && !ReadValue(m_start, leftDelta))
        return false;
    const bool newLeftDifference = keepLeftDifference == 0;
    if (newLeftDifference && !ReadValue(m_difference, m_lastDifference[kLeft]))
        return false;
    RoadNumberSide left, right;
    left.first = Add(m_running[kLeft], leftDelta);
    left.last = Add(left.first, m_lastDifference[kLeft]);
    // Saved before the parity step, because the stream's differences count from the raw end and
    // not from the adjusted number.
    m_running[kLeft] = left.last;

    RoadNumberInterval interval;
    interval.node = m_node;
    if (oneSided) {
        // Both slots are kept equal, so a side that a later style command switches on continues
        // from here.
        m_running[kRight] = m_running[kLeft];
        m_lastDifference[kRight] = m_lastDifference[kLeft];
        const Side active = m_style[kLeft] != RoadNumberSide::kNone ? kLeft : kRight;
        left.style = m_style[active];
        // With neither side in use the node still yields an interval, holding -1 for both numbers.
        if (left.style != RoadNumberSide::kNone)
            ApplyNumberParity(left);
        else
            left.first = left.last = -1;
        (active == kLeft ? interval.left : interval.right) = left;
    } else {
        int32_t rightDelta = sync ? leftDelta : 0;
        int32_t rightDifference =
            shared && newLeftDifference ? m_lastDifference[kLeft] : m_lastDifference[kRight];
        // The defaults of 1 mean nothing to read. A flag is present in the stream only where sync
        // or shared has not already settled the value, so reading it regardless would shift every
        // later bit.
        uint32_t noRightStart = 1, keepRightDifference = 1;
        if ((!sync && !Bit(noRightStart)) || (!shared && !Bit(keepRightDifference)))
            return false;
        if (noRightStart == 0 && !ReadValue(m_start, rightDelta))
            return false;
        if (keepRightDifference == 0 && !ReadValue(m_difference, rightDifference))
            return false;
        m_lastDifference[kRight] = rightDifference;
        right.first = Add(m_running[kRight], rightDelta);
        right.last = Add(right.first, rightDifference);
        m_running[kRight] = right.last;
        left.style = m_style[kLeft];
        right.style = m_style[kRight];
        ApplyNumberParity(left);
        ApplyNumberParity(right);
        interval.left = left;
        interval.right = right;
    }
    out.push_back(interval);
    ++m_node;
    RestoreWidths();
    return true;
}

void RoadNumberReader::ReadAll(std::vector<RoadNumberInterval>& out)
{
    uint32_t bit, k = 0, first;
    if (!ReadWidth(m_start, kStartBase) || !ReadWidth(m_difference, kDifferenceBase) || !Bit(bit))
        return;
    // A 1 bit leaves k at 0 and the first number 5 bits wide; otherwise k widens it, so k = 3
    // gives 8 bits and numbers up to 255.
    if (bit == 0 && !m_bits.ReadBits(k, 4))
        return;
    if (!m_bits.ReadBits(first, k + 5))
        return;
    m_running[kLeft] = m_running[kRight] = static_cast<int32_t>(first);

    // Commands are told apart by their leading bits, in reading order: 1 numbers a node, 00 sets
    // both styles, 011 skips nodes and 010 changes one width.
    while (m_node < m_nodeCount && m_bits.BitsLeft() > 0) {
        if (!Bit(bit))
            return;
        if (bit) {
            if (!NumberNode(out))
                return;
            continue;
        }
        uint32_t second;
        if (!Bit(second))
            return;
        if (second == 0) {
            uint32_t left, right;
            if (!m_bits.ReadBits(left, 2) || !m_bits.ReadBits(right, 2))
                return;
            // The two-bit codes are stored unconverted, so the style constants must keep the
            // values used in the stream.
            m_style[kLeft] = static_cast<uint8_t>(left);
            m_style[kRight] = static_cast<uint8_t>(right);
            continue;
        }
        uint32_t third;
        if (!Bit(third))
            return;
        if (third) {
            uint32_t wide, skip;
            if (!Bit(wide) || !m_bits.ReadBits(skip, wide ? 10 : 5))
                return;
            // A stored 0 skips one node. Jumping beyond the node count simply ends the loop.
            m_node += skip + 1;
        } else {
            // Saved once per numbered node: a second width command before the same node would
            // otherwise save the already changed width, and RestoreWidths could not bring back the
            // lasting one.
            if (!m_saved) {
                m_savedStart = m_start;
                m_savedDifference = m_difference;
                m_saved = true;
            }
            uint32_t which;
            if (!Bit(which))
                return;
            if (!(which ? ReadWidth(m_difference, kDifferenceBase) : ReadWidth(m_start, kStartBase)))
                return;
        }
    }
}

} // namespace garmin::img::detail
