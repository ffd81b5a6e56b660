// A fully connected feed-forward network of sigmoid units, trained by back-propagation:
// the recogniser behind mouse gestures. Every layer after the first takes the outputs of
// the previous layer followed by a constant bias input 1.0.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

struct GestureNeuron {
    // None in the input layer, else one per input of the layer, the bias weight last.
    std::vector<double> weights;
    double output = 0;
};

struct GestureLayer {
    std::string name; // "Layer%i" with the number of layers before it
    std::vector<GestureNeuron> neurons;
};

class GestureNet {
public:
    // Seeded from the clock; SeedRandom makes training repeatable.
    GestureNet();

    // Appends a layer of n neurons with zero weights; n < 1 is ignored.
    void AddLayer(int n);
    void Clear();
    void SeedRandom(uint64_t seed) { m_random.seed(seed); }
    // Every weight after the input layer uniform in [-0.5, 0.5), from the net's own generator.
    void Randomize();
    // Nothing with fewer than two layers; inputs and outputs beyond the layer sizes are
    // left alone, missing inputs count as 0.
    void Evaluate(const double* inputs, int inputCount, double* outputs, int outputCount);
    // One step after Evaluate: the output errors are target - output.
    void Backpropagate(const double* targets, int count, double rate);

    // 22 + 4 x layers + 8 x weights bytes; always true.
    bool Write(std::string& out) const;
    // True for a whole valid blob (zero layers included); anything else leaves the net
    // empty. Sizes are checked against the bytes before anything is allocated, and
    // non-finite weights are refused.
    bool Read(std::string_view bytes);

    int GetInputCount() const
    {
        return m_layers.empty() ? 0 : static_cast<int>(m_layers.front().neurons.size());
    }
    int GetOutputCount() const
    {
        return m_layers.empty() ? 0 : static_cast<int>(m_layers.back().neurons.size());
    }
    const std::vector<GestureLayer>& GetLayers() const { return m_layers; }
    std::vector<GestureLayer>& GetLayers() { return m_layers; }

private:
    std::vector<GestureLayer> m_layers;
    std::mt19937_64 m_random;
    std::vector<double> m_errors;
    std::vector<double> m_previousErrors;
};
