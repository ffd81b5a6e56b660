// Damaged copies of real and hand-made containers: truncated, with flipped and
// overwritten bytes. Opening them, building every map and walking every tile directory
// must never read outside the data (AddressSanitizer in ./test) nor crash.
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "garmin/img/BitReader.h"
#include "garmin/img/GarminImgFileComplete.h"
#include "garmin/img/GarminImgFileTiled.h"
#include "garmin/img/GarminMpsMapList.h"
#include "garmin/img/ImgBuilder.h"
#include "garmin/img/MkgmapFixture.h"
#include "support/TestSupport.h"

namespace {

// Touches every answer of a tile directory; returns a checksum so nothing is optimised away.
uint64_t WalkTre(const GarminTre& tre)
{
    uint64_t sum = tre.GetFirstUsedLevel();
    for (unsigned level = 0; level < GarminTre::kLevels; ++level) {
        for (uint32_t i = 0; i < tre.GetSubdivisionCount(level); ++i) {
            const uint8_t* record = tre.GetSubdivision(level, i);
            if (!record)
                break;   // records beyond the data stay beyond it
            for (uint32_t k = 0; k < 14; ++k)
                sum += record[k];
            double a, b, c, d;
            if (tre.GetSubdivisionBounds(level, i, a, b, c, d))
                sum += static_cast<uint64_t>(a != b);
            if (const uint8_t* ext = tre.GetExtTypeRecord(level, i))
                sum += ext[12];
        }
    }
    unsigned level;
    uint32_t index;
    for (uint32_t n = 0; n < 64; ++n)
        sum += tre.LocateSubdivision(n, level, index) ? index : 0;
    return sum;
}

uint64_t WalkImage(const GarminSubImage& image)
{
    uint64_t sum = 0;
    for (int t = 0; t < kImgSubFileTypeCount; ++t) {
        ByteRange range = image.GetSubFile(static_cast<ImgSubFileType>(t));
        for (uint32_t i = 0; range && i < range.size; ++i)
            sum += range.data[i];   // every byte of the range is mapped
        BitReaderLsb bits;
        bits.Init(range.data, range.size);
        uint32_t v;
        while (bits.ReadBits(v, 29) && bits.BitReader::ReadBits(v, 7))
            sum += v;
    }
    if (image.GetTre())
        sum += WalkTre(*image.GetTre());
    std::vector<uint32_t> numbers;
    GarminMpsMapList(&image).GetMapNumbers(numbers);
    return sum + numbers.size();
}

// The fuzz entry point of the container readers (the shape of LLVMFuzzerTestOneInput).
int FuzzGarminImg(const uint8_t* data, size_t size, const std::filesystem::path& scratch)
{
    lvtest::WriteFileBytes(scratch, std::string(reinterpret_cast<const char*>(data), size));
    GarminImgFileComplete whole;
    GarminImgFileTiled mapped;
    for (GarminImgFile* file : {static_cast<GarminImgFile*>(&whole), static_cast<GarminImgFile*>(&mapped)}) {
        if (!file->Open(scratch)) {
            EXPECT_NE(file->GetError(), ImgError::None);
            continue;
        }
        uint64_t sum = file->GetSubFiles().size();
        for (auto f = file->CreateFactory(); f->HasCurrent(); f->Next()) {
            if (auto image = f->CreateSubImage())
                sum += WalkImage(*image);
        }
        EXPECT_GE(sum, 0u);
    }
    return 0;
}

// The fuzz entry point of the tile directory, over exactly `size` heap bytes.
int FuzzGarminTre(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> exact(data, data + size);
    GarminTre tre;
    tre.Parse(exact.data(), static_cast<uint32_t>(exact.size()));
    return static_cast<int>(WalkTre(tre) & 1);
}

std::vector<std::string> SeedContainers()
{
    std::vector<std::string> seeds;
    lvtest::ImgBuilder b;
    b.Description("seed");
    b.Add("00000001", "TRE", lvtest::SubFileBytes(0x74, 0x100));
    b.Add("00000001", "RGN", lvtest::SubFileBytes(0x7D, 200000));
    b.Add("00000002", "MPS", std::string("L\x0B\x00\x01\x00\x02\x00\x81\x96\x98\x00\x00\x00\x00", 14) + std::string(20, 'x'));
    seeds.push_back(b.Build());
    if (!lvtest::HaveTool("mkgmap"))
        return seeds;
    for (auto which : {lvtest::GarminFixture::Plain, lvtest::GarminFixture::Routable, lvtest::GarminFixture::Indexed}) {
        const auto& fixture = lvtest::GetGarminFixture(which);
        EXPECT_TRUE(fixture.error.empty()) << fixture.error;
        if (fixture.error.empty())
            seeds.push_back(lvtest::ReadFileBytes(fixture.img));
    }
    return seeds;
}

// A container cut short loses the sub-files that reach past the cut, and only those.
void ExpectCutSubFilesLeftOut(const std::filesystem::path& full, const std::filesystem::path& cut, uint64_t size)
{
    GarminImgFileComplete original;
    ASSERT_TRUE(original.Open(full));
    std::map<std::string, bool> fits;   // name + type -> whole within the cut
    for (const ImgSubFileInfo& info : original.GetSubFiles()) {
        if (info.Type() == ImgSubFileType::None)
            continue;
        uint64_t end = static_cast<uint64_t>(info.firstBlock) * original.GetBlockSize() + info.size;
        fits[std::string(info.name.data(), 8) + GetImgSubFileTypeName(info.Type())] = end <= size;
    }
    GarminImgFileComplete whole;
    GarminImgFileTiled mapped;
    for (GarminImgFile* file : {static_cast<GarminImgFile*>(&whole), static_cast<GarminImgFile*>(&mapped)}) {
        if (size < GarminImgFile::kHeaderSize) {
            EXPECT_FALSE(file->Open(cut));
            EXPECT_EQ(file->GetError(), ImgError::TooSmall);
            continue;
        }
        ASSERT_TRUE(file->Open(cut));
        for (auto f = file->CreateFactory(); f->HasCurrent(); f->Next()) {
            auto image = f->CreateSubImage();
            for (int t = 0; t < kImgSubFileTypeCount; ++t) {
                auto type = static_cast<ImgSubFileType>(t);
                if (image->HasSubFile(type)) {
                    EXPECT_TRUE(fits[image->GetNameText() + GetImgSubFileTypeName(type)])
                        << image->GetNameText() << " " << GetImgSubFileTypeName(type);
                }
            }
        }
    }
}

TEST(GarminImgFuzzTest, TruncatedContainers)
{
    lvtest::TempDir dir;
    std::mt19937 random(1402);
    for (const std::string& seed : SeedContainers()) {
        lvtest::WriteFileBytes(dir / "full.img", seed);
        std::vector<size_t> cuts = {0, 1, 1023, 1024, 1025, 1536, seed.size() - 1};
        for (size_t at = 2048; at < seed.size(); at += 512 + random() % 2048)
            cuts.push_back(at - 1 + random() % 3);
        for (size_t cut : cuts) {
            SCOPED_TRACE(cut);
            size_t size = std::min(cut, seed.size());
            FuzzGarminImg(reinterpret_cast<const uint8_t*>(seed.data()), size, dir / "cut.img");
            ExpectCutSubFilesLeftOut(dir / "full.img", dir / "cut.img", size);
        }
    }
}

TEST(GarminImgFuzzTest, CorruptedContainers)
{
    lvtest::TempDir dir;
    std::mt19937 random(1403);
    const uint8_t extremes[] = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF};
    for (const std::string& seed : SeedContainers()) {
        for (int round = 0; round < 150; ++round) {
            std::string bytes = seed;
            int changes = 1 + static_cast<int>(random() % 4);
            for (int k = 0; k < changes; ++k) {
                // Mostly the header, the table and the first sub-file headers.
                size_t span = random() % 4 != 0 ? std::min<size_t>(bytes.size(), 6144) : bytes.size();
                size_t at = random() % span;
                switch (random() % 3) {
                case 0: bytes[at] = static_cast<char>(bytes[at] ^ (1u << (random() % 8))); break;
                case 1: bytes[at] = static_cast<char>(extremes[random() % sizeof extremes]); break;
                default:
                    for (size_t i = at; i < std::min(bytes.size(), at + 4); ++i)
                        bytes[i] = static_cast<char>(0xFF);
                }
            }
            SCOPED_TRACE(round);
            FuzzGarminImg(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), dir / "bad.img");
        }
    }
}

TEST(GarminImgFuzzTest, CorruptedTileDirectories)
{
    std::vector<std::string> seeds;
    for (const std::string& container : SeedContainers()) {
        lvtest::TempDir dir;
        lvtest::WriteFileBytes(dir / "seed.img", container);
        GarminImgFileComplete file;
        ASSERT_TRUE(file.Open(dir / "seed.img"));
        for (auto f = file.CreateFactory(); f->HasCurrent(); f->Next()) {
            auto image = f->CreateSubImage();
            ByteRange tre = image->GetSubFile(ImgSubFileType::Tre);
            if (tre)
                seeds.emplace_back(reinterpret_cast<const char*>(tre.data), tre.size);
        }
    }
    ASSERT_FALSE(seeds.empty());
    std::mt19937 random(1404);
    for (const std::string& seed : seeds) {
        for (size_t cut = 0; cut <= seed.size(); cut += 1 + cut / 8)
            FuzzGarminTre(reinterpret_cast<const uint8_t*>(seed.data()), cut);
        for (int round = 0; round < 2000; ++round) {
            std::string bytes = seed;
            for (int k = 0; k < 1 + static_cast<int>(random() % 3); ++k) {
                size_t at = random() % (random() % 2 ? std::min<size_t>(bytes.size(), 0xBC) : bytes.size());
                bytes[at] = static_cast<char>(random() % 2 ? random() : bytes[at] ^ (1u << (random() % 8)));
            }
            FuzzGarminTre(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        }
    }
}

} // namespace
