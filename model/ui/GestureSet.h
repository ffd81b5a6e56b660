// A set of mouse gestures: each gesture a command with sample strokes (N directions each),
// and the network that maps a stroke's directions to one of the gestures. Stored as bytes
// in the setting GesturesV2 and in ".lvg" files.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/ui/GestureNet.h"

struct Gesture {
    std::wstring name; // empty unless an editor sets it
    int32_t cmd = 0;
    std::map<int32_t, std::vector<double>> samples;
    int32_t nextSampleId = 0;
    double lastScore = 0; // the network output at the last recognition
};

class GestureSet {
public:
    // Answers of Recognize besides a command id.
    static constexpr int kNoGestures = -1;
    static constexpr int kNotTrained = -2;
    static constexpr int kBadInput = -3;
    static constexpr int kNotRecognized = -4;
    // The epochs the editors train with.
    static constexpr int kTrainingEpochs = 100;

    explicit GestureSet(int pointsPerStroke = 16);

    int GetPointsPerStroke() const { return m_points; }
    const std::vector<std::unique_ptr<Gesture>>& GetGestures() const { return m_gestures; }
    const GestureNet& GetNet() const { return m_net; }
    GestureNet& GetNet() { return m_net; }
    // Whether the samples changed since the network was trained or loaded.
    bool IsTrainingStale() const { return m_stale; }

    // The sample id used, or -1 when `angles` does not hold N values.
    int AddSample(int cmd, const std::vector<double>& angles);
    // A gesture left without samples goes. True when a sample was removed.
    bool RemoveSample(int cmd, int sampleId);
    Gesture* Find(int cmd) const;
    const std::vector<double>* GetSample(int cmd, int sampleId) const;
    void Clear();
    // The 2N network inputs: sin and cos of each angle.
    void Normalize(const double* angles, std::vector<double>& inputs) const;
    // Rebuilds the network (2N, 2N, G neurons), randomises it and trains it on every sample;
    // nothing for N = 0 or no gestures.
    void Train(int epochs);
    // A command id, or kNoGestures, kNotTrained (also after the samples changed), kBadInput
    // (not N angles), kNotRecognized (no clear winner). Sets every gesture's lastScore.
    int Recognize(const std::vector<double>& angles);

    bool Save(std::string& out) const;
    // False, with the set left empty, for anything but a whole valid set whose samples hold
    // N finite values each and whose network (if any) takes 2N inputs.
    bool Load(std::string_view bytes);

private:
    int m_points;
    std::vector<std::unique_ptr<Gesture>> m_gestures;
    GestureNet m_net;
    bool m_stale = false;
};
