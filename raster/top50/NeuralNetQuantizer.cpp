/*
 * Learns a palette by pulling a row of neurons towards sampled pixels, then finds the nearest
 * entry for a colour. Learn starts the neurons as greys and, for each sample, lets Contest pick
 * one that AlterSingle and AlterNeighbours move, with a strength and radius that shrink over time.
 * Unbias then returns the values to 0..255, the reserved colours are appended, and BuildIndex
 * sorts everything by green for Map. Map answers only after a Learn that ran to its end, since
 * m_ready is set last.
 */
#include "raster/top50/NeuralNetQuantizer.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kNetBiasShift = 4;  // colour values are kept with 4 more bits
constexpr int kIntBiasShift = 16; // bias of fractions
constexpr int kIntBias = 1 << kIntBiasShift;
constexpr int kGammaShift = 10;
constexpr int kBetaShift = 10;
constexpr int kBeta = kIntBias >> kBetaShift;                      // 64
constexpr int kBetaGamma = kIntBias << (kGammaShift - kBetaShift); // 65536
constexpr int kRadiusBiasShift = 6;
constexpr int kRadiusBias = 1 << kRadiusBiasShift;
constexpr int kRadiusDecrement = 30;
constexpr int kAlphaBiasShift = 10;
constexpr int kInitAlpha = 1 << kAlphaBiasShift;
constexpr int kRadBias = 1 << 8;
constexpr int kAlphaRadBias = 1 << (kAlphaBiasShift + 8); // 262144
constexpr int kCycles = 100;
constexpr int kFirstPrime = 499;
constexpr int kMinSize = 16;
constexpr int kMaxSize = 256;

bool IsPrime(std::uint64_t n)
{
    if (n < 2)
        return false;
    for (std::uint64_t d = 2; d * d <= n; ++d) {
        if (n % d == 0)
            return false;
    }
    return true;
}

// The first prime from 499 up that does not divide the pixel count, so that the step
// visits every region of the image.
std::uint64_t Step(std::uint64_t pixels)
{
    // The search ends because a number has finitely many prime factors; 998 pixels (2 × 499) give
    // 503. A prime that doesn't divide the count shares no factor with it, so no pixel repeats
    // before all have been visited.
    for (std::uint64_t p = kFirstPrime;; ++p) {
        if (IsPrime(p) && pixels % p != 0)
            return p;
    }
}

// Element `i` of a table; the algorithm's indices are ints that stay in range when used.
template <class Table> auto& NetAt(Table& table, int i)
{
    return table[static_cast<std::size_t>(i)];
}

} // namespace

NeuralNetQuantizer::NeuralNetQuantizer(int size) : m_size(std::clamp(size, kMinSize, kMaxSize))
{
    m_network.resize(static_cast<std::size_t>(m_size));
    m_bias.resize(static_cast<std::size_t>(m_size));
    m_frequency.resize(static_cast<std::size_t>(m_size));
    // One weight per distance from the winner; the starting radius in Learn is this same size / 8
    // and only shrinks, so the table never needs to grow.
    m_weights.resize(static_cast<std::size_t>(std::max(m_size / 8, 1)));
}

int NeuralNetQuantizer::Contest(int blue, int green, int red)
{
    // The largest int, so the first neuron always replaces it.
    int bestDistance = ~(1 << 31), bestBiasDistance = bestDistance;
    int best = -1, bestBiased = -1;
    for (int i = 0; i < m_learnt; ++i) {
        const Neuron& n = NetAt(m_network, i);
        const int distance = std::abs(n.blue - blue) + std::abs(n.green - green) + std::abs(n.red - red);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
        // The bias has 16 fraction bits and the distance 4, so a shift by 12 brings them to one
        // scale.
        const int biased = distance - (NetAt(m_bias, i) >> (kIntBiasShift - kNetBiasShift));
        if (biased < bestBiasDistance) {
            bestBiasDistance = biased;
            bestBiased = i;
        }
        // Every neuron's frequency decays by 1/1024 and its bias grows by 1024 times the amount
        // lost: 2048 loses 2 and gains 2048 of bias. A frequency below 1024 shifts to 0 and leaves
        // both as they are.
        const int betaFrequency = NetAt(m_frequency, i) >> kBetaShift;
        NetAt(m_frequency, i) -= betaFrequency;
        NetAt(m_bias, i) += betaFrequency << kGammaShift;
    }
    // The truly nearest neuron pays for winning: 65536 less bias adds 16 to its next biased
    // distance, one full colour level. The neuron returned is the one nearest after bias, which
    // may be another, so that frequent winners give way.
    NetAt(m_frequency, best) += kBeta;
    NetAt(m_bias, best) -= kBetaGamma;
    return bestBiased;
}

void NeuralNetQuantizer::AlterSingle(int alpha, int i, int blue, int green, int red)
{
    Neuron& n = NetAt(m_network, i);
    // Moves by alpha / 1024 of the difference: with alpha 512, a value of 800 goes to 600 for a
    // target of 400. At the starting alpha of 1024 the neuron lands on the colour.
    n.blue -= alpha * (n.blue - blue) / kInitAlpha;
    n.green -= alpha * (n.green - green) / kInitAlpha;
    n.red -= alpha * (n.red - red) / kInitAlpha;
}

void NeuralNetQuantizer::AlterNeighbours(int rad, int i, int blue, int green, int red)
{
    // Both bounds are exclusive. Stopping at m_learnt keeps the pull away from the places of the
    // reserved colours.
    const int low = std::max(i - rad, -1);
    const int high = std::min(i + rad, m_learnt);
    int j = i + 1, k = i - 1, q = 1;
    while (j < high || k > low) {
        // The index is the distance from the winner, starting at 1 as AlterSingle has already
        // moved the winner itself. When one side reaches its bound, the other goes on with the
        // same count.
        const int a = NetAt(m_weights, q++);
        if (j < high) {
            Neuron& n = NetAt(m_network, j++);
            // The weight is at most 2^18 and the difference below 2^12, so the product fits an
            // int.
            n.blue -= a * (n.blue - blue) / kAlphaRadBias;
            n.green -= a * (n.green - green) / kAlphaRadBias;
            n.red -= a * (n.red - red) / kAlphaRadBias;
        }
        if (k > low) {
            Neuron& n = NetAt(m_network, k--);
            n.blue -= a * (n.blue - blue) / kAlphaRadBias;
            n.green -= a * (n.green - green) / kAlphaRadBias;
            n.red -= a * (n.red - red) / kAlphaRadBias;
        }
    }
}

std::uint64_t NeuralNetQuantizer::LearningFactor(int samplingFactor, std::uint64_t pixels)
{
    // The comparison is strict: for 1000 pixels a factor of 9 is kept and gives 111 samples, while
    // 10 becomes 1. The result is at least 1, so Learn can divide by it.
    return samplingFactor > 0 && static_cast<std::uint64_t>(samplingFactor) < pixels / 100
               ? static_cast<std::uint64_t>(samplingFactor)
               : 1;
}

bool NeuralNetQuantizer::Learn(IImage& image, int reservedCount, const std::uint8_t (*reserved)[3],
                               int samplingFactor)
{
    // Cleared first, so that Map answers -1 after a failed run instead of using a half-trained
    // network.
    m_ready = false;
    if (!reserved || reservedCount < 0)
        reservedCount = 0;
    // Leaves at least one learning neuron, which Contest needs for a winner and the divisions by
    // m_learnt need to avoid zero.
    reservedCount = std::min(reservedCount, m_size - 1);
    m_learnt = m_size - reservedCount;
    for (int i = 0; i < m_learnt; ++i) {
        // Spreads the greys evenly in the 4-bit-shifted scale: neuron 128 of 256 starts at 2048,
        // which is level 128.
        const int v = (i << (kNetBiasShift + 8)) / m_learnt;
        NetAt(m_network, i) = {v, v, v, 0};
        NetAt(m_frequency, i) = kIntBias / m_learnt;
        NetAt(m_bias, i) = 0;
    }
    const std::uint64_t pixels = static_cast<std::uint64_t>(std::max(image.GetWidth(), 0)) *
                                 static_cast<std::uint64_t>(std::max(image.GetHeight(), 0));
    if (pixels == 0)
        return false;

    const std::uint64_t factor = LearningFactor(samplingFactor, pixels);
    const std::uint64_t samples = pixels / factor;
    // Strength and radius shrink about 100 times over the run; with fewer than 100 samples they
    // shrink after each one.
    const std::uint64_t delta = std::max<std::uint64_t>(samples / kCycles, 1);
    // Sparser sampling slows the decay of alpha: a factor of 10 gives 33, so alpha loses 1/33 at a
    // time instead of 1/30.
    const int alphaDecrement = 30 + static_cast<int>((factor - 1) / 3);
    int alpha = kInitAlpha;
    int radius = std::max(m_size / 8, 1) * kRadiusBias;
    auto setWeights = [&](int rad) {
        // Weights fall off with the square of the distance: at radius 32, distance 16 gets
        // 192/256, three quarters of alpha. For radius 0 the loop doesn't run, so nothing is
        // divided by zero.
        for (int i = 0; i < rad; ++i)
            NetAt(m_weights, i) = alpha * (((rad * rad - i * i) * kRadBias) / (rad * rad));
    };
    // The radius has 6 fraction bits; below 2 it counts as 0 and only the winner moves.
    int rad = radius < 2 * kRadiusBias ? 0 : radius >> kRadiusBiasShift;
    setWeights(rad);
    const std::uint64_t step = Step(pixels);

    std::uint64_t position = 0;
    for (std::uint64_t i = 0; i < samples;) {
        std::uint8_t b = 0, g = 0, r = 0;
        if (!image.GetPixel(position, b, g, r))
            return false;
        const int blue = b << kNetBiasShift, green = g << kNetBiasShift, red = r << kNetBiasShift;
        const int winner = Contest(blue, green, red);
        AlterSingle(alpha, winner, blue, green, red);
        if (rad > 0)
            AlterNeighbours(rad, winner, blue, green, red);
        position += step;
        // A loop, since in a small image the step can exceed the pixel count several times over.
        while (position >= pixels)
            position -= pixels;
        ++i;
        if (i % delta == 0) {
            alpha -= alpha / alphaDecrement;
            radius -= radius / kRadiusDecrement;
            rad = radius < 2 * kRadiusBias ? 0 : radius >> kRadiusBiasShift;
            // Must follow the change of alpha, which the weights contain.
            setWeights(rad);
        }
    }
    // Comes before the reserved colours are stored, as those are already in 0..255 and must keep
    // their exact values.
    Unbias();
    for (int i = 0; i < reservedCount; ++i) {
        NetAt(m_network, m_learnt + i) = {reserved[i][0], reserved[i][1], reserved[i][2], m_learnt + i};
    }
    // Copied before BuildIndex reorders the network; each neuron's index still names its place in
    // this copy.
    m_palette.assign(m_network.begin(), m_network.end());
    BuildIndex();
    m_ready = true;
    return true;
}

void NeuralNetQuantizer::Unbias()
{
    for (int i = 0; i < m_learnt; ++i) {
        Neuron& n = NetAt(m_network, i);
        // Adding 8 before the shift rounds to nearest: 2047 becomes 128, not 127.
        for (int* c : {&n.blue, &n.green, &n.red})
            *c = std::clamp((*c + (1 << (kNetBiasShift - 1))) >> kNetBiasShift, 0, 255);
        n.index = i;
    }
}

// Sorts the neurons by green (selection sort) and indexes them: the search for a colour
// starts at the entry of its green value, the midpoint of the run of neurons nearest it.
void NeuralNetQuantizer::BuildIndex()
{
    int previous = 0, start = 0;
    const int last = m_size - 1;
    for (int i = 0; i < m_size; ++i) {
        int smallest = i;
        for (int j = i + 1; j < m_size; ++j) {
            if (NetAt(m_network, j).green < NetAt(m_network, smallest).green)
                smallest = j;
        }
        std::swap(NetAt(m_network, i), NetAt(m_network, smallest));
        const int value = NetAt(m_network, i).green;
        if (value != previous) {
            // Sorted greens 5, 5, 9 set entry 5 to (0 + 2) / 2 = 1; the unused values 6 to 8 then
            // get 2, the first neuron above them.
            NetAt(m_greenIndex, previous) = (start + i) >> 1;
            for (int j = previous + 1; j < value; ++j)
                NetAt(m_greenIndex, j) = i;
            previous = value;
            start = i;
        }
    }
    NetAt(m_greenIndex, previous) = (start + last) >> 1;
    // Greens above the largest one start at the last neuron.
    for (int j = previous + 1; j < 256; ++j)
        NetAt(m_greenIndex, j) = last;
}

int NeuralNetQuantizer::GetPalette(std::array<std::uint8_t, 4>* entries, int count) const
{
    if (count == 0)
        return m_size;
    const int n = std::min(count, m_size);
    for (int i = 0; i < n; ++i) {
        // Before the first successful Learn the palette is empty and the entries come out black.
        const Neuron& p = i < static_cast<int>(m_palette.size()) ? NetAt(m_palette, i) : Neuron{};
        entries[i][0] = static_cast<std::uint8_t>(p.blue);
        entries[i][1] = static_cast<std::uint8_t>(p.green);
        entries[i][2] = static_cast<std::uint8_t>(p.red);
    }
    return n;
}

int NeuralNetQuantizer::Map(int blue, int green, int red) const
{
    if (!m_ready)
        return -1;
    // Green indexes a table of 256 entries, so it has to be in range.
    green = std::clamp(green, 0, 255);
    // Above the largest possible distance of 765 between colours in 0..255, so some entry is
    // always found for them.
    int bestDistance = 1000, best = -1;
    // The neurons are sorted by green: walk up and down from the index entry while the
    // green difference alone can still beat the best.
    auto consider = [&](const Neuron& n, int greenDistance) {
        const int distance = std::abs(greenDistance) + std::abs(n.blue - blue);
        if (distance < bestDistance) {
            const int full = distance + std::abs(n.red - red);
            if (full < bestDistance) {
                bestDistance = full;
                best = n.index;
            }
        }
    };
    int i = NetAt(m_greenIndex, green), j = i - 1;
    while (i < m_size || j >= 0) {
        if (i < m_size) {
            const int d = NetAt(m_network, i).green - green;
            // Further neurons on this side are at least as far away in green, so the side is
            // closed.
            if (d >= bestDistance)
                i = m_size;
            else
                consider(NetAt(m_network, i++), d);
        }
        if (j >= 0) {
            const int d = green - NetAt(m_network, j).green;
            if (d >= bestDistance)
                j = -1;
            else
                consider(NetAt(m_network, j--), d);
        }
    }
    return best;
}
