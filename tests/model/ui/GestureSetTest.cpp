/*
 * Tests stroke recognition from pixels to command. Raw points are resampled into 16 directions in
 * degrees, a gesture set gives these to its neural network, and the answer is a command id or a
 * code saying why there is none. A set has to be given samples and trained, or loaded with a
 * trained network, before it can recognise anything. The saved form is checked down to single
 * bytes, since Load must refuse damaged data and leave the set empty.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/ui/GestureGeometry.h"
#include "model/ui/GestureHandler.h"
#include "model/ui/GestureSet.h"
#include "model/ui/GestureTables.h"
#include "model/ui/GestureText.h"
#include "resources/BinaryData.h"
#include "support/FuzzReplay.h"

namespace {

// A straight stroke as 16 equal angles, the count the sets here are built for. Angles run
// clockwise from 0 for up, so 90 is right, 180 down and 270 left.
std::vector<double> Same(double angle)
{
    return std::vector<double>(16, angle);
}

// ASSERT macros need a function returning void, so a missing resource is only recorded as a
// failure here and the caller still gets a string.
std::string DefaultBytes()
{
    std::string_view data;
    EXPECT_TRUE(FindBinaryData(kDefaultGestureSet, data));
    return std::string(data);
}

// The four bytes from at on must already exist, because memcpy overwrites them and does not
// lengthen the string.
void PutI32(std::string& bytes, size_t at, int32_t v)
{
    std::memcpy(bytes.data() + at, &v, 4);
}

// A trained set of two gestures (left and right), one sample each.
GestureSet SmallSet()
{
    // The names stay empty, so each saved gesture takes 4 + 20 + 136 = 160 bytes. The offsets in
    // DamagedBytesLeaveTheSetEmpty count on that.
    GestureSet set(16);
    set.AddSample(57643, Same(270));
    set.AddSample(57644, Same(90));
    // The seed has to be set before Train, so that training draws the same random numbers in every
    // run.
    set.GetNet().SeedRandom(7);
    set.Train(GestureSet::kTrainingEpochs);
    return set;
}

// A stroke drawn along the angles: pieces of `step` pixels, each cut into 1 to 4 uneven
// parts, every point moved by up to `jitter` pixels.
std::vector<CPoint> Stroke(const std::vector<double>& angles, double step, int jitter, std::mt19937& random)
{
    std::uniform_int_distribution<int> shake(-jitter, jitter), parts(1, 4);
    std::uniform_real_distribution<double> cut(0.2, 0.8);
    std::vector<CPoint> points{CPoint(400, 400)};
    double x = 400, y = 400;
    for (double a : angles) {
        double nx, ny;
        DirectionPoint(x, y, a, step, nx, ny);
        const int n = parts(random);
        for (int k = 1; k < n; ++k) {
            // Only the first cut is uneven, the others lie at k / n. With n = 4 the first falls
            // between 0.05 and 0.2 of the piece, the next at 0.5 and 0.75, so the points stay in
            // order before jitter.
            const double f = k == 1 ? cut(random) / n : static_cast<double>(k) / n;
            points.emplace_back(static_cast<int>(std::lround(x + (nx - x) * f)) + shake(random),
                                static_cast<int>(std::lround(y + (ny - y) * f)) + shake(random));
        }
        points.emplace_back(static_cast<int>(std::lround(nx)) + shake(random),
                            static_cast<int>(std::lround(ny)) + shake(random));
        // The next piece starts from the exact end, not from the rounded and shaken point, so the
        // errors do not add up along the stroke.
        x = nx;
        y = ny;
    }
    return points;
}

} // namespace

// Fuzz entry: any bytes load or leave the set empty; a loaded set saves to bytes that load
// back to the same bytes and recognises without fault.
int GestureSetFuzzOne(const uint8_t* data, size_t size)
{
    GestureSet set(16);
    // A refused load must leave neither gestures nor layers behind. The codes tell the failures
    // apart: 1 for leftovers, 2 for a save that does not survive reloading, 3 for an answer below
    // -4.
    if (!set.Load(std::string_view(reinterpret_cast<const char*>(data), size)))
        return set.GetGestures().empty() && set.GetNet().GetLayers().empty() ? 0 : 1;
    std::string once, twice;
    // The two saves are compared with each other, not with the input.
    set.Save(once);
    GestureSet again(16);
    if (!again.Load(once) || !again.Save(twice) || once != twice)
        return 2;
    const int result = set.Recognize(Same(90));
    return result >= -4 ? 0 : 3;
}

TEST(GestureGeometry, DirectionsAndPoints)
{
    struct Row {
        int dx, dy;
        double angle;
    } rows[] = {{0, -1, 0},  {1, -1, 45},  {1, 0, 90},   {1, 1, 135},
                {0, 1, 180}, {-1, 1, 225}, {-1, 0, 270}, {-1, -1, 315}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.angle);
        EXPECT_NEAR(StrokeDirection(10, 10, 10 + r.dx, 10 + r.dy), r.angle, 1e-9);
        double x, y;
        // The way back from angle to point. The length is 1 for straight neighbours and the square
        // root of 2 for diagonal ones, so the result must land on the neighbour again.
        DirectionPoint(10, 10, r.angle, std::hypot(r.dx, r.dy), x, y);
        EXPECT_NEAR(x, 10 + r.dx, 1e-9);
        EXPECT_NEAR(y, 10 + r.dy, 1e-9);
    }
    double x, y;
    // The line is 50 long, so 10 along it is a fifth of the way: (6, 8).
    PointAlong(0, 0, 30, 40, 10, x, y);
    EXPECT_DOUBLE_EQ(x, 6);
    EXPECT_DOUBLE_EQ(y, 8);
    EXPECT_DOUBLE_EQ(StrokeDistance(0, 0, 30, 40), 50);
}

TEST(GestureGeometry, Resampling)
{
    // Right, then down, legs of equal length, the first one drawn in uneven pieces.
    std::vector<double> angles;
    std::vector<CPoint> points;
    // The path is 160 long, so 16 pieces are 10 each and the corner falls exactly between the
    // eighth and the ninth. No piece mixes the two directions, and point 4 lies at x = 40 however
    // unevenly the leg was drawn.
    ASSERT_TRUE(ResampleStrokeDirections({{0, 0}, {13, 0}, {14, 0}, {80, 0}, {80, 80}}, 16, angles, points));
    ASSERT_EQ(angles.size(), 16u);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(angles[i], i < 8 ? 90 : 180, 1e-6) << i;
    ASSERT_EQ(points.size(), 17u);
    EXPECT_EQ(points[0], CPoint(0, 0));
    EXPECT_EQ(points[4], CPoint(40, 0));
    EXPECT_EQ(points[16], CPoint(80, 80));

    EXPECT_FALSE(ResampleStroke({{5, 5}}, 16, angles));         // a click
    EXPECT_FALSE(ResampleStroke({{5, 5}, {5, 5}}, 16, angles)); // no length
    EXPECT_FALSE(ResampleStroke({}, 16, angles));
    EXPECT_FALSE(ResampleStroke({{0, 0}, {9, 0}}, 0, angles));
}

TEST(GestureGeometry, DirectionsToPath)
{
    std::vector<CPoint> path;
    EXPECT_FALSE(DirectionsToPath({}, CRect(0, 0, 100, 100), path));
    // "up": a straight line keeps its length instead of shrinking to a dot.
    ASSERT_TRUE(DirectionsToPath(Same(0), CRect(0, 0, 100, 100), path));
    // 16 directions join 17 points. The path has no width, so it is centred at x = 50 and fills
    // the height from bottom to top.
    ASSERT_EQ(path.size(), 17u);
    EXPECT_EQ(path.front(), CPoint(50, 100));
    EXPECT_EQ(path.back(), CPoint(50, 0));
    // "box": the square fills the rectangle's height and is centred.
    std::vector<double> box = {90, 90, 90, 90, 90, 180, 180, 180, 180, 270, 270, 270, 270, 0, 0, 0};
    // Five steps right and four down make the box 5 by 4. The height limits the scale, so it
    // becomes 125 by 100 and its sides fall at 37.5 and 162.5. These round to 38 and 163, whose
    // sum of 201 is why the check below allows a difference of 1.
    ASSERT_TRUE(DirectionsToPath(box, CRect(0, 0, 200, 100), path));
    int minX = 1000, maxX = -1000, minY = 1000, maxY = -1000;
    for (CPoint p : path) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    EXPECT_EQ(minY, 0);
    EXPECT_EQ(maxY, 100);
    EXPECT_NEAR(minX + maxX, 200, 1); // centred, halves rounded up
    EXPECT_EQ(maxX - minX, 125);      // 5000 x 4000 units scaled by 100 / 4000
}

TEST(GestureText, FormatAndParse)
{
    const std::vector<double> angles = {90, 12.5};
    EXPECT_EQ(FormatGestureText(angles, L"Zoom"), L"90.000000|12.500000|#Zoom");
    struct Row {
        const wchar_t* text;
        std::vector<double> angles;
        const wchar_t* name;
    } rows[] = {
        {L"90.000000|12.500000|#Zoom", {90, 12.5}, L"Zoom"},
        {L" 90|180|  0|#up", {90, 180, 0}, L"up"},
        {L"10|x", {10}, L""},        // a stray character ends reading, no name
        {L"|#name", {0}, L"name"},   // no number before "|" counts as 0
        {L"10|20", {10, 20}, L""},   // the end of the text ends the last number
        {L"10|2#a|b", {10}, L"a|b"}, // a number before "#" is dropped
        {L"-5|1e2|#", {-5, 100}, L""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.text);
        std::vector<double> read;
        std::wstring name;
        ParseGestureText(r.text, read, name);
        EXPECT_EQ(read, r.angles);
        EXPECT_EQ(name, r.name);
    }
    // The predefined table reads back to 16 directions and its names.
    ASSERT_EQ(PredefinedGestures().size(), 41u);
    // The table is written by hand or by tool in the same text form, so a wrong separator would
    // show up here as a wrong count or name.
    for (const PredefinedGesture& g : PredefinedGestures()) {
        std::vector<double> read;
        std::wstring name;
        ParseGestureText(g.text, read, name);
        EXPECT_EQ(read.size(), 16u) << g.text;
        EXPECT_EQ(name, g.name);
    }
}

TEST(GestureHandler, StrokeRecording)
{
    GestureHandler handler;
    EXPECT_EQ(handler.EndStroke({0, 0}), -4); // no stroke
    handler.BeginStroke({100, 100});
    // Offsets of 3 on both axes are dropped though they are about 4.2 pixels away, while 4 on one
    // axis is kept below. The threshold therefore works per axis, not on the straight distance.
    for (CPoint p : {CPoint(103, 97), CPoint(97, 103), CPoint(100, 100)})
        handler.AddPoint(p); // jitter
    EXPECT_EQ(handler.GetPoints().size(), 1u);
    handler.AddPoint({104, 100});
    EXPECT_EQ(handler.GetPoints().size(), 2u);
    handler.Cancel();
    EXPECT_FALSE(handler.IsStrokeActive());
    // Without an active stroke a point is ignored, and Cancel has already dropped the recorded
    // ones.
    handler.AddPoint({200, 200});
    EXPECT_TRUE(handler.GetPoints().empty());

    handler.BeginStroke({100, 100}); // a click without movement
    // A stroke that never moved has no direction to recognise. It gives the same code as no stroke
    // at all, and it still ends the stroke.
    EXPECT_EQ(handler.EndStroke({100, 100}), -4);
    EXPECT_FALSE(handler.IsStrokeActive());

    ASSERT_TRUE(handler.GetGestureSet().Load(DefaultBytes()));
    handler.BeginStroke({300, 100});
    // A leftward stroke one pixel off the level, which must still be recognised as the gesture for
    // 270 degrees.
    for (int x = 290; x >= 100; x -= 10)
        handler.AddPoint({x, 101});
    EXPECT_EQ(handler.EndStroke({100, 101}), 57643);
    std::wstring name;
    EXPECT_TRUE(handler.GetCommandName(57643, name));
    EXPECT_EQ(name, L"Edit - Undo");
    EXPECT_FALSE(handler.GetCommandName(12345, name));
}

TEST(GestureSet, SamplesAndAnswers)
{
    GestureSet set(16);
    EXPECT_EQ(set.Recognize(Same(0)), GestureSet::kNoGestures);
    // A sample of the wrong length is refused before a gesture is created for its command, so the
    // set stays empty.
    EXPECT_EQ(set.AddSample(1, std::vector<double>(15, 0)), -1);
    EXPECT_TRUE(set.GetGestures().empty());
    // Sample ids count up from 0 within the gesture, and GetSample and RemoveSample take them.
    EXPECT_EQ(set.AddSample(33307, Same(180)), 0);
    EXPECT_EQ(set.AddSample(33307, Same(181)), 1);
    ASSERT_NE(set.GetSample(33307, 1), nullptr);
    EXPECT_EQ(set.GetSample(33307, 2), nullptr);
    EXPECT_EQ(set.Recognize(Same(180)), GestureSet::kNotTrained);
    set.Train(GestureSet::kTrainingEpochs);
    EXPECT_EQ(set.Recognize(Same(180)), 33307); // one gesture: above 0.5 is enough
    EXPECT_GT(set.Find(33307)->lastScore, 0.5);
    EXPECT_EQ(set.Recognize(Same(180)), 33307);
    EXPECT_EQ(set.Recognize(std::vector<double>(3, 0)), GestureSet::kBadInput);

    // Deleting one gesture and adding another keeps the output count: still untrained.
    GestureSet two = SmallSet();
    EXPECT_EQ(two.Recognize(Same(270)), 57643);
    EXPECT_EQ(two.Recognize(Same(90)), 57644);
    // Removing the last sample removes the gesture with it, so a second try finds nothing.
    EXPECT_TRUE(two.RemoveSample(57644, 0));
    EXPECT_FALSE(two.RemoveSample(57644, 0));
    EXPECT_EQ(two.GetGestures().size(), 1u);
    two.AddSample(33307, Same(180));
    EXPECT_EQ(two.Recognize(Same(180)), GestureSet::kNotTrained);
    two.Train(GestureSet::kTrainingEpochs);
    EXPECT_EQ(two.Recognize(Same(180)), 33307);

    two.Clear();
    std::string bytes;
    two.Save(bytes);
    EXPECT_EQ(bytes.size(), 8u + 1 + 22); // no gestures, a network of no layers
    ASSERT_TRUE(two.Load(bytes));
    EXPECT_EQ(two.Recognize(Same(180)), GestureSet::kNoGestures);
}

TEST(GestureSet, BytesRoundTrip)
{
    GestureSet set = SmallSet();
    set.Find(57643)->name = L"Zurück";
    // 300 characters do not fit the one-byte length, so this name takes the long form.
    set.Find(57644)->name = std::wstring(300, L'x');
    std::string bytes;
    ASSERT_TRUE(set.Save(bytes));
    // Names: FF FE FF, a length byte (or FF and 16 bits from 255 on), UTF-16LE.
    EXPECT_EQ(bytes.substr(8, 4), std::string("\xFF\xFE\xFF\x06", 4));
    // Header 8, name prefix 4, six UTF-16 units 12, gesture fields 20 and one sample 136: the
    // second gesture starts at byte 180. Its length 300 is 0x012C, stored low byte first.
    const size_t second = 8 + 4 + 12 + 20 + 136;
    EXPECT_EQ(bytes.substr(second, 6), std::string("\xFF\xFE\xFF\xFF\x2C\x01", 6));
    // The blob: 8482 + 264 x G bytes after its FF and 16-bit length.
    const size_t blob = 8482 + 264 * 2;
    EXPECT_EQ(bytes.size(), second + 6 + 600 + 20 + 136 + 3 + blob);
    GestureSet back(16);
    ASSERT_TRUE(back.Load(bytes));
    EXPECT_EQ(back.Find(57643)->name, L"Zurück");
    std::string again;
    back.Save(again);
    EXPECT_EQ(again, bytes);
    // Recognises without Train, so the weights must have been saved and loaded too.
    EXPECT_EQ(back.Recognize(Same(270)), 57643);
}

TEST(GestureSet, DamagedBytesLeaveTheSetEmpty)
{
    const GestureSet small = SmallSet();
    std::string good;
    small.Save(good);
    GestureSet set(16);
    // Every cut.
    for (size_t n = 0; n < good.size(); ++n) {
        // The same set is used for all cuts, so anything a partial load left behind would show up
        // here.
        ASSERT_FALSE(set.Load(good.substr(0, n))) << n;
        ASSERT_TRUE(set.GetGestures().empty());
    }
    // Byte 36: header 8, empty name 4, gesture fields 4 + 4 + 8 + 4, sample id 4. The values
    // themselves follow the count, the first at byte 40.
    const size_t values = 8 + 4 + 4 + 4 + 8 + 4 + 4; // the first sample's value count
    // The network blob takes the last 8482 + 528 = 9010 bytes, with its version at 14, its layer
    // count at 18 and the first layer's size at 22. That size must be 2 x 16 = 32 here, so 31 is
    // refused. The second gesture starts at 8 + 160, and its command follows the 4 bytes of its
    // empty name.
    struct Row {
        const char* what;
        size_t at;
        int32_t value;
    } rows[] = {
        {"version 2", 0, 2},
        {"G = 2^31 - 1", 4, 0x7FFFFFFF},
        {"G negative", 4, -1},
        {"V = 2", values, 2},
        {"V huge", values, 0x7FFFFFFF},
        {"duplicate command", 8 + 160 + 4, 57643},
        {"10^9 layers", good.size() - (8482 + 528) + 18, 1000000000},
        {"network version", good.size() - (8482 + 528) + 14, 2},
        {"a layer of 2^31 - 1", good.size() - (8482 + 528) + 22, 0x7FFFFFFF},
        {"inputs not 2N", good.size() - (8482 + 528) + 22, 31},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::string bad = good;
        PutI32(bad, r.at, r.value);
        EXPECT_FALSE(set.Load(bad));
        EXPECT_TRUE(set.GetGestures().empty());
        EXPECT_EQ(set.Recognize(Same(90)), GestureSet::kNoGestures);
    }
    std::string nan = good;
    const double notANumber = std::nan("");
    std::memcpy(nan.data() + values + 4, &notANumber, 8);
    EXPECT_FALSE(set.Load(nan));
    std::string weight = good;
    // The last eight bytes belong to the network, so this checks its numbers as the case before
    // checked a sample's.
    std::memcpy(weight.data() + weight.size() - 8, &notANumber, 8);
    EXPECT_FALSE(set.Load(weight));

    // A network of no layers is valid and untrained.
    std::string zero = good.substr(0, good.size() - (8482 + 528) - 3);
    // 0x16 is 22, the length of the short blob: 13 letters and a NUL, then version 1 and layer
    // count 0 in four bytes each. The count passed to append is needed because the literal
    // contains NULs.
    zero += '\x16';
    zero.append("NeuralNetwork\0\x01\0\0\0\0\0\0\0", 22);
    ASSERT_TRUE(set.Load(zero));
    // The gestures are still there, so the answer is not kNoGestures.
    EXPECT_EQ(set.Recognize(Same(90)), GestureSet::kNotTrained);
}

TEST(GestureSet, FuzzReplay)
{
    std::string bytes;
    SmallSet().Save(bytes);
    lvtest::FuzzOptions options;
    options.mutantsPerSeed = 300;
    options.derive = lvtest::FuzzCuts(97);
    // Both seeds are valid files, so that mutants can get past the first checks of Load.
    ASSERT_TRUE(lvtest::FuzzReplay({bytes, DefaultBytes()}, GestureSetFuzzOne, options));
}

TEST(GestureSet, DefaultSet)
{
    const std::string bytes = DefaultBytes();
    EXPECT_EQ(bytes.size(), 15277u);
    GestureSet set(16);
    ASSERT_TRUE(set.Load(bytes));
    std::string again;
    set.Save(again);
    EXPECT_EQ(again, bytes);
    ASSERT_EQ(set.GetGestures().size(), 16u);
    const auto& table = DefaultGestureSamples();
    // The gestures must be in table order, since the two are compared index by index.
    for (size_t i = 0; i < table.size(); ++i) {
        const Gesture& g = *set.GetGestures()[i];
        EXPECT_EQ(g.cmd, table[i].cmd);
        EXPECT_EQ(g.nextSampleId, table[i].nextSampleId);
        ASSERT_EQ(g.samples.size(), 1u);
        EXPECT_EQ(g.samples.begin()->first, table[i].sampleId);
    }
    EXPECT_EQ(set.Recognize(Same(270)), 57643);
    EXPECT_EQ(set.Recognize(Same(90)), 57644);
    EXPECT_EQ(set.Recognize(Same(180)), 33307);

    // Strokes drawn after every sample, of several sizes, jittered and unevenly sampled.
    std::mt19937 random(42);
    int right = 0, total = 0;
    for (const DefaultGestureSample& s : table)
        for (double step : {8.0, 15.0, 30.0})
            for (int n = 0; n < 10; ++n) {
                std::vector<double> angles;
                // Recognize wants exactly 16 angles, so the drawn points are resampled first, as
                // for a real stroke.
                ASSERT_TRUE(ResampleStroke(
                    Stroke({std::begin(s.angles), std::end(s.angles)}, step, 2, random), 16, angles));
                right += set.Recognize(angles) == s.cmd;
                ++total;
            }
    // Whole numbers avoid rounding. A table of 16 samples gives 16 x 3 x 10 = 480 strokes, of
    // which 456 must be right.
    EXPECT_GE(right * 100, total * 95) << right << " of " << total;
}
