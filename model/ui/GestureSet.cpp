/*
 * Keeps the samples of each gesture, trains a network on them and maps a stroke to the command of
 * the best matching gesture. Output i of the network stands for m_gestures[i], so adding or
 * removing samples marks the set stale and Recognize refuses it until Train has run. Train and
 * Recognize both pass their angles through Normalize, which must stay the same for both. Save and
 * Load go through a small archive writer and reader whose fields must be handled in the same
 * order; the network travels as one blob at the end.
 */
#include "model/ui/GestureSet.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "model/binary/ByteCursor.h"
#include "model/binary/Endian.h"
#include "model/text/TextEncoding.h"

namespace {

constexpr int32_t kVersion = 1;

// Appends fields to the caller's string, which must outlive the writer; numbers go out low byte
// first.
class ArchiveWriter {
public:
    explicit ArchiveWriter(std::string& out) : m_out(out) {}

    void I32(int32_t v) { Put(static_cast<uint32_t>(v), 4); }
    void Double(double v) { Put(std::bit_cast<uint64_t>(v), 8); }
    void WideString(const std::wstring& text)
    {
        const std::string units = WideToUtf16Le(text);
        // The mark is the byte FF followed by the 16-bit value 0xFFFE, low byte first; WideString
        // of the reader checks these two parts.
        m_out += "\xFF\xFE\xFF";
        // The length counts 16-bit units, not bytes.
        Length(units.size() / 2);
        m_out += units;
    }
    void NarrowString(const std::string& bytes)
    {
        Length(bytes.size());
        m_out += bytes;
    }

private:
    void Put(uint64_t v, int width)
    {
        for (int i = 0; i < width; ++i)
            m_out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    // One byte below 255; else FF and 16 bits below 0xFFFE; else FF FFFF and 32 bits.
    void Length(size_t n)
    {
        // A length of 300 (0x012C) is written as FF 2C 01. The bound 0xFFFE keeps that value free
        // for the mark of wide strings.
        if (n < 0xFF) {
            Put(n, 1);
        } else if (n < 0xFFFE) {
            Put(0xFF, 1);
            Put(n, 2);
        } else {
            Put(0xFF, 1);
            Put(0xFFFF, 2);
            Put(n, 4);
        }
    }

    std::string& m_out;
};

// Reads the archive fields in order; every length is checked against the bytes left before
// anything is allocated, and a failed read fails every later one.
class ArchiveReader {
public:
    explicit ArchiveReader(std::string_view bytes)
        : m_cursor(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())
    {
    }

    bool Ok() const { return m_ok; }
    // 0 after a failure, so a count checked against it cannot pass as plausible.
    uint64_t Left() const { return m_ok ? m_cursor.Size() - m_pos : 0; }

    bool I32(int32_t& v)
    {
        uint64_t u;
        if (!Get(4, u))
            return false;
        v = static_cast<int32_t>(static_cast<uint32_t>(u));
        return true;
    }
    // Non-finite values are refused.
    bool Double(double& v)
    {
        uint64_t u;
        if (!Get(8, u))
            return false;
        v = std::bit_cast<double>(u);
        return Check(std::isfinite(v));
    }
    bool WideString(std::wstring& text)
    {
        uint64_t tag, n;
        // Comparing n with half of the bytes left, rather than doubling n first, tests the size
        // before anything is taken.
        if (!Get(1, tag) || !Check(tag == 0xFF) || !Get(2, tag) || !Check(tag == 0xFFFE) || !Length(n) ||
            !Check(n <= Left() / 2))
            return false;
        text = Utf16LeToWide(Take(2 * n));
        return true;
    }
    bool NarrowString(std::string& bytes)
    {
        uint64_t n;
        if (!Length(n) || !Check(n <= Left()))
            return false;
        bytes.assign(Take(n));
        return true;
    }

private:
    bool Check(bool condition)
    {
        // Once false, m_ok stays false, which lets callers chain reads with && and test the result
        // once.
        m_ok = m_ok && condition;
        return m_ok;
    }
    bool Get(int width, uint64_t& v)
    {
        if (!Check(m_cursor.Has(m_pos, static_cast<uint64_t>(width))))
            return false;
        v = model::binary::LoadLe(m_cursor.At(m_pos, static_cast<uint64_t>(width)),
                                  static_cast<size_t>(width));
        m_pos += static_cast<uint64_t>(width);
        return true;
    }
    // The wide tag (16 bits 0xFFFE after FF) is not a length.
    bool Length(uint64_t& n)
    {
        if (!Get(1, n))
            return false;
        if (n < 0xFF)
            return true;
        if (!Get(2, n) || !Check(n != 0xFFFE))
            return false;
        if (n < 0xFFFF)
            return true;
        // The largest 32-bit value is refused as a length.
        return Get(4, n) && Check(n != 0xFFFFFFFF);
    }
    // Does no check of its own: the caller must have compared n with Left.
    std::string_view Take(uint64_t n)
    {
        const auto* p = reinterpret_cast<const char*>(m_cursor.At(m_pos, n));
        m_pos += n;
        return {p, static_cast<size_t>(n)};
    }

    model::binary::ByteCursor m_cursor;
    uint64_t m_pos = 0;
    bool m_ok = true;
};

} // namespace

GestureSet::GestureSet(int pointsPerStroke) : m_points(std::max(pointsPerStroke, 0)) {}

int GestureSet::AddSample(int cmd, const std::vector<double>& angles)
{
    if (angles.size() != static_cast<size_t>(m_points))
        return -1;
    Gesture* gesture = Find(cmd);
    if (!gesture) {
        m_gestures.push_back(std::make_unique<Gesture>());
        gesture = m_gestures.back().get();
        gesture->cmd = cmd;
    }
    // The counter just goes up, so the number of a removed sample is not given out again while the
    // gesture exists.
    const int id = gesture->nextSampleId++;
    gesture->samples[id] = angles;
    m_stale = true;
    return id;
}

bool GestureSet::RemoveSample(int cmd, int sampleId)
{
    const auto it =
        std::find_if(m_gestures.begin(), m_gestures.end(), [cmd](const auto& g) { return g->cmd == cmd; });
    if (it == m_gestures.end() || (*it)->samples.erase(sampleId) == 0)
        return false;
    // A gesture goes with its last sample, so none is left without anything to train on. Later
    // gestures move up one place and no longer match their outputs, which is why the set turns
    // stale.
    if ((*it)->samples.empty())
        m_gestures.erase(it);
    m_stale = true;
    return true;
}

Gesture* GestureSet::Find(int cmd) const
{
    for (const auto& g : m_gestures)
        if (g->cmd == cmd)
            return g.get();
    return nullptr;
}

const std::vector<double>* GestureSet::GetSample(int cmd, int sampleId) const
{
    const Gesture* g = Find(cmd);
    if (!g)
        return nullptr;
    const auto it = g->samples.find(sampleId);
    return it == g->samples.end() ? nullptr : &it->second;
}

void GestureSet::Clear()
{
    m_gestures.clear();
    m_net.Clear();
    // No stale mark is needed, since Recognize answers kNoGestures for an empty list before it
    // looks at the network.
    m_stale = false;
}

void GestureSet::Normalize(const double* angles, std::vector<double>& inputs) const
{
    constexpr double kDegree = std::numbers::pi / 180.0;
    inputs.resize(2 * static_cast<size_t>(m_points));
    // Sine and cosine replace the raw angle because 359 and 1 degrees are nearly the same
    // direction but far apart as numbers. As pairs they are about (-0.017, 1.0) and (0.017, 1.0).
    // This gives two inputs per angle, each within [-1, 1].
    for (int i = 0; i < m_points; ++i) {
        inputs[2 * i] = std::sin(angles[i] * kDegree);
        inputs[2 * i + 1] = std::cos(angles[i] * kDegree);
    }
}

void GestureSet::Train(int epochs)
{
    if (m_points == 0 || m_gestures.empty())
        return;
    const int count = static_cast<int>(m_gestures.size());
    // Training starts from scratch, as the number of outputs follows the number of gestures. With
    // 16 angles and 3 gestures the layers have 32, 32 and 3 neurons.
    m_net.Clear();
    m_net.AddLayer(2 * m_points);
    m_net.AddLayer(2 * m_points);
    m_net.AddLayer(count);
    m_net.Randomize();
    m_stale = false;
    if (epochs < 1)
        return;
    double rate = 0.0005;
    // The learning rate climbs evenly from 0.0005 towards 0.9. With 1000 epochs it grows by
    // 0.0008995 each time and the last epoch runs at 0.8991005.
    const double growth = 0.8995 / epochs;
    std::vector<double> inputs, outputs(static_cast<size_t>(count)), targets(static_cast<size_t>(count));
    for (int epoch = 0; epoch < epochs; ++epoch) {
        for (int g = 0; g < count; ++g) {
            std::fill(targets.begin(), targets.end(), 0.0);
            // The gesture's own output is to become 1 and the others 0.
            targets[static_cast<size_t>(g)] = 1.0;
            for (const auto& [id, angles] : m_gestures[static_cast<size_t>(g)]->samples) {
                Normalize(angles.data(), inputs);
                // Needed before each Backpropagate although outputs is not read here: the step
                // uses the values this call leaves in the neurons.
                m_net.Evaluate(inputs.data(), static_cast<int>(inputs.size()), outputs.data(), count);
                m_net.Backpropagate(targets.data(), count, rate);
            }
        }
        rate += growth;
    }
}

int GestureSet::Recognize(const std::vector<double>& angles)
{
    if (m_gestures.empty())
        return kNoGestures;
    // The order of the tests decides the answer: an untrained set is reported before a wrong
    // number of angles.
    const int count = static_cast<int>(m_gestures.size());
    // A changed set answers "not trained" even when the output count happens to match.
    if (m_net.GetOutputCount() == 0 || m_net.GetOutputCount() != count || m_stale ||
        m_net.GetInputCount() != 2 * m_points)
        return kNotTrained;
    if (angles.size() != static_cast<size_t>(m_points))
        return kBadInput;
    if (m_points == 0)
        return kNotRecognized;
    std::vector<double> inputs, outputs(static_cast<size_t>(count), 0.0);
    Normalize(angles.data(), inputs);
    m_net.Evaluate(inputs.data(), static_cast<int>(inputs.size()), outputs.data(), count);
    // Scores are stored even when the stroke ends up unrecognised.
    for (int i = 0; i < count; ++i)
        m_gestures[static_cast<size_t>(i)]->lastScore = outputs[static_cast<size_t>(i)];
    int best = 0;
    // On equal scores the earlier gesture stays best.
    for (int i = 1; i < count; ++i)
        if (outputs[static_cast<size_t>(i)] > outputs[static_cast<size_t>(best)])
            best = i;
    const double top = outputs[static_cast<size_t>(best)];
    // A single gesture has no runner-up to compare with, so the score alone decides.
    if (count == 1)
        return top > 0.5 ? m_gestures[0]->cmd : kNotRecognized;
    double second = 0;
    for (int i = 0; i < count; ++i)
        if (i != best)
            second = std::max(second, outputs[static_cast<size_t>(i)]);
    // The winner must be clearly ahead: 0.8 against 0.5 is accepted, 0.8 against 0.6 is not.
    if (top > 0.5 && top - second > 0.25)
        return m_gestures[static_cast<size_t>(best)]->cmd;
    return kNotRecognized;
}

bool GestureSet::Save(std::string& out) const
{
    out.clear();
    ArchiveWriter archive(out);
    archive.I32(kVersion);
    // Counts precede their items, here and for samples and angles, because Load checks each count
    // against the bytes left before reading on.
    archive.I32(static_cast<int32_t>(m_gestures.size()));
    for (const auto& g : m_gestures) {
        archive.WideString(g->name);
        archive.I32(g->cmd);
        archive.I32(g->nextSampleId);
        archive.Double(g->lastScore);
        archive.I32(static_cast<int32_t>(g->samples.size()));
        for (const auto& [id, angles] : g->samples) {
            archive.I32(id);
            archive.I32(static_cast<int32_t>(angles.size()));
            for (double a : angles)
                archive.Double(a);
        }
    }
    std::string blob;
    m_net.Write(blob);
    archive.NarrowString(blob);
    return true;
}

bool GestureSet::Load(std::string_view bytes)
{
    Clear();
    ArchiveReader archive(bytes);
    // A gesture with an empty name and no samples takes 3 bytes for the mark, 1 for the length, 4
    // each for cmd and nextSampleId, 8 for the score and 4 for the sample count: 24.
    int32_t version = 0, count = 0;
    // The smallest gesture takes 24 bytes: a count beyond what is left is refused at once.
    if (!archive.I32(version) || version != kVersion || !archive.I32(count) || count < 0 ||
        static_cast<uint64_t>(count) > archive.Left() / 24)
        return false;
    bool ok = true;
    for (int32_t i = 0; ok && i < count; ++i) {
        auto g = std::make_unique<Gesture>();
        int32_t samples = 0;
        // A repeated command is refused because Find would return just the first gesture with it.
        // A sample takes 8 bytes for its id and count plus 8 per angle, so 136 with 16 angles,
        // which bounds the sample count.
        ok = archive.WideString(g->name) && archive.I32(g->cmd) && !Find(g->cmd) &&
             archive.I32(g->nextSampleId) && archive.Double(g->lastScore) && archive.I32(samples) &&
             samples >= 0 &&
             static_cast<uint64_t>(samples) <= archive.Left() / (8 + 8ull * static_cast<uint64_t>(m_points));
        for (int32_t s = 0; ok && s < samples; ++s) {
            int32_t id = 0, values = 0;
            ok = archive.I32(id) && archive.I32(values) && values == m_points && !g->samples.contains(id);
            // Stays empty after a failed read, so the loop below has nothing to do.
            std::vector<double> angles(ok ? static_cast<size_t>(m_points) : 0);
            for (double& a : angles)
                ok = ok && archive.Double(a);
            if (ok)
                g->samples.emplace(id, std::move(angles));
        }
        // Stored before the next gesture is read, so the duplicate test above sees it.
        if (ok)
            m_gestures.push_back(std::move(g));
    }
    std::string blob;
    // A network without layers is accepted, as a set saved before training has one; otherwise its
    // inputs must fit the angles per stroke. The number of outputs is compared in Recognize.
    ok = ok && archive.NarrowString(blob) && m_net.Read(blob) &&
         (m_net.GetLayers().empty() || m_net.GetInputCount() == 2 * m_points);
    // Gestures read before the failure are dropped too, so the set is either loaded whole or
    // empty.
    if (!ok) {
        Clear();
        return false;
    }
    m_stale = false;
    return true;
}
