// Training and recognition of mouse gestures: 100 epochs on the 16 gestures of the built-in
// set (aim: under 100 ms) and on 60 gestures of 3 samples each (aim: under 1 s), and one
// recognition of a stroke's 16 directions with the built-in set (aim: under 50 µs).
// aim: TrainBuiltIn cpu <= 100 ms
// aim: TrainSixtyOfThree cpu <= 1 s
// aim: RecogniseStroke cpu <= 50 us
#include <random>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "model/ui/GestureGeometry.h"
#include "model/ui/GestureSet.h"
#include "model/ui/GestureTables.h"
#include "resources/BinaryData.h"

namespace {

void TrainBuiltIn(benchmark::State& state)
{
    GestureSet set(16);
    AddDefaultGestureSamples(set);
    for (auto _ : state) {
        set.GetNet().SeedRandom(1);
        set.Train(GestureSet::kTrainingEpochs);
    }
}
BENCHMARK(TrainBuiltIn)->Unit(benchmark::kMillisecond);

void TrainSixtyOfThree(benchmark::State& state)
{
    GestureSet set(16);
    std::mt19937 random(3);
    std::uniform_real_distribution<double> angle(0, 360);
    for (int g = 0; g < 60; ++g)
        for (int s = 0; s < 3; ++s) {
            std::vector<double> angles(16);
            for (double& a : angles)
                a = angle(random);
            set.AddSample(33000 + g, angles);
        }
    for (auto _ : state) {
        set.GetNet().SeedRandom(1);
        set.Train(GestureSet::kTrainingEpochs);
    }
}
BENCHMARK(TrainSixtyOfThree)->Unit(benchmark::kMillisecond);

void RecogniseStroke(benchmark::State& state)
{
    GestureSet set(16);
    std::string_view bytes;
    FindBinaryData(kDefaultGestureSet, bytes);
    set.Load(bytes);
    // A stroke to the left of 40 recorded points, resampled as the map view does.
    std::vector<CPoint> points;
    for (int i = 0; i < 40; ++i)
        points.emplace_back(400 - 7 * i, 300 + (i % 3));
    for (auto _ : state) {
        std::vector<double> angles;
        ResampleStroke(points, 16, angles);
        benchmark::DoNotOptimize(set.Recognize(angles));
    }
}
BENCHMARK(RecogniseStroke)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
