// Damaged TYP images: truncated, with flipped and overwritten bytes, and with lying
// offsets and counts. Loading them and decoding every definition must never read outside
// the image (AddressSanitizer in ./test) nor crash.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "garmin/img/GarminTypFile.h"
#include "garmin/render/GarminTyp.h"
#include "garmin/render/GarminTypBlocks.h"
#include "garmin/render/TypBuilder.h"
#include "garmin/render/TypFixture.h"
#include "support/FuzzReplay.h"
#include "support/TestSupport.h"

namespace {

using lvtest::Bgr;
using lvtest::Bytes;
using lvtest::TypLabel;
using lvtest::operator+;

// Reads every byte of a decoded bitmap, so that AddressSanitizer sees a bitmap whose size and
// storage disagree. An empty one adds 0.
uint64_t Sum(const PackedDib& dib)
{
    uint64_t sum = dib.size();
    for (uint8_t b : dib)
        sum += b;
    return sum;
}

// Loads the image and touches every style; each definition also goes through the
// decoders with day and night images.
int FuzzGarminTyp(const uint8_t* data, size_t size)
{
    GarminTypFile file;
    // Attach takes a 32-bit size, so a larger input is turned away before the cast could cut it
    // down. A refused image ends the run here.
    if (size > UINT32_MAX || !file.Attach(data, static_cast<uint32_t>(size)))
        return lvtest::FuzzKeep(0);
    GarminTyp typ;
    // A failed Load does not end the run: the styles and the decoders below are exercised either
    // way.
    uint64_t sum = typ.Load(file) ? 1 : 0;
    typ.ForEachPointStyle(
        [&](uint32_t code, const GarminPointStyle& s) { sum += code + s.name.size() + Sum(s.icon); });
    typ.ForEachLineStyle([&](uint32_t code, const GarminLineStyle& s) {
        // A line style may have no first pen, for instance when it has no border, hence the null
        // check.
        sum += code + s.name.size() + Sum(s.pattern) + (s.firstPen ? s.firstPen->GetUserStyle().size() : 0);
    });
    typ.ForEachPolygonStyle([&](uint32_t code, const GarminPolygonStyle& s) { sum += code + s.drawOrder; });
    // The count comes from the header and may claim up to 0xFFFFFFFF / 5 records, so the walk
    // stops at the first null record instead of trusting it. A record is five bytes long, so
    // record[4] is its last.
    for (uint32_t i = 0; i < file.GetDrawOrderCount(); ++i)
        if (const uint8_t* record = file.GetDrawOrderRecord(i))
            sum += record[0] + record[4];
        else
            break;
    // Each indexed definition again through the decoders, with day and night images.
    for (int kind = 0; kind < GarminTypFile::kKindCount; ++kind) {
        const GarminTypFile::Section& s = file.GetSection(static_cast<GarminTypFile::Kind>(kind));
        // The sums are made in 64 bits because offset plus length can wrap in 32. A record needs
        // two bytes of type word and at least one of offset; the minimum of 3 also keeps a record
        // size of 0 from looping forever.
        for (uint64_t at = s.indexOffset;
             s.recordSize >= 3 && at + s.recordSize <= uint64_t{s.indexOffset} + s.indexLength;
             at += s.recordSize) {
            // The low 16 bits of the record's offset (the index lies inside the image).
            const uint64_t start =
                uint64_t{s.dataOffset} + data[at + 2] + (s.recordSize > 3 ? data[at + 3] << 8 : 0);
            // Damaged offsets can point anywhere, and at start == size no byte is left to decode.
            if (start >= size)
                continue;
            // The cursor reaches to the end of the image, not of the section, so a decoder can run
            // on into whatever bytes follow the definition.
            const model::binary::ByteCursor def(data + start, size - start);
            TypDefImage day, night;
            if (kind == GarminTypFile::kPoints) {
                if (auto style = typ.ParsePointDef(def, file.GetCodePage(), nullptr, &day, &night))
                    sum += Sum(style->icon);
            } else if (kind == GarminTypFile::kLines) {
                if (auto style = typ.ParseLineDef(def, file.GetCodePage(), nullptr, &day, &night))
                    sum += Sum(style->pattern);
            } else if (auto style = typ.ParsePolygonDef(def, file.GetCodePage(), nullptr, &day, &night)) {
                sum += style->twoPass;
            }
            // Read even when the parser gave no style, since it may have filled the images before
            // it stopped.
            sum += Sum(day.bitmap) + Sum(night.bitmap) + day.label.size();
        }
    }
    return lvtest::FuzzKeep(sum);
}

std::string Seed(const lvtest::TypContents& c)
{
    const Bytes bytes = lvtest::BuildTyp(c);
    return std::string(bytes.begin(), bytes.end());
}

std::vector<std::string> Seeds()
{
    // 32 rows of 4 bytes, one bit per pixel. The bytes i * 37 all differ, so the pattern cannot be
    // reduced to a solid colour.
    Bytes area(128);
    for (size_t i = 0; i < area.size(); ++i)
        area[i] = static_cast<uint8_t>(i * 37);
    lvtest::TypContents c;
    // The key is type << 5 | subtype, with 0x2000 for extended types. The first point sets all
    // four low flag bits: two bitmaps, labels and a label style with two colours. The second has
    // 28-bit colours, two of them in 7 bytes, then one byte of pixels. The third has a label and
    // no bitmap.
    c.points = {
        {0x2F << 5 | 1, Bytes{0x0F, 3, 2} + Bytes{2, 0x10} + Bgr(0xFF0000) + Bgr(0x00FF00) +
                            Bytes{0x24, 0x09} + Bytes{1, 0} + Bgr(0x0000FF) + Bytes{0x05, 0x02} +
                            TypLabel({{0, "Fuel"}, {4, "Tank"}}) + Bytes{0x1A} + Bgr(1) + Bgr(2)},
        {0x2F << 5 | 2, Bytes{0x01, 2, 1, 2, 0x20, 0x00, 0x00, 0xFF, 0x00, 0xF0, 0x0F, 0xF0, 0x04}},
        {0x2000 | 0x15 << 5 | 1, Bytes{0x04, 0, 0} + TypLabel({{2, "Ext"}})},
    };
    // The low three bits of the first byte are the line type and the bits above them the number of
    // pattern rows, 4 bytes each: 2 << 3 | 1 is type 1 with 8 pattern bytes. Without rows, widths
    // follow the colours instead. Bytes(6, 9) is filler for two more colours, Bytes(3, 9) for one.
    c.lines = {
        {0x01 << 5,
         Bytes{0x00, 0x05} + Bgr(1) + Bgr(2) + Bytes{3, 5} + TypLabel({{0, "Road"}}) + Bytes{0x03}},
        {0x02 << 5, Bytes{0x01, 0x00} + Bgr(1) + Bgr(2) + Bytes(6, 9) + Bytes{2, 4}},
        {0x03 << 5, Bytes{0x03, 0x00} + Bgr(1) + Bytes(6, 9) + Bytes{2, 0}},
        {0x04 << 5, Bytes{0x05, 0x00} + Bgr(1) + Bgr(2) + Bytes(3, 9) + Bytes{2, 4}},
        {0x05 << 5, Bytes{0x07, 0x00} + Bgr(1) + Bytes(3, 9) + Bytes{2}},
        {0x06 << 5, Bytes{2 << 3 | 1, 0x05} + Bgr(1) + Bgr(2) + Bgr(3) + Bgr(4) + Bytes(8, 0xF0) +
                        TypLabel({{0, "P"}}) + Bytes{0x08} + Bgr(5)},
        {0x07 << 5, Bytes{3 << 3 | 3, 0x00} + Bgr(1) + Bgr(3) + Bgr(4) + Bytes(12, 0x3C)},
        {0x08 << 5, Bytes{1 << 3 | 5, 0x00} + Bgr(1) + Bgr(2) + Bgr(3) + Bytes(4, 0x99)},
        {0x09 << 5, Bytes{2 << 3 | 7, 0x00} + Bgr(1) + Bgr(3) + Bytes(8, 0x0F)},
    };
    for (uint8_t type : {6, 7, 8, 9, 11, 13, 14, 15}) {
        Bytes def{static_cast<uint8_t>(type | 0x30)};
        // The type sets how many 3-byte colours follow: four for 9, three for 11 and 13, two for 8
        // and 15. Type 7 has a second one too, added below as three zero bytes. From type 8 on the
        // 128 pattern bytes come next.
        const int colours = type == 9 ? 4 : type == 11 || type == 13 ? 3 : type == 8 || type == 15 ? 2 : 1;
        for (int i = 0; i < colours; ++i)
            def = def + Bgr(0x111111u * static_cast<uint32_t>(i + 1));
        if (type == 7)
            def = def + Bytes(3, 0);
        if (type >= 8)
            def = def + area;
        c.polygons.push_back(
            {static_cast<uint16_t>(type << 5), def + TypLabel({{0, "A"}}) + Bytes{0x0B} + Bgr(7)});
    }
    c.polygons.push_back({0x2000 | 0x03 << 5 | 2, Bytes{0x06} + Bgr(0x020202)});
    // A {0, 0} record starts the next drawing level. So 0x06 is on level 1, 0x07 on level 2 and
    // 0x0E on level 3. The mask 5 has bits 0 and 2 set and puts the extended subtypes 0x10300 and
    // 0x10302 on level 2.
    c.drawOrder = {{0x06, 0}, {0, 0}, {0x07, 0}, {0x03, 5}, {0, 0}, {0x0E, 0}};
    std::vector<std::string> seeds{Seed(c)};
    // The second seed has the same contents without the signature and with 5-byte index records,
    // so the stricter section checks and the longer offsets are damaged too.
    c.signature = false;
    c.recordSize = 5;
    seeds.push_back(Seed(c));
    return seeds;
}

// Guards the fuzz test below: if the seeds themselves were refused, nearly all mutants would end
// at Attach and prove little. The name Tank shows that language 4 was preferred to language 0.
TEST(GarminTypFuzzTest, SeedsLoad)
{
    for (const std::string& seed : Seeds()) {
        GarminTypFile file;
        ASSERT_TRUE(
            file.Attach(reinterpret_cast<const uint8_t*>(seed.data()), static_cast<uint32_t>(seed.size())));
        GarminTyp typ;
        ASSERT_TRUE(typ.Load(file));
        EXPECT_EQ(typ.FindPointStyle(0x2F01, GarminTyp::kNoLevel)->name, L"Tank");
        EXPECT_EQ(typ.FindPolygonStyle(0x0E, GarminTyp::kNoLevel)->drawOrder, 3);
        EXPECT_EQ(typ.FindPolygonStyle(0x10302, GarminTyp::kNoLevel)->drawOrder, 2);
    }
}

TEST(GarminTypFuzzTest, DamagedImages)
{
    lvtest::FuzzOptions options;
    options.derive = lvtest::FuzzCuts(16);
    // A fixed seed makes a failing run repeatable.
    options.randomSeed = 102;
    options.mutantsPerSeed = 1500;
    lvtest::FuzzMutations& how = options.mutations;
    how.kinds = {lvtest::FuzzChange::RandomByte,  lvtest::FuzzChange::FlipBit,
                 lvtest::FuzzChange::ExtremeWord, lvtest::FuzzChange::ExtremeByte,
                 lvtest::FuzzChange::Erase,       lvtest::FuzzChange::Truncate};
    // Half of the changes in the header's section table.
    how.focusBytes = 92;
    how.focusPercent = 50;
    ASSERT_TRUE(lvtest::FuzzReplay(Seeds(), FuzzGarminTyp, options));
}

// TYP files as mkgmap writes them (the polygon-order editor's fixtures), damaged alike.
TEST(GarminTypFuzzTest, DamagedCompiledFiles)
{
    LV_REQUIRE_TOOL("mkgmap");
    LV_REQUIRE_TOOL("python3");
    std::vector<std::string> seeds;
    // A fixture that could not be built stops the test with its own error text, rather than
    // passing an empty seed on.
    for (int seed = 11; seed <= 16; ++seed) {
        const lvtest::TypFixture fixture = lvtest::GetTypFixture(seed);
        ASSERT_TRUE(fixture.error.empty()) << fixture.error;
        seeds.push_back(lvtest::ReadFileBytes(fixture.typ));
    }
    // The kinds of change are not set here, so the defaults of FuzzMutations apply, unlike in the
    // test above.
    lvtest::FuzzOptions options;
    options.derive = lvtest::FuzzCuts(64);
    options.randomSeed = 113;
    options.mutantsPerSeed = 400;
    options.mutations.focusBytes = 92;
    options.mutations.focusPercent = 30;
    ASSERT_TRUE(lvtest::FuzzReplay(seeds, FuzzGarminTyp, options));
}

} // namespace
