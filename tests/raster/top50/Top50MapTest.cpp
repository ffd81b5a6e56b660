/*
 * Writes small maps as pairs of files, a .mph header and a .mpr raster, opens them again and
 * compares each tile read with the bytes that went in. A raster starts with an index of 8 bytes a
 * tile, a 32-bit offset and a 32-bit length, and several tests patch or build that index by hand.
 * The others cover how the two files are named and found, which inputs are refused, and how
 * offsets past 4 GiB are recovered from their low 32 bits. The last test reads a stored sample and
 * encodes parts of it again, so that reader and writer cannot share the same mistake unnoticed.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "platform/FileDescriptor.h"
#include "raster/top50/Top50Map.h"
#include "raster/top50/Top50MapFiles.h"
#include "raster/top50/Top50TileCodec.h"
#include "support/TestSupport.h"
#include "tests/raster/top50/Top50TestUtil.h"

using top50test::Bytes;

namespace {

// Random bytes do not compress, so a tile of them ends up stored raw. The same seed gives the same
// bytes again.
Bytes Noise(std::size_t n, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes b(n);
    for (auto& v : b)
        v = static_cast<std::uint8_t>(random());
    return b;
}

// Short runs of the values 0 to 6 in a regular pattern: they compress, yet are varied enough that
// a misplaced byte shows up in a comparison.
Bytes Stripes(std::size_t n)
{
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>((i / 3) % 5 + (i / 16) % 3);
    return b;
}

Bytes ReadAll(Top50Map& map, std::uint32_t column, std::uint32_t row, std::uint32_t size)
{
    Bytes out(size);
    // ReadTile returns the number of bytes it delivered, and the buffer is cut to that. An absent,
    // damaged or out-of-range tile therefore comes back as an empty vector.
    out.resize(map.ReadTile(out.data(), size, column, row));
    return out;
}

std::wstring Wide(const std::filesystem::path& p)
{
    return p.wstring();
}

} // namespace

TEST(Top50Map, ReadsRawCompressedAndAbsentTiles)
{
    lvtest::TempDir dir;
    const Top50Header header = top50test::SmallHeader(3, 2, 8);
    const std::uint32_t size = header.RawTileSize();
    ASSERT_EQ(size, 128u);
    // Three tiles a row: the empty third one is absent, and the rest mix raw noise, stripes and
    // single colours so that both ways of storing are read.
    const std::vector<Bytes> tiles = {Noise(size, 1), Bytes(size, 9), {},
                                      Stripes(size),  Noise(size, 2), Bytes(size, 3)};
    const auto mph = top50test::WriteMap(dir / "map", header, tiles);

    Top50Map map;
    ASSERT_TRUE(map.Open(Wide(mph)));
    EXPECT_EQ(map.Identity(), header.Identity());
    EXPECT_EQ(map.Path(), Wide(mph));
    EXPECT_EQ(map.FileSize(), std::filesystem::file_size(dir / "map.mpr"));
    ASSERT_EQ(map.Index().size(), 6u);
    EXPECT_EQ(map.Index()[0].length, size); // noise is stored raw
    EXPECT_LT(map.Index()[3].length, size); // stripes compress
    EXPECT_LE(map.Index()[1].length, 30u);  // one colour is short

    for (std::uint32_t i = 0; i < tiles.size(); ++i) {
        SCOPED_TRACE(i);
        const std::uint32_t column = i % 3, row = i / 3;
        EXPECT_EQ(ReadAll(map, column, row, size), tiles[i]);
        // A null buffer of size 0 asks for the full decoded length, even when the stored tile is
        // shorter.
        EXPECT_EQ(map.ReadTile(nullptr, 0, column, row), tiles[i].empty() ? 0u : size);
        // Outlines skip absent and short tiles; reading does not.
        EXPECT_EQ(map.HasTile(column, row), !tiles[i].empty() && map.Index()[i].length > 30);
        // The bottom right pixel of the tile; an error of one in the division would land in the
        // next tile.
        EXPECT_EQ(map.HasTileAt(column * 16 + 15, row * 8 + 7), map.HasTile(column, row));
    }
    // Column 3 does not exist. Without a check of the column, row 0 * 3 + 3 would quietly return
    // the first tile of the second row.
    EXPECT_EQ(map.ReadTile(nullptr, 0, 3, 0), 0u);
    EXPECT_EQ(ReadAll(map, 0, 2, size), Bytes());
    EXPECT_FALSE(map.HasTile(0, 2));

    // A short buffer gets its length, raw or decoded.
    for (std::uint32_t column : {0u, 1u}) {
        // Column 0 is stored raw and column 1 compressed, so both ways of reading meet the 10-byte
        // limit.
        SCOPED_TRACE(column);
        Bytes part(10);
        EXPECT_EQ(map.ReadTile(part.data(), 10, column, 0), 10u);
        EXPECT_EQ(part, Bytes(tiles[column].begin(), tiles[column].begin() + 10));
    }

    map.Close();
    EXPECT_FALSE(map.IsOpen());
    // A closed map answers with zeros, so callers need not ask IsOpen first.
    EXPECT_EQ(map.ReadTile(nullptr, 0, 0, 0), 0u);
    EXPECT_EQ(map.Identity(), 0u);
    EXPECT_EQ(map.FileSize(), 0u);
}

TEST(Top50Map, OpensByEitherFileWhateverTheCaseOfTheExtension)
{
    lvtest::TempDir dir;
    const Top50Header header = top50test::SmallHeader(1, 1, 8);
    const Bytes tile = Stripes(header.RawTileSize());
    top50test::WriteMap(dir / "tmp", header, {tile});
    // Files made on Windows may carry capitals that only the extension's last letter
    // of the opened path is replaced in.
    std::filesystem::rename(dir / "tmp.mph", dir / "KARTE.MPH");
    std::filesystem::rename(dir / "tmp.mpr", dir / "KARTE.MPR");
    // The last name differs from the files on disk in its stem as well, so the lookup has to
    // ignore case in the whole file name.
    for (const char* name : {"KARTE.MPH", "KARTE.MPR", "karte.mpr"}) {
        SCOPED_TRACE(name);
        Top50Map map;
        ASSERT_TRUE(map.Open(Wide(dir / name)));
        // The buffer of 1000 is larger than the tile; the result still has the tile's own 128
        // bytes.
        EXPECT_EQ(ReadAll(map, 0, 0, 1000), tile);
    }

    // Wide names reach the file system as UTF-8.
    const std::wstring wide = Wide(dir.Path()) + L"/Gr\u00fcnten \u6771.mph";
    top50test::WriteMap(dir / "tmp", header, {tile});
    // The UTF-8 bytes are spelled out, C3 BC for U+00FC and E6 9D B1 for U+6771, so the test fixes
    // the bytes on disk and does not rely on the conversion it checks.
    std::filesystem::rename(dir / "tmp.mph", dir / "Gr\xC3\xBCnten \xE6\x9D\xB1.mph");
    std::filesystem::rename(dir / "tmp.mpr", dir / "Gr\xC3\xBCnten \xE6\x9D\xB1.mpr");
    Top50Map map;
    ASSERT_TRUE(map.Open(wide));
    EXPECT_EQ(ReadAll(map, 0, 0, 1000), tile);
}

TEST(Top50Map, BigEndianMapsSwapTheirIndex)
{
    lvtest::TempDir dir;
    // Written as text because this header has to say Endian=MM, which is what makes the index
    // below read high byte first.
    const std::string text = "[General]\nEndian=MM\nKompMode=KOMP_LZW2\n[Pixel]\nKlen_XY=16 8\n"
                             "Kacheln_XY=2 1\nBitsProPixel=8\n[ProjParameter]\nGeoDatum=GER\n"
                             "Projektion=GAUKRU\nMeterPixRechts=1\nMeterPixHoch=1\nMerid=9\n[Referenz]\n"
                             "AnzRefPunkte=1\nRefKoord01=3500000 5300000\nKoordTyp01=GK\nRefPixXY01=0 0\n";
    lvtest::WriteFileBytes(dir / "mm.mph", text);
    const Bytes raw = Noise(128, 3);
    const Bytes plain = Stripes(128);
    const Bytes code = top50test::EncodeTile(plain);
    // Two index entries take 16 bytes and the raw tile 128, so the second tile starts at 144. That
    // still fits in one byte, as does its packed length, so only the last byte of each number is
    // set.
    const std::uint32_t second = 16 + 128;
    const auto codeLength = static_cast<std::uint8_t>(code.size());
    Bytes file = {0, 0, 0, 16, 0, 0, 0, 128, 0, 0, 0, static_cast<std::uint8_t>(second), 0, 0, 0, codeLength};
    file.insert(file.end(), raw.begin(), raw.end());
    file.insert(file.end(), code.begin(), code.end());
    lvtest::WriteFileBytes(dir / "mm.mpr", std::string(file.begin(), file.end()));

    Top50Map map;
    ASSERT_TRUE(map.Open(Wide(dir / "mm.mph")));
    EXPECT_EQ(map.Header().bigEndian, 1);
    EXPECT_EQ(ReadAll(map, 0, 0, 128), raw);
    EXPECT_EQ(ReadAll(map, 1, 0, 128), plain);
}

TEST(Top50Map, RefusesWhatItCannotOpenOrRead)
{
    lvtest::TempDir dir;
    const Top50Header header = top50test::SmallHeader(2, 2, 8);
    const Bytes tile = Stripes(128);
    top50test::WriteMap(dir / "good", header, {tile, tile, tile, tile});
    const std::string mpr = lvtest::ReadFileBytes(dir / "good.mpr");

    top50test::WriteMap(dir / "nomap", header, {tile});
    std::filesystem::remove(dir / "nomap.mpr");
    std::filesystem::copy_file(dir / "good.mph", dir / "short.mph");
    // One byte short of the full index is enough for the map to be refused.
    lvtest::WriteFileBytes(dir / "short.mpr", mpr.substr(0, 31)); // index of 4 tiles needs 32
    lvtest::WriteFileBytes(dir / "badheader.mph", "[Pixel]\nKacheln_XY=2 2\n");
    std::filesystem::copy_file(dir / "good.mpr", dir / "badheader.mpr");
    // The next two maps have sound files and index; they are refused only because pixels could not
    // be given a position.
    Top50Header unplaced = header;
    unplaced.refPointCount = 0;
    top50test::WriteMap(dir / "nopoints", unplaced, {tile, tile, tile, tile});
    Top50Header unprojected = header;
    unprojected.projection = Top50Header::NONE;
    top50test::WriteMap(dir / "noprojection", unprojected, {tile, tile, tile, tile});
    const std::pair<const char*, std::string> paths[] = {
        {"another extension", "good.tif"},       {"no stem", ".mph"},
        {"no raster file", "nomap.mph"},         {"index cut short", "short.mph"},
        {"bad header", "badheader.mpr"},         {"no files", "none.mph"},
        {"no reference points", "nopoints.mph"}, {"no projection", "noprojection.mph"},
    };
    for (const auto& [why, name] : paths) {
        SCOPED_TRACE(why);
        // A new map for each path, so the checks see what a failed Open leaves behind and not the
        // remains of an earlier map.
        Top50Map map;
        EXPECT_FALSE(map.Open(Wide(dir / name)));
        EXPECT_FALSE(map.IsOpen());
        EXPECT_EQ(map.Identity(), 0u);
    }

    // Entries pointing past the end, and compressed tiles of an unknown compression.
    std::string broken = mpr;
    // Entry 1 starts at byte 8 with its offset, low byte first, so byte 11 is the highest: the
    // offset becomes 0xF0000000 or more. Entry 2 starts at 16 and its length at 20, so byte 22
    // adds 0xFF0000, about 16 million bytes.
    broken[11] = static_cast<char>(0xF0); // second tile's offset far beyond the end
    broken[22] = static_cast<char>(0xFF); // third tile's length past the end
    lvtest::WriteFileBytes(dir / "good.mpr", broken);
    Top50Map map;
    // In a file this small, bad entries do not stop the map from opening. They only make their own
    // tiles read as empty, and the first tile is still good.
    ASSERT_TRUE(map.Open(Wide(dir / "good.mph")));
    EXPECT_EQ(ReadAll(map, 0, 0, 128), tile);
    EXPECT_EQ(ReadAll(map, 1, 0, 128), Bytes());
    EXPECT_EQ(ReadAll(map, 0, 1, 128), Bytes());

    Top50Header unknown = header;
    unknown.compression = 5;
    ASSERT_TRUE(unknown.Save(Wide(dir / "good.mph")));
    ASSERT_TRUE(map.Open(Wide(dir / "good.mph")));
    // Tile (1, 1) is the last one, whose entry was not damaged above, so only the unknown
    // compression can make it empty.
    EXPECT_EQ(ReadAll(map, 1, 1, 128), Bytes());
}

TEST(Top50Map, MapsPast4GiBKeepTheirOffsets)
{
    // A sparse raster file: the first tile after the index, the next two past 4 GiB,
    // whose offsets the index holds modulo 2^32 as a 32-bit writer leaves them.
    lvtest::TempDir dir;
    const Top50Header header = top50test::SmallHeader(4, 1, 8);
    ASSERT_TRUE(header.Save(Wide(dir / "big.mph")));
    const Bytes a = Noise(128, 4), b = Noise(128, 5), c = Stripes(128);
    const Bytes code = top50test::EncodeTile(c);

    const std::uint64_t fourGiB = std::uint64_t{1} << 32;
    std::vector<Top50TileEntry> index(4);
    // Four index entries take 32 bytes, so 32 is the first free offset.
    index[0] = {32, 128};
    index[1] = {fourGiB - 64, 128}; // straddles the 4 GiB mark
    // The straddling tile ends at 2^32 + 64, where this one begins; the index keeps just 64 of
    // that.
    index[2] = {index[1].offset + 128, static_cast<std::uint32_t>(code.size())};
    index[3] = {index[2].offset + code.size(), 128};
    const Bytes stored = Top50TileIndex::Encode(index);
    EXPECT_EQ(stored[16], 64); // only the low 32 bits are stored
    // A tile may not start where the low bits are 0: that reads as absent.
    EXPECT_EQ(Top50TileIndex::NextOffset(fourGiB), fourGiB + 1);
    EXPECT_EQ(Top50TileIndex::NextOffset(fourGiB + 5), fourGiB + 5);

    FileDescriptor fd(::open((dir / "big.mpr").c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644));
    ASSERT_TRUE(fd.IsOpen());
    // Writes at an absolute position, leaving the gap between the tiles unwritten, so that the
    // file need not take up 4 GiB of disk. A partial write counts as failure.
    auto put = [&](const Bytes& bytes, std::uint64_t at) {
        return ::pwrite(fd.Get(), bytes.data(), bytes.size(), static_cast<off_t>(at)) ==
               static_cast<ssize_t>(bytes.size());
    };
    const bool written = put(stored, 0) && put(a, 32) && put(b, index[1].offset) &&
                         put(code, index[2].offset) && put(a, index[3].offset);
    // Close comes first in the condition so that the file is closed whether or not the writes
    // worked, and an error on closing fails the test too.
    ASSERT_TRUE(fd.Close() && written);

    Top50Map map;
    ASSERT_TRUE(map.Open(Wide(dir / "big.mpr")));
    EXPECT_GT(map.FileSize(), fourGiB);
    EXPECT_EQ(map.Index()[1].offset, fourGiB - 64);
    // The stored values go from 2^32 - 64 down to 64. Tiles lie in rising order, so the drop means
    // the mark was passed and 2^32 is added back.
    EXPECT_EQ(map.Index()[2].offset, fourGiB + 64);
    EXPECT_EQ(ReadAll(map, 0, 0, 128), a);
    EXPECT_EQ(ReadAll(map, 1, 0, 128), b);
    EXPECT_EQ(ReadAll(map, 2, 0, 128), c);
    EXPECT_EQ(ReadAll(map, 3, 0, 128), a);
}

TEST(Top50Map, IndexWithinFourGiBIsReadAsStored)
{
    // Below 4 GiB nothing is unwrapped, whatever order foreign writers put tiles in.
    const std::vector<Top50TileEntry> entries = {{500, 10}, {0, 0}, {100, 20}, {300, 0}};
    const Bytes stored = Top50TileIndex::Encode(entries);
    std::vector<Top50TileEntry> back;
    ASSERT_TRUE(Top50TileIndex::Decode(stored.data(), stored.size(), 4, false, 1000, back));
    EXPECT_EQ(back, entries);
    // Four entries need 32 bytes; 31 are refused.
    EXPECT_FALSE(Top50TileIndex::Decode(stored.data(), stored.size() - 1, 4, false, 1000, back));
}

TEST(Top50Map, IndexPast4GiBOutOfOrderIsRefused)
{
    // Past 4 GiB the high bits of an offset come from the order of the tiles; an index
    // whose tiles were stored in another order reads as overlapping tiles or tiles past
    // the end, and the map is refused rather than read at wrong offsets.
    const std::uint64_t fourGiB = std::uint64_t{1} << 32;
    const std::uint64_t fileSize = fourGiB + 1000;
    // In the reversed case the stored values are 300, 100 and 32: two drops, so two steps of 4
    // GiB, which the file is too short for. Inside the index means an offset of 8 where two
    // entries already fill bytes 0 to 15. Past the end is a tile reaching 2^32 + 1050 in a file of
    // 2^32 + 1000.
    struct Case {
        const char* what;
        std::vector<Top50TileEntry> stored; // true offsets; the index keeps their low 32 bits
        bool accepted;
    } cases[] = {
        {"in order across the mark", {{32, 100}, {fourGiB - 50, 100}, {fourGiB + 50, 100}}, true},
        {"in order with a hole", {{32, 100}, {}, {fourGiB - 50, 100}, {fourGiB + 50, 100}}, true},
        {"reversed", {{fourGiB + 300, 100}, {fourGiB + 100, 100}, {32, 50}}, false},
        {"overlapping", {{32, 100}, {fourGiB - 50, 100}, {fourGiB + 20, 100}, {fourGiB + 10, 100}}, false},
        {"inside the index", {{8, 100}, {fourGiB + 50, 100}}, false},
        {"past the end", {{32, 100}, {fourGiB - 50, 100}, {fourGiB + 950, 100}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes stored = Top50TileIndex::Encode(c.stored);
        std::vector<Top50TileEntry> back;
        EXPECT_EQ(
            Top50TileIndex::Decode(stored.data(), stored.size(), c.stored.size(), false, fileSize, back),
            c.accepted);
        if (c.accepted) {
            EXPECT_EQ(back, c.stored);
        } else {
            // A refused index hands back no entries, so none with a wrong offset can be used by
            // mistake.
            EXPECT_TRUE(back.empty());
        }
    }
}

TEST(Top50MapFiles, NamesOfThePair)
{
    // One of the two known extensions is replaced, in lower case; another one such as .tif belongs
    // to the name and is kept in front of the new one.
    const std::tuple<const wchar_t*, const wchar_t*, const wchar_t*> pairs[] = {
        {L"/maps/L7934.MPR", L"/maps/L7934.mph", L"/maps/L7934.mpr"},
        {L"/maps/L7934.mph", L"/maps/L7934.mph", L"/maps/L7934.mpr"},
        {L"/maps/scan.tif", L"/maps/scan.tif.mph", L"/maps/scan.tif.mpr"},
        {L"karte", L"karte.mph", L"karte.mpr"},
        {L".mph", L".mph", L".mpr"},
    };
    for (const auto& [path, mph, mpr] : pairs) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(path)));
        std::wstring a, b;
        ASSERT_TRUE(Top50MapFiles::MakePair(path, a, b));
        EXPECT_EQ(a, mph);
        EXPECT_EQ(b, mpr);
    }
    std::wstring a, b;
    EXPECT_FALSE(Top50MapFiles::MakePair(L"", a, b));

    // A recognised extension is also cut off the string passed in, and an unrecognised one leaves
    // it alone. A bare .mph does not count here because nothing stands before the dot, although
    // MakePair above still turns it into a pair.
    const std::tuple<const wchar_t*, bool, const wchar_t*> extensions[] = {{L"a.MpH", true, L"a"},
                                                                           {L"dir/x.mpr", true, L"dir/x"},
                                                                           {L".mph", false, L".mph"},
                                                                           {L"a.tif", false, L"a.tif"},
                                                                           {L"mpr", false, L"mpr"}};
    for (const auto& [path, has, rest] : extensions) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(path)));
        // A copy is needed because the call may shorten its argument.
        std::wstring p = path;
        EXPECT_EQ(Top50MapFiles::HasTop50Extension(p), has);
        EXPECT_EQ(p, rest);
    }
}

TEST(Top50MapFiles, ExistsDeleteAndSameFile)
{
    lvtest::TempDir dir;
    const std::wstring stem = Wide(dir / "Karte");
    EXPECT_FALSE(Top50MapFiles::Exists(stem));
    lvtest::WriteFileBytes(dir / "Karte.MPR", "r");
    // Either file of the pair is enough, and neither the extension asked for nor its case has to
    // match the file on disk.
    EXPECT_TRUE(Top50MapFiles::Exists(stem + L".mph"));
    // Without its header the raster file stays: the header goes first.
    EXPECT_FALSE(Top50MapFiles::Delete(stem));
    EXPECT_TRUE(std::filesystem::exists(dir / "Karte.MPR"));
    lvtest::WriteFileBytes(dir / "Karte.mph", "h");
    // With the header present both files go, though the path says .MPH and the disk holds
    // Karte.mph and Karte.MPR.
    EXPECT_TRUE(Top50MapFiles::Delete(stem + L".MPH"));
    EXPECT_FALSE(Top50MapFiles::Exists(stem));
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));

    lvtest::WriteFileBytes(dir / "a.mph", "x");
    lvtest::WriteFileBytes(dir / "b.mph", "x");
    // A hard link gives one file two names, while b.mph has the same content but is a file of its
    // own. Neither comparing paths nor comparing contents would pass all the checks below.
    std::filesystem::create_hard_link(dir / "a.mph", dir / "c.mph");
    EXPECT_TRUE(Top50MapFiles::IsSameFile(Wide(dir / "a.mph"), Wide(dir / "." / "a.mph")));
    EXPECT_TRUE(Top50MapFiles::IsSameFile(Wide(dir / "a.mph"), Wide(dir / "c.mph")));
    EXPECT_FALSE(Top50MapFiles::IsSameFile(Wide(dir / "a.mph"), Wide(dir / "b.mph")));
    EXPECT_FALSE(Top50MapFiles::IsSameFile(Wide(dir / "a.mph"), Wide(dir / "none.mph")));
}

TEST(Top50Map, AgreesWithAnIndependentWriter)
{
    // tests/data/raster/sample.mph and .mpr were written by make-sample.py beside them,
    // a second implementation of the format in Python; it printed the identity.
    const std::uint32_t raw = 32 * 16;
    Bytes pattern(raw), noise(raw), uniform(raw, 3);
    std::uint32_t x = 12345;
    // These formulas must stay in step with the sample's contents. For i = 100 the pattern is 14 %
    // 4 + 4 * 1 = 6. The noise takes bits 16 to 23 of a 31-bit generator, and its first byte is
    // 220. Unsigned overflow in the multiplication is intended and harmless, as only the low 31
    // bits are kept.
    for (std::uint32_t i = 0; i < raw; ++i) {
        pattern[i] = static_cast<std::uint8_t>((i / 7) % 4 + 4 * ((i / 96) % 2));
        x = (x * 1103515245u + 12345u) & 0x7FFFFFFFu;
        noise[i] = static_cast<std::uint8_t>(x >> 16);
    }

    Top50Map map;
    ASSERT_TRUE(map.Open(lvtest::DataPath("raster/sample.mpr").wstring()));
    const Top50Header& h = map.Header();
    EXPECT_EQ(map.Identity(), 0x40409D4Bu);
    // The literal is split because the b after \xDC would otherwise be read as another hex digit
    // of the escape.
    EXPECT_EQ(h.Title(), "Sample \xDC"
                         "bersicht");
    EXPECT_EQ(h.projection, Top50Header::CYL_UTM);
    EXPECT_EQ(h.meridian, 32);
    EXPECT_EQ(h.georef, 1u);
    EXPECT_EQ(h.colours, 8);
    EXPECT_EQ(h.refPoints[0], (Top50RefPoint{16, 8, Top50RefPoint::UTM_RH, 2, 500000.0, 5300000.0}));
    EXPECT_EQ(ReadAll(map, 0, 0, raw), pattern);
    EXPECT_EQ(ReadAll(map, 1, 0, raw), noise);
    EXPECT_EQ(ReadAll(map, 0, 1, raw), Bytes());
    EXPECT_EQ(ReadAll(map, 1, 1, raw), uniform);

    // Our writer and encoder produce the very same bytes.
    const std::string mph = lvtest::ReadFileBytes(lvtest::DataPath("raster/sample.mph"));
    EXPECT_EQ(h.WriteBinary(), Bytes(mph.begin(), mph.end()));
    const std::string mpr = lvtest::ReadFileBytes(lvtest::DataPath("raster/sample.mpr"));
    Top50TileCodec codec;
    // Entries 0 and 3 are the pattern and the single-colour tile; entry 2 is absent and has
    // nothing to compare.
    for (std::size_t i : {0u, 3u}) {
        SCOPED_TRACE(i);
        const Top50TileEntry& e = map.Index()[i];
        const Bytes& tile = i == 0 ? pattern : uniform;
        // The buffer has exactly the stored length, so the encoder has to manage without spare
        // room and end on the same byte.
        Bytes code(e.length);
        EXPECT_EQ(codec.Encode(code.data(), e.length, tile.data(), raw), e.length);
        EXPECT_EQ(code, Bytes(mpr.begin() + static_cast<std::ptrdiff_t>(e.offset),
                              mpr.begin() + static_cast<std::ptrdiff_t>(e.offset + e.length)));
    }
}
