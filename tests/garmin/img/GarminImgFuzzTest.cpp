// Damaged copies of real and hand-made containers: truncated, with flipped and
// overwritten bytes. Opening them, building every map and walking every tile directory
// must never read outside the data (AddressSanitizer in ./test) nor crash.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "garmin/img/GarminImgFileComplete.h"
#include "garmin/img/GarminImgFileTiled.h"
#include "garmin/img/GarminMpsMapList.h"
#include "garmin/img/ImgBuilder.h"
#include "garmin/img/MkgmapFixture.h"
#include "model/binary/BitReader.h"
#include "support/FuzzReplay.h"
#include "support/TestSupport.h"

namespace {

// Touches every answer of a tile directory; returns a checksum so nothing is optimised away.
uint64_t WalkTre(const GarminTre& tre)
{
    // The sum only gives every answer a use; its value is never compared with anything.
    uint64_t sum = tre.GetFirstUsedLevel();
    for (unsigned level = 0; level < GarminTre::kLevels; ++level) {
        for (uint32_t i = 0; i < tre.GetSubdivisionCount(level); ++i) {
            const uint8_t* record = tre.GetSubdivision(level, i);
            if (!record)
                break; // records beyond the data stay beyond it
            // A record that is handed out must have at least 14 readable bytes, whatever its
            // level, because all of them are read here.
            for (uint32_t k = 0; k < 14; ++k)
                sum += record[k];
            double a, b, c, d;
            // The four doubles start uninitialised, so they may only be read after the call has
            // returned true. The comparison then adds 0 or 1.
            if (tre.GetSubdivisionBounds(level, i, a, b, c, d))
                sum += static_cast<uint64_t>(a != b);
            // Reading byte 12 means that a non-null extended-type record must be at least 13 bytes
            // long.
            if (const uint8_t* ext = tre.GetExtTypeRecord(level, i))
                sum += ext[12];
        }
    }
    unsigned level;
    uint32_t index;
    // The numbers 0 to 63 are tried whatever the directory holds, so numbers it does not have are
    // asked for as well. The index is used only after a successful look-up, since a failed one may
    // leave it unset.
    for (uint32_t n = 0; n < 64; ++n)
        sum += tre.LocateSubdivision(n, level, index) ? index : 0;
    return sum;
}

uint64_t WalkImage(const GarminSubImage& image)
{
    uint64_t sum = 0;
    for (int t = 0; t < kImgSubFileTypeCount; ++t) {
        // Every type is asked for, including those the map lacks, so the rest of this loop also
        // runs with an empty range.
        ByteRange range = image.GetSubFile(static_cast<ImgSubFileType>(t));
        for (uint32_t i = 0; range && i < range.size; ++i)
            sum += range.data[i]; // every byte of the range is mapped
        BitReader bits;
        bits.Init(range.data, range.size);
        uint32_t v;
        // Each round takes 36 bits, 29 in one bit order and 7 in the other, so successive rounds
        // start alternately on a byte boundary and 4 bits past one. The second read overwrites the
        // first, so only the 7-bit value reaches the sum. The loop ends when either read finds too
        // few bits left, which exercises the end of the data.
        while (bits.ReadBitsLsb(v, 29) && bits.ReadBits(v, 7))
            sum += v;
    }
    if (image.GetTre())
        sum += WalkTre(*image.GetTre());
    std::vector<uint32_t> numbers;
    // The list is asked of every image, with or without a product list, and the result of the call
    // is ignored: finding no numbers is a valid outcome on damaged data.
    GarminMpsMapList(&image).GetMapNumbers(numbers);
    return sum + numbers.size();
}

// The fuzz entry point of the container readers (the shape of LLVMFuzzerTestOneInput).
int FuzzGarminImg(const uint8_t* data, size_t size, const std::filesystem::path& scratch)
{
    // The readers open a path, not a buffer, so each input is first written over the same scratch
    // file.
    lvtest::WriteFileBytes(scratch, std::string(reinterpret_cast<const char*>(data), size));
    GarminImgFileComplete whole;
    GarminImgFileTiled mapped;
    // Both readers get the same bytes. The casts give the braced list one element type, without
    // which it could not be deduced.
    for (GarminImgFile* file : {static_cast<GarminImgFile*>(&whole), static_cast<GarminImgFile*>(&mapped)}) {
        if (!file->Open(scratch)) {
            // A refused file is a normal outcome here, but the reader has to say why it refused.
            EXPECT_NE(file->GetError(), ImgError::None);
            continue;
        }
        uint64_t sum = file->GetSubFiles().size();
        for (auto f = file->CreateFactory(); f->HasCurrent(); f->Next()) {
            // A damaged container may yield no image for an entry; the walk then goes on with the
            // next one.
            if (auto image = f->CreateSubImage())
                sum += WalkImage(*image);
        }
        lvtest::FuzzKeep(sum);
    }
    return 0;
}

// The fuzz entry point of the tile directory.
int FuzzGarminTre(const uint8_t* data, size_t size)
{
    GarminTre tre;
    // The walk follows whatever Parse made of the bytes, so a directory that was rejected or only
    // partly read must still answer every question within its data.
    tre.Parse(data, static_cast<uint32_t>(size));
    return lvtest::FuzzKeep(WalkTre(tre));
}

std::vector<std::string> SeedContainers()
{
    // The hand-made container is added unconditionally, so there is at least one seed even when no
    // compiled fixture is found.
    std::vector<std::string> seeds;
    lvtest::ImgBuilder b;
    b.Description("seed");
    b.Add("00000001", "TRE", lvtest::SubFileBytes(0x74, 0x100));
    b.Add("00000001", "RGN", lvtest::SubFileBytes(0x7D, 200000));
    // The explicit length of 14 is needed because the literal contains zero bytes, and a plain C
    // string would end at the first of them.
    b.Add("00000002", "MPS",
          std::string("L\x0B\x00\x01\x00\x02\x00\x81\x96\x98\x00\x00\x00\x00", 14) + std::string(20, 'x'));
    seeds.push_back(b.Build());
    using lvtest::GarminFixture;
    for (const auto* fixture : lvtest::InstalledGarminFixtures(
             {GarminFixture::Plain, GarminFixture::Routable, GarminFixture::Indexed}))
        seeds.push_back(lvtest::ReadFileBytes(fixture->img));
    return seeds;
}

// A container cut short loses the sub-files that reach past the cut, and only those, and
// never silently: a cut that loses anything is named as damage.
void ExpectCutSubFilesLeftOut(const std::filesystem::path& full, const std::filesystem::path& cut,
                              uint64_t size)
{
    GarminImgFileComplete original;
    // An ASSERT leaves only this helper, not the calling test, and it requires the void return
    // type.
    ASSERT_TRUE(original.Open(full));
    std::map<std::string, bool> fits; // name + type -> whole within the cut
    for (const ImgSubFileInfo& info : original.GetSubFiles()) {
        // Entries of a type the readers do not know never show up through HasSubFile, so they
        // would have nothing to be compared with.
        if (info.Type() == ImgSubFileType::None)
            continue;
        // The widening comes before the multiplication so that large block numbers cannot wrap at
        // 32 bits. With first block 4, blocks of 512 bytes and a size of 1000, the end is 2048 +
        // 1000 = 3048: a cut at 3048 keeps the sub-file, a cut at 3047 loses it.
        uint64_t end = static_cast<uint64_t>(info.firstBlock) * original.GetBlockSize() + info.size;
        fits[std::string(info.name.data(), 8) + GetImgSubFileTypeName(info.Type())] = end <= size;
    }
    GarminImgFileComplete whole;
    GarminImgFileTiled mapped;
    for (GarminImgFile* file : {static_cast<GarminImgFile*>(&whole), static_cast<GarminImgFile*>(&mapped)}) {
        // Below the header size there is nothing to recover, so opening must fail with this one
        // error. From the header size on, the file must open and report the loss as damage.
        if (size < GarminImgFile::kHeaderSize) {
            EXPECT_FALSE(file->Open(cut));
            EXPECT_EQ(file->GetError(), ImgError::TooSmall);
            continue;
        }
        ASSERT_TRUE(file->Open(cut));
        const bool lost = std::any_of(fits.begin(), fits.end(), [](const auto& f) { return !f.second; });
        if (lost) {
            EXPECT_FALSE(file->GetDamage().empty()) << "cut at " << size;
        }
        for (auto f = file->CreateFactory(); f->HasCurrent(); f->Next()) {
            auto image = f->CreateSubImage();
            for (int t = 0; t < kImgSubFileTypeCount; ++t) {
                auto type = static_cast<ImgSubFileType>(t);
                if (image->HasSubFile(type)) {
                    // The key must be put together exactly as it was for the map above. A sub-file
                    // that the full container never had is inserted here as false, so an invented
                    // one fails too.
                    EXPECT_TRUE(fits[image->GetNameText() + GetImgSubFileTypeName(type)])
                        << image->GetNameText() << " " << GetImgSubFileTypeName(type);
                }
            }
        }
    }
}

// A field of a table entry set to a limit: the sub-file's size, its part number, its
// container flag or one of its block numbers.
void DamageTableEntry(std::string& bytes, std::mt19937& random)
{
    size_t entries = 0;
    // Counts the leading entries that lie whole within the bytes and start with a 1. The size test
    // comes first, so the byte is never read past the end of a short input.
    while (GarminImgFile::kTableOffset + (entries + 1) * ImgDirectoryEntry::kSize <= bytes.size() &&
           bytes[GarminImgFile::kTableOffset + entries * ImgDirectoryEntry::kSize] == 1)
        ++entries;
    // With no entry there is nothing to damage, and the modulo below would divide by zero.
    if (entries == 0)
        return;
    // The modulo binds before the multiplication: an entry number is drawn first and then scaled
    // to its offset.
    const size_t entry = GarminImgFile::kTableOffset + random() % entries * ImgDirectoryEntry::kSize;
    static const uint32_t kLimits[] = {0, 1, 0xFF, 0x7FFF, 0xFFFE, 0xFFFF, 0x7FFFFFFF, 0xFFFFFFFF};
    const uint32_t v = kLimits[random() % std::size(kLimits)];
    switch (random() % 4) {
    case 0:
        lvtest::PutLe(bytes, entry + 0x0C, v, 4);
        break;
    case 1:
        // The cast keeps the low byte only, so 0x7FFF is stored as 0xFF and 0xFFFE as 0xFE.
        bytes[entry + 0x10] = static_cast<char>(v);
        break;
    case 2:
        bytes[entry + 0x11] = static_cast<char>(v);
        break;
    default:
        // Block numbers are two bytes each, so slot 3 lies at 0x20 + 6 = 0x26 of the entry.
        lvtest::PutLe(bytes, entry + 0x20 + 2 * (random() % ImgDirectoryEntry::kMaxBlocks), v, 2);
    }
}

TEST(GarminImgFuzzTest, TruncatedContainers)
{
    lvtest::TempDir dir;
    // The fixed seed makes every run try the same cuts. The generator is captured by reference and
    // continues from one container to the next.
    std::mt19937 random(1402);
    lvtest::FuzzOptions options;
    // Around the header, the table and the first blocks, then every block or so.
    options.derive = [&random](const std::string& seed, const lvtest::FuzzSink& run) {
        // Some of these may lie past the end of a small container; the clamp below turns them into
        // the whole container. The last one needs a seed that is not empty.
        std::vector<size_t> cuts = {0, 1, 1023, 1024, 1025, 1536, seed.size() - 1};
        // Steps are 512 to 2559 bytes long, and each cut falls on the chosen offset or one byte to
        // either side: at 2048 it is 2047, 2048 or 2049.
        for (size_t at = 2048; at < seed.size(); at += 512 + random() % 2048)
            cuts.push_back(at - 1 + random() % 3);
        for (size_t cut : cuts) {
            if (!run(seed.substr(0, std::min(cut, seed.size()))))
                return;
        }
    };
    auto fuzz = [&dir](const uint8_t* data, size_t size) {
        // This call writes cut.img, which the check after it opens, so the order matters.
        FuzzGarminImg(data, size, dir / "cut.img");
        ExpectCutSubFilesLeftOut(dir / "full.img", dir / "cut.img", size);
        return 0;
    };
    // The seeds are replayed one by one because full.img must hold the very container that is
    // being cut.
    for (const std::string& seed : SeedContainers()) {
        lvtest::WriteFileBytes(dir / "full.img", seed);
        ASSERT_TRUE(lvtest::FuzzReplay({seed}, fuzz, options));
    }
}

TEST(GarminImgFuzzTest, CorruptedContainers)
{
    lvtest::TempDir dir;
    lvtest::FuzzOptions options;
    options.randomSeed = 1403;
    options.mutantsPerSeed = 200;
    // A reference, so that the settings below reach the options handed to the replay.
    lvtest::FuzzMutations& how = options.mutations;
    how.kinds = {lvtest::FuzzChange::FlipBit, lvtest::FuzzChange::ExtremeByte,
                 lvtest::FuzzChange::ExtremeWord};
    how.extremeBytes = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF};
    how.extremeWords = {0xFFFFFFFF};
    how.maxSteps = 4;
    // Mostly the header, the table and the first sub-file headers.
    how.focusBytes = 6144;
    how.focusPercent = 75;
    // This change knows the layout of the table and puts limits into whole fields, next to the
    // generic bit, byte and word changes.
    how.extra = {DamageTableEntry};
    auto fuzz = [&dir](const uint8_t* data, size_t size) {
        return FuzzGarminImg(data, size, dir / "bad.img");
    };
    ASSERT_TRUE(lvtest::FuzzReplay(SeedContainers(), fuzz, options));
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
            // The range points at data the reader provides, so the bytes are copied into a string
            // before the reader and the directory go out of scope.
            ByteRange tre = image->GetSubFile(ImgSubFileType::Tre);
            if (tre)
                seeds.emplace_back(reinterpret_cast<const char*>(tre.data), tre.size);
        }
    }
    // Without a single tile directory the replay would have nothing to test and could still pass.
    ASSERT_FALSE(seeds.empty());
    lvtest::FuzzOptions options;
    options.derive = lvtest::FuzzCuts(8);
    options.randomSeed = 1404;
    // These inputs are parsed straight from memory, with no file written for each.
    options.mutantsPerSeed = 2000;
    lvtest::FuzzMutations& how = options.mutations;
    how.kinds = {lvtest::FuzzChange::RandomByte, lvtest::FuzzChange::FlipBit};
    // Half of the changes in the header.
    how.focusBytes = 0xBC;
    how.focusPercent = 50;
    ASSERT_TRUE(lvtest::FuzzReplay(seeds, FuzzGarminTre, options));
}

} // namespace
