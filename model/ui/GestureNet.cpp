/*
 * Runs, trains and stores a layered network whose state is the weights plus the output each neuron
 * last produced. AddLayer must be called from the input side on, since a layer sizes its weights
 * by the one before it. Evaluate leaves its results in the neurons and Backpropagate starts from
 * them, so the two belong together for each training sample. Write and Read share one
 * little-endian layout: header, layer sizes, then the weights layer by layer.
 */
#include "model/ui/GestureNet.h"

#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>

#include "model/binary/ByteCursor.h"
#include "model/binary/Endian.h"
#include "model/text/Format.h"

namespace {

constexpr char kMagic[] = "NeuralNetwork"; // written with its terminating zero
constexpr size_t kMagicSize = sizeof kMagic;
constexpr int32_t kVersion = 1;
// Behind the magic come two 32-bit numbers, the version and the layer count: 14 + 8 = 22 bytes.
constexpr size_t kHeaderSize = kMagicSize + 8;

double Sigmoid(double s)
{
    return 1.0 / (1.0 + std::exp(-s));
}

// Shifting puts the low byte first whatever the byte order of the machine, which is the order Read
// expects.
void PutI32(std::string& out, int32_t v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

void PutDouble(std::string& out, double v)
{
    uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

} // namespace

GestureNet::GestureNet()
    : m_random(static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()))
{
}

void GestureNet::AddLayer(int n)
{
    if (n < 1)
        return;
    GestureLayer layer;
    layer.name = StrFormatA("Layer%i", static_cast<int>(m_layers.size()));
    // One weight per neuron of the previous layer plus one for the bias. The first layer has no
    // inputs and gets none.
    const size_t inputs = m_layers.empty() ? 0 : m_layers.back().neurons.size() + 1;
    layer.neurons.resize(static_cast<size_t>(n));
    for (GestureNeuron& neuron : layer.neurons)
        neuron.weights.assign(inputs, 0.0);
    m_layers.push_back(std::move(layer));
}

void GestureNet::Clear()
{
    m_layers.clear();
}

void GestureNet::Randomize()
{
    // The shift keeps the upper 53 of 64 random bits, as many as a double holds exactly; times
    // 2^-53 that lies in [0, 1), and subtracting 0.5 centres it on zero. Without differing start
    // weights the neurons of a hidden layer would all learn the same.
    for (size_t l = 1; l < m_layers.size(); ++l)
        for (GestureNeuron& neuron : m_layers[l].neurons)
            for (double& w : neuron.weights)
                w = static_cast<double>(m_random() >> 11) * 0x1.0p-53 - 0.5;
}

void GestureNet::Evaluate(const double* inputs, int inputCount, double* outputs, int outputCount)
{
    if (m_layers.size() < 2)
        return;
    std::vector<GestureNeuron>& first = m_layers.front().neurons;
    for (size_t i = 0; i < first.size(); ++i)
        first[i].output = static_cast<int>(i) < inputCount ? inputs[i] : 0.0;
    // Layers run front to back, as each reads the outputs just stored in the one before.
    for (size_t l = 1; l < m_layers.size(); ++l) {
        const std::vector<GestureNeuron>& in = m_layers[l - 1].neurons;
        for (GestureNeuron& neuron : m_layers[l].neurons) {
            double s = 0;
            for (size_t j = 0; j < in.size(); ++j)
                s += in[j].output * neuron.weights[j];
            // The weight behind those of the real inputs belongs to the constant input 1.0.
            s += 1.0 * neuron.weights[in.size()];
            neuron.output = Sigmoid(s);
        }
    }
    const std::vector<GestureNeuron>& last = m_layers.back().neurons;
    for (size_t i = 0; i < last.size() && static_cast<int>(i) < outputCount; ++i)
        outputs[i] = last[i].output;
}

void GestureNet::Backpropagate(const double* targets, int count, double rate)
{
    if (m_layers.size() < 2)
        return;
    const std::vector<GestureNeuron>& last = m_layers.back().neurons;
    m_errors.assign(last.size(), 0.0);
    // Outputs without a target are trained towards 0.
    for (size_t i = 0; i < last.size(); ++i)
        m_errors[i] = (static_cast<int>(i) < count ? targets[i] : 0.0) - last[i].output;
    // Goes from the output layer back to layer 1; layer 0 has no weights, and stopping there keeps
    // the unsigned index from wrapping.
    for (size_t l = m_layers.size() - 1; l >= 1; --l) {
        std::vector<GestureNeuron>& layer = m_layers[l].neurons;
        const std::vector<GestureNeuron>& in = m_layers[l - 1].neurons;
        // Deltas in place of the errors; the previous layer's errors use the weights before
        // this layer's update, and the bias passes no error back.
        for (size_t i = 0; i < layer.size(); ++i) {
            // o * (1 - o) is the slope of the sigmoid at output o. With output 0.5 and target 1
            // the error 0.5 becomes 0.25 * 0.5 = 0.125; at rate 0.1 the bias weight then grows by
            // 0.0125.
            const double o = layer[i].output;
            m_errors[i] = o * (1.0 - o) * m_errors[i];
        }
        m_previousErrors.assign(in.size(), 0.0);
        for (size_t k = 0; k < in.size(); ++k) {
            double e = 0;
            for (size_t i = 0; i < layer.size(); ++i)
                e += layer[i].weights[k] * m_errors[i];
            m_previousErrors[k] = e;
        }
        for (size_t i = 0; i < layer.size(); ++i) {
            const double step = m_errors[i] * rate;
            std::vector<double>& w = layer[i].weights;
            for (size_t j = 0; j < in.size(); ++j)
                w[j] += step * in[j].output;
            w[in.size()] += step * 1.0;
        }
        // The errors just computed, one per neuron of the layer below, become the input of the
        // next round; swapping reuses both buffers.
        m_errors.swap(m_previousErrors);
    }
}

bool GestureNet::Write(std::string& out) const
{
    out.assign(kMagic, kMagicSize);
    PutI32(out, kVersion);
    PutI32(out, static_cast<int32_t>(m_layers.size()));
    // All sizes precede the weights, so a reader can work out the full length before it builds a
    // layer.
    for (const GestureLayer& layer : m_layers)
        PutI32(out, static_cast<int32_t>(layer.neurons.size()));
    for (size_t l = 1; l < m_layers.size(); ++l)
        for (const GestureNeuron& neuron : m_layers[l].neurons)
            for (double w : neuron.weights)
                PutDouble(out, w);
    return true;
}

bool GestureNet::Read(std::string_view bytes)
{
    Clear();
    const model::binary::ByteCursor cursor(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    uint32_t version = 0, layerCount = 0;
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, kMagicSize) != 0 ||
        !cursor.U32(kMagicSize, version) || static_cast<int32_t>(version) != kVersion ||
        !cursor.U32(kMagicSize + 4, layerCount))
        return false;
    // Every count is checked against the bytes left before a layer is made.
    const uint64_t countsEnd = kHeaderSize + 4ull * layerCount;
    if (layerCount > 0x7FFFFFFF || !cursor.Has(kHeaderSize, 4ull * layerCount))
        return false;
    std::vector<uint32_t> counts(layerCount);
    uint64_t weights = 0;
    // The number of doubles that fit behind the sizes; the loop gives up as soon as the running
    // sum exceeds it.
    const uint64_t room = (bytes.size() - countsEnd) / 8;
    for (uint32_t l = 0; l < layerCount; ++l) {
        cursor.U32(kHeaderSize + 4ull * l, counts[l]);
        // The input layer carries no weights: a layer larger than the blob is refused
        // so that a one-layer blob cannot ask for gigabytes.
        if (counts[l] == 0 || counts[l] > bytes.size())
            return false;
        if (l > 0) {
            weights += static_cast<uint64_t>(counts[l]) * (counts[l - 1] + 1ull);
            if (weights > room)
                return false;
        }
    }
    // The length must match exactly, so trailing bytes are refused too. Layers of 2 and 3 neurons
    // need 3 * (2 + 1) = 9 weights: 22 + 8 + 72 = 102 bytes.
    if (countsEnd + 8 * weights != bytes.size())
        return false;
    // AddLayer sizes the weights by the same rule as the sum above, so the loop below ends exactly
    // at the last byte.
    for (uint32_t count : counts)
        AddLayer(static_cast<int>(count));
    const uint8_t* p = cursor.Data() + countsEnd;
    for (size_t l = 1; l < m_layers.size(); ++l)
        for (GestureNeuron& neuron : m_layers[l].neurons)
            for (double& w : neuron.weights) {
                w = std::bit_cast<double>(model::binary::LoadLe(p, 8));
                p += 8;
                if (!std::isfinite(w)) {
                    Clear();
                    return false;
                }
            }
    return true;
}
