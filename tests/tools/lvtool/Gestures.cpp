// Gesture subcommands: the built-in set, dumps, training and recognition of strokes.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "Lvtool.h"
#include "model/text/TextEncoding.h"
#include "model/ui/GestureGeometry.h"
#include "model/ui/GestureSet.h"
#include "model/ui/GestureTables.h"
#include "platform/AtomicFile.h"
#include "platform/FileBytes.h"
#include "resources/BinaryData.h"

namespace {

// The seed the built-in set is trained from: its bytes are the same on every machine.
constexpr uint64_t kDefaultSeed = 162;

// "default" is the built-in set, anything else a file.
bool LoadSet(const std::string& arg, GestureSet& set)
{
    // Both sources end up in this one buffer, which outlives the FileBytes object below and is
    // still there when Load parses it.
    std::string bytes;
    if (arg == "default") {
        std::string_view data;
        if (!FindBinaryData(kDefaultGestureSet, data))
            return false;
        bytes.assign(data);
    } else {
        FileBytes file;
        if (!file.Read(lvtool::PathArg(arg)))
            return false;
        bytes.assign(file.GetBytes());
    }
    return set.Load(bytes);
}

bool SaveSet(const std::string& arg, const GestureSet& set)
{
    std::string bytes;
    // The set is serialised in memory first, and the short circuit means that a failed Save never
    // touches the file.
    return set.Save(bytes) && WriteFileAtomically(std::filesystem::path(arg), bytes);
}

int GestureDefault(const lvtool::Args& args)
{
    if (args.size() != 1)
        return lvtool::Usage("gesture-default OUT");
    // The order matters: the samples are there before training starts, and the generator is seeded
    // just before Train so that its random draws begin from a known state. Changing the seed, the
    // samples or the epoch count can change the file that comes out.
    GestureSet set(16);
    AddDefaultGestureSamples(set);
    set.GetNet().SeedRandom(kDefaultSeed);
    set.Train(GestureSet::kTrainingEpochs);
    if (!SaveSet(args[0], set))
        return lvtool::Fail(args[0] + ": cannot write");
    return 0;
}

// One row a sample: "sample", command, name, next sample id, last score, sample id and the
// angles in degrees (%.17g); then "layers" and each layer's neuron count.
int GestureDump(const lvtool::Args& args)
{
    if (args.size() != 1)
        return lvtool::Usage(
            "gesture-dump SET|default\n"
            "  sample<TAB>cmd<TAB>name<TAB>next id<TAB>score<TAB>sample id<TAB>16 angles (degrees)\n"
            "  layers<TAB>neuron counts");
    GestureSet set(16);
    if (!LoadSet(args[0], set))
        return lvtool::Fail(args[0] + ": not a gesture set");
    std::string out;
    // The rows come from the samples, so a gesture without samples does not appear. The gesture's
    // own columns are repeated on each of its rows.
    for (const auto& g : set.GetGestures())
        for (const auto& [id, angles] : g->samples) {
            out += "sample\t" + std::to_string(g->cmd) + '\t';
            lvtool::AppendEscaped(out, WideToUtf8(g->name));
            // Large enough for the widest row part: two ints of up to 11 characters, a %.17g
            // double of up to 24, four tabs and the terminator make 51 bytes.
            char number[64];
            // Seventeen significant digits are enough to read a double back exactly, so two dumps
            // can be compared for equal values and not just similar ones.
            std::snprintf(number, sizeof number, "\t%d\t%.17g\t%d\t", g->nextSampleId, g->lastScore, id);
            out += number;
            for (size_t i = 0; i < angles.size(); ++i) {
                // The angles share one column: the tab before the first is already written, and
                // the others are set off by blanks.
                std::snprintf(number, sizeof number, i ? " %.17g" : "%.17g", angles[i]);
                out += number;
            }
            out += '\n';
        }
    out += "layers";
    for (const GestureLayer& layer : set.GetNet().GetLayers())
        out += '\t' + std::to_string(layer.neurons.size());
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

int GestureTrain(const lvtool::Args& args)
{
    static const char* usage = "gesture-train IN OUT [--epochs N] [--seed S]  (IN may be \"default\")";
    // IN and OUT plus pairs of option and value make an even count, so an option without its
    // value, as in "IN OUT --epochs", is refused here. The loop below can then read args[i + 1]
    // freely.
    if (args.size() < 2 || args.size() % 2 != 0)
        return lvtool::Usage(usage);
    int epochs = GestureSet::kTrainingEpochs;
    uint64_t seed = kDefaultSeed;
    for (size_t i = 2; i + 1 < args.size(); i += 2) {
        // A repeated option overwrites the earlier one. The seed is read as an unsigned 64-bit
        // number, the full width of the variable.
        if (args[i] == "--epochs")
            epochs = std::atoi(args[i + 1].c_str());
        else if (args[i] == "--seed")
            seed = std::strtoull(args[i + 1].c_str(), nullptr, 10);
        else
            return lvtool::Usage(usage);
    }
    GestureSet set(16);
    if (!LoadSet(args[0], set))
        return lvtool::Fail(args[0] + ": not a gesture set");
    // Seeding follows loading, so training starts from this seed whatever set was read. With the
    // same input, seed and epochs a run can be repeated.
    set.GetNet().SeedRandom(seed);
    set.Train(epochs);
    // The input has been read in full by now, so OUT may name the same file as IN.
    if (!SaveSet(args[1], set))
        return lvtool::Fail(args[1] + ": cannot write");
    return 0;
}

// Reads strokes from standard input, one a line as "x,y x,y ..." in pixels; prints
// "result", the command id or negative answer, then each gesture's score.
int GestureRecognize(const lvtool::Args& args)
{
    if (args.size() != 1)
        return lvtool::Usage("gesture-recognize SET|default < strokes (\"x,y x,y ...\" a line, pixels)\n"
                             "  result<TAB>command id or -1..-4<TAB>scores of the gestures in set order");
    GestureSet set(16);
    if (!LoadSet(args[0], set))
        return lvtool::Fail(args[0] + ": not a gesture set");
    std::string line;
    // Each input line gives exactly one result line, blank lines included, so answers can be
    // matched to strokes by their position.
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::vector<CPoint> points;
        std::string pair;
        while (in >> pair) {
            int x = 0, y = 0;
            // Words that do not start with two integers joined by a comma are skipped, and the
            // rest of the stroke is still used.
            if (std::sscanf(pair.c_str(), "%d,%d", &x, &y) == 2)
                points.emplace_back(x, y);
        }
        std::vector<double> angles;
        // The stroke is resampled to the number of points the loaded set works with, since
        // Recognize takes the angles of such a stroke. If resampling fails, Recognize is not
        // called and the answer is kNotRecognized.
        const int result = ResampleStroke(points, set.GetPointsPerStroke(), angles)
                               ? set.Recognize(angles)
                               : GestureSet::kNotRecognized;
        std::string out = "result\t" + std::to_string(result);
        char number[32];
        for (size_t i = 0; i < set.GetGestures().size(); ++i) {
            // A tab opens the score column and blanks separate the scores within it, so two
            // gestures give a line such as "result<TAB>7<TAB>0.910000 0.020000". Their order is
            // that of GetGestures, not of the score.
            std::snprintf(number, sizeof number, i ? " %.6f" : "\t%.6f", set.GetGestures()[i]->lastScore);
            out += number;
        }
        out += '\n';
        std::fwrite(out.data(), 1, out.size(), stdout);
    }
    return 0;
}

} // namespace

// The synopsis given here is a separate text from the usage inside each handler, so a change to
// the arguments has to be made in both places.
LV_TOOL_COMMAND("gesture-default", "gesture-default OUT", GestureDefault);
LV_TOOL_COMMAND("gesture-dump", "gesture-dump SET|default", GestureDump);
LV_TOOL_COMMAND("gesture-train", "gesture-train IN OUT [--epochs N] [--seed S]", GestureTrain);
LV_TOOL_COMMAND("gesture-recognize", "gesture-recognize SET|default < strokes", GestureRecognize);
