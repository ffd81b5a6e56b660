// The NeuQuant neural-net colour quantizer (A. Dekker, "Kohonen neural networks for
// optimal colour quantization", Network: Computation in Neural Systems 5, 1994): a
// one-dimensional self-organising map of 16 to 256 neurons learns a palette from a sample
// of an image's pixels taken with a prime step, then maps colours to their nearest entry.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class NeuralNetQuantizer {
public:
    // The pixels to learn from, numbered 0 .. width × height − 1.
    class IImage {
    public:
        virtual ~IImage() = default;
        virtual int GetWidth() const = 0;
        virtual int GetHeight() const = 0;
        // False stops the learning.
        virtual bool GetPixel(std::uint64_t position, std::uint8_t& blue, std::uint8_t& green,
                              std::uint8_t& red) = 0;
    };

    // `size`: neurons, brought into 16..256.
    explicit NeuralNetQuantizer(int size);

    // Learns from every `samplingFactor`-th pixel (all of them for small images); the
    // `reserved` colours (blue, green, red each) take the last places of the palette.
    // False when the image stopped it or is empty.
    bool Learn(IImage& image, int reservedCount, const std::uint8_t (*reserved)[3], int samplingFactor);

    // With count 0 the size; else copies min(count, size) entries as blue, green, red
    // (the fourth byte of each entry is left alone) and returns that number.
    int GetPalette(std::array<std::uint8_t, 4>* entries, int count) const;

    // The factor Learn samples with: `samplingFactor` unless that leaves fewer than 100
    // samples, then 1.
    static std::uint64_t LearningFactor(int samplingFactor, std::uint64_t pixels);

    // The palette index of the entry nearest the colour; -1 before learning.
    int Map(int blue, int green, int red) const;

    int GetSize() const { return m_size; }

private:
    struct Neuron {
        int blue = 0, green = 0, red = 0, index = 0;
    };

    int Contest(int blue, int green, int red);
    void AlterSingle(int alpha, int i, int blue, int green, int red);
    void AlterNeighbours(int rad, int i, int blue, int green, int red);
    void Unbias();
    void BuildIndex();

    int m_size = 0;
    int m_learnt = 0; // neurons that learn; the reserved ones follow
    bool m_ready = false;
    std::vector<Neuron> m_network;
    std::vector<int> m_bias;
    std::vector<int> m_frequency;
    std::vector<int> m_weights;
    std::array<int, 256> m_greenIndex{};
    std::vector<Neuron> m_palette; // by palette index
};
