#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "garmin/img/GarminImgFileComplete.h"
#include "garmin/img/GarminImgFileTiled.h"
#include "garmin/img/GarminMpsMapList.h"
#include "garmin/img/ImgBuilder.h"
#include "support/TestSupport.h"

namespace {

using lvtest::ImgBuilder;
using lvtest::PutLe;
using lvtest::SubFileBytes;

struct Reader {
    const char* name;
    std::unique_ptr<GarminImgFile> file;
};

std::vector<Reader> BothReaders()
{
    std::vector<Reader> readers;
    readers.push_back({"complete", std::make_unique<GarminImgFileComplete>()});
    readers.push_back({"tiled", std::make_unique<GarminImgFileTiled>()});
    return readers;
}

std::vector<std::unique_ptr<GarminSubImage>> AllSubImages(GarminImgFile& file)
{
    std::vector<std::unique_ptr<GarminSubImage>> images;
    for (auto f = file.CreateFactory(); f->HasCurrent(); f->Next())
        images.push_back(f->CreateSubImage());
    return images;
}

std::vector<std::string> MapNames(GarminImgFile& file)
{
    std::vector<std::string> names;
    for (const auto& image : AllSubImages(file))
        names.push_back(image ? image->GetNameText() : "(null)");
    return names;
}

std::string Bytes(ByteRange r)
{
    return r ? std::string(reinterpret_cast<const char*>(r.data), r.size) : std::string("(absent)");
}

class GarminImgFileTest : public ::testing::Test {
protected:
    std::string Write(const std::string& bytes, const std::string& name = "map.img")
    {
        return lvtest::WriteTempFile(m_dir.Path().string(), name, bytes);
    }
    lvtest::TempDir m_dir;
};

TEST_F(GarminImgFileTest, RefusesWhatIsNoContainer)
{
    std::string good = ImgBuilder().Description("x").Build();
    std::string unsigned_ = good;
    unsigned_[0x10] = 'X';
    std::string scrambled = good;
    for (size_t i = 0; i < 1024; ++i)
        scrambled[i] = static_cast<char>(scrambled[i] ^ 0x5A);
    std::string badBlocks = good;
    badBlocks[0x61] = static_cast<char>(200);
    badBlocks[0x62] = static_cast<char>(100);
    std::string thousand = good.substr(0, 1000);

    struct Case {
        const char* what;
        std::string path;
        ImgError error;
    } cases[] = {
        {"no signature", Write(unsigned_, "a.img"), ImgError::NoSignature},
        {"scrambled header", Write(scrambled, "b.img"), ImgError::NoSignature},
        {"block size", Write(badBlocks, "c.img"), ImgError::BadBlockSize},
        {"1000 bytes", Write(thousand, "d.img"), ImgError::TooSmall},
        {"empty", Write("", "e.img"), ImgError::TooSmall},
        {"missing", (m_dir / "missing.img").string(), ImgError::FileNotFound},
        {"folder", m_dir.Path().string(), ImgError::NotAFile},
    };
    for (const Case& c : cases) {
        for (Reader& r : BothReaders()) {
            SCOPED_TRACE(std::string(c.what) + ", " + r.name);
            EXPECT_FALSE(r.file->Open(c.path));
            EXPECT_FALSE(r.file->IsOpen());
            EXPECT_EQ(r.file->GetError(), c.error);
            EXPECT_NE(std::wstring(GetImgErrorText(c.error)), L"");
        }
        EXPECT_FALSE(IsGarminImgFile(c.path, false)) << c.what;
    }
}

TEST_F(GarminImgFileTest, MapsComeInEachReadersOrder)
{
    ImgBuilder b;
    for (const char* name : {"00000002", "10000000", "00000001",
                             "\xE0"
                             "0000000"})
        b.Add(name, "TRE", SubFileBytes(0x74, 0x80));
    std::string path = Write(b.Build());
    GarminImgFileComplete complete;
    ASSERT_TRUE(complete.Open(path));
    GarminImgFileTiled tiled;
    ASSERT_TRUE(tiled.Open(path));
    // The whole-file reader orders by the name read as a little-endian number, the
    // mapped reader by the characters as unsigned bytes.
    EXPECT_EQ(MapNames(complete), (std::vector<std::string>{"10000000",
                                                            "\xE0"
                                                            "0000000",
                                                            "00000001", "00000002"}));
    EXPECT_EQ(MapNames(tiled), (std::vector<std::string>{"00000001", "00000002", "10000000",
                                                         "\xE0"
                                                         "0000000"}));
    auto f = complete.CreateFactory();
    EXPECT_EQ(f->GetMapKey(), 0x3030303030303031ull);
    EXPECT_TRUE(complete.HasSeveralMaps());
}

TEST_F(GarminImgFileTest, SubFilesOfAMap)
{
    ImgBuilder b;
    b.Description("Lom test map with a long description");
    std::string rgn = SubFileBytes(0x7D, 300, false, 'r');
    std::string lbl = SubFileBytes(0x1AA, 600, true, 'l');    // locked
    std::string net = SubFileBytes(0x64, 0x64, false);        // header only
    std::string big = SubFileBytes(0x1F, 130000, false, 'n'); // two table entries
    std::string typ20 = SubFileBytes(0x0E, 20, false, 't');
    std::string mps = std::string("L\x0B\x00\x01\x00\x02\x00\x81\x96\x98\x00\x00\x00\x00", 14);
    mps += mps;
    b.Add("00000001", "TRE", SubFileBytes(0x74, 0x80));
    b.Add("00000001", "RGN", rgn);
    b.Add("00000001", "LBL", lbl);
    b.Add("00000001", "NET", net);
    b.Add("00000001", "NOD", big);
    b.Add("00000001", "TYP", typ20);
    b.Add("00000001", "MPS", mps);
    b.Add("00000001", "SRT", SubFileBytes(0x1D, 100)); // a type the readers leave alone
    std::string path = Write(b.Build());

    for (Reader& r : BothReaders()) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(r.file->Open(path));
        EXPECT_EQ(r.file->GetDescription(), L"Lom test map with a long description");
        EXPECT_EQ(r.file->GetBlockSize(), 512u);
        EXPECT_FALSE(r.file->HasSeveralMaps());
        auto images = AllSubImages(*r.file);
        ASSERT_EQ(images.size(), 1u);
        const GarminSubImage& image = *images[0];
        EXPECT_EQ(image.GetNameText(), "00000001");
        ASSERT_NE(image.GetTre(), nullptr);
        EXPECT_EQ(Bytes(image.GetSubFile(ImgSubFileType::Rgn)), rgn);
        EXPECT_FALSE(image.HasSubFile(ImgSubFileType::Lbl));          // locked: not read at all
        EXPECT_EQ(Bytes(image.GetSubFile(ImgSubFileType::Nod)), big); // one run from part 0
        EXPECT_FALSE(image.HasSubFile(ImgSubFileType::Mdr));
        bool wholeFile = std::string(r.name) == "complete";
        // A sub-file that is nothing but its header: the mapped reader wants more.
        EXPECT_EQ(image.HasSubFile(ImgSubFileType::Net), wholeFile);
        // A 20-byte TYP is too small for the mapped reader.
        const uint8_t* typ = nullptr;
        uint32_t typSize = 0;
        EXPECT_EQ(image.GetTyp(typ, typSize), wholeFile);
        if (wholeFile) {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(typ), typSize), typ20);
        }
        EXPECT_EQ(Bytes(image.GetSubFile(ImgSubFileType::Mps)), mps);

        const auto& listing = r.file->GetSubFiles();
        ASSERT_EQ(listing.size(), 8u);
        EXPECT_EQ(std::string(listing[4].type.data(), 3), "NOD");
        EXPECT_EQ(listing[4].size, 130000u);
        EXPECT_EQ(listing[4].parts, 2u);
        EXPECT_EQ(listing[7].Type(), ImgSubFileType::None);
    }
}

TEST_F(GarminImgFileTest, BlockSizes)
{
    for (auto [e1, e2, size] :
         {std::tuple{9, 0, 512u}, std::tuple{9, 5, 16384u}, std::tuple{12, 2, 16384u}}) {
        SCOPED_TRACE(size);
        ImgBuilder b(static_cast<uint8_t>(e1), static_cast<uint8_t>(e2));
        std::string rgn = SubFileBytes(0x7D, 40000, false, 'r');
        b.Add("00000007", "TRE", SubFileBytes(0x74, 0x80));
        b.Add("00000007", "RGN", rgn);
        std::string path = Write(b.Build());
        for (Reader& r : BothReaders()) {
            SCOPED_TRACE(r.name);
            ASSERT_TRUE(r.file->Open(path));
            EXPECT_EQ(r.file->GetBlockSize(), size);
            auto images = AllSubImages(*r.file);
            ASSERT_EQ(images.size(), 1u);
            EXPECT_EQ(Bytes(images[0]->GetSubFile(ImgSubFileType::Rgn)), rgn);
        }
    }
}

// Table entries that are damaged, hostile or incomplete drop what they describe; the rest
// of the map still loads.
TEST_F(GarminImgFileTest, DamagedEntriesAreLeftOut)
{
    // Where the loss is named: the container's list (table) or the map's (header). An
    // entry the table does not count leaves the second part of NOD without its first.
    enum class Named { Table, Map };
    struct Case {
        const char* what;
        std::function<void(std::string&, const ImgBuilder&)> damage;
        Named named;
    } cases[] = {
        {"part 1 without part 0", [](std::string& s, const ImgBuilder& b) { s[b.EntryOffset(1)] = 0; },
         Named::Table},
        {"beyond the end",
         [](std::string& s, const ImgBuilder& b) { PutLe(s, b.EntryOffset(1) + 0x20, 0xFFF0, 2); },
         Named::Table},
        {"size past the end",
         [](std::string& s, const ImgBuilder& b) { PutLe(s, b.EntryOffset(1) + 0x0C, 0xFFFFFFF0u, 4); },
         Named::Table},
        {"header longer than the sub-file",
         [](std::string& s, const ImgBuilder& b) {
             PutLe(s, b.EntryOffset(1) + 0x0C, 0x200, 4);
             PutLe(s, b.DataOffset(1), 0x300, 2);
         },
         Named::Map},
        {"in use byte 2", [](std::string& s, const ImgBuilder& b) { s[b.EntryOffset(1)] = 2; }, Named::Table},
        {"lower-case type", [](std::string& s, const ImgBuilder& b) { s[b.EntryOffset(1) + 9] = 'n'; },
         Named::Table},
        {"no block list",
         [](std::string& s, const ImgBuilder& b) { PutLe(s, b.EntryOffset(1) + 0x20, 0xFFFF, 2); },
         Named::Table},
    };
    for (const Case& c : cases) {
        ImgBuilder b;
        b.Add("00000001", "TRE", SubFileBytes(0x74, 0x80));
        b.Add("00000001", "NOD", SubFileBytes(0x1F, 130000));
        b.Add("00000001", "RGN", SubFileBytes(0x7D, 300));
        std::string bytes = b.Build();
        c.damage(bytes, b);
        std::string path = Write(bytes);
        for (Reader& r : BothReaders()) {
            SCOPED_TRACE(std::string(c.what) + ", " + r.name);
            ASSERT_TRUE(r.file->Open(path));
            auto images = AllSubImages(*r.file);
            ASSERT_EQ(images.size(), 1u);
            EXPECT_FALSE(images[0]->HasSubFile(ImgSubFileType::Nod));
            EXPECT_TRUE(images[0]->HasSubFile(ImgSubFileType::Tre));
            EXPECT_TRUE(images[0]->HasSubFile(ImgSubFileType::Rgn));
            const ImgDamageList& named =
                c.named == Named::Table ? r.file->GetDamage() : images[0]->GetDamage();
            const ImgDamageList& other =
                c.named == Named::Table ? images[0]->GetDamage() : r.file->GetDamage();
            EXPECT_TRUE(other.empty());
            ASSERT_EQ(named.size(), 1u);
            EXPECT_EQ(named[0].map, "00000001");
            EXPECT_EQ(named[0].part, "NOD");
            EXPECT_FALSE(named[0].reason.empty());
        }
    }
}

// A map cut after its table, a sub-file pointing past the end and sections pointing past
// the end of their sub-file are named; an intact map beside them has no damage.
TEST_F(GarminImgFileTest, DamageIsNamed)
{
    ImgBuilder b;
    b.Add("00000001", "TRE", SubFileBytes(0x74, 0x80));
    b.Add("00000001", "RGN", SubFileBytes(0x7D, 300));
    b.Add("00000002", "TRE", SubFileBytes(0x74, 0x80));
    b.Add("00000002", "RGN", SubFileBytes(0x7D, 300));
    b.Add("00000002", "LBL", SubFileBytes(0xAA, 300));
    const std::string intact = b.Build();

    std::string cut = intact.substr(0, b.DataOffset(0)); // the table and nothing after it
    std::string sections = intact;
    PutLe(sections, b.DataOffset(1) + 0x15, 250, 4); // RGN object data: 100 bytes from 250
    PutLe(sections, b.DataOffset(1) + 0x19, 100, 4);
    PutLe(sections, b.DataOffset(4) + 0x57, 0x100, 4); // LBL POI records: 0x100 bytes from 0x100
    PutLe(sections, b.DataOffset(4) + 0x5B, 0x100, 4);
    PutLe(sections, b.DataOffset(0) + 0x21, 0x74, 4); // TRE: one level of 9 subdivisions,
    PutLe(sections, b.DataOffset(0) + 0x25, 4, 4);    // records for fewer than one
    PutLe(sections, b.DataOffset(0) + 0x29, 0x78, 4);
    PutLe(sections, b.DataOffset(0) + 0x2D, 8, 4);
    PutLe(sections, b.DataOffset(0) + 0x74, 0x00090000, 4);

    struct Case {
        const char* what;
        std::string bytes;
        ImgDamageList table;
        std::vector<std::pair<std::string, std::string>> maps; // map, part
    } cases[] = {
        {"intact", intact, {}, {}},
        {"cut after the table", cut, {}, {}},
        {"sections past the end",
         sections,
         {},
         {{"00000001", "RGN object data"},
          {"00000001", "TRE subdivision records"},
          {"00000002", "LBL POI records"}}},
    };
    for (auto [map, type] : {std::pair{"00000001", "TRE"},
                             {"00000001", "RGN"},
                             {"00000002", "TRE"},
                             {"00000002", "RGN"},
                             {"00000002", "LBL"}})
        cases[1].table.push_back({map, type, {}});

    for (const Case& c : cases) {
        std::string path = Write(c.bytes);
        for (Reader& r : BothReaders()) {
            SCOPED_TRACE(std::string(c.what) + ", " + r.name);
            ASSERT_TRUE(r.file->Open(path));
            ASSERT_EQ(r.file->GetDamage().size(), c.table.size());
            for (size_t i = 0; i < c.table.size(); ++i) {
                EXPECT_EQ(r.file->GetDamage()[i].map, c.table[i].map);
                EXPECT_EQ(r.file->GetDamage()[i].part, c.table[i].part);
                EXPECT_NE(r.file->GetDamage()[i].reason.find(L"past the end of the file"),
                          std::wstring::npos);
            }
            std::vector<std::pair<std::string, std::string>> maps;
            for (const auto& image : AllSubImages(*r.file)) {
                for (const ImgDamage& d : image->GetDamage())
                    maps.emplace_back(d.map, d.part);
            }
            EXPECT_EQ(maps, c.maps);
        }
    }

    // The warning an info text carries.
    GarminImgFileComplete file;
    ASSERT_TRUE(file.Open(Write(cut)));
    const std::wstring warning = GetImgDamageWarning(file.GetDamage());
    EXPECT_EQ(warning.rfind(L"Warning: ", 0), 0u);
    EXPECT_NE(warning.find(L"\n00000002 LBL: "), std::wstring::npos) << warning;
    EXPECT_EQ(GetImgDamageWarning({}), L"");
}

// lvtool names the damage and fails, so that an empty answer means an empty map; an
// intact neighbour map of the same set still decodes and succeeds.
TEST_F(GarminImgFileTest, LvtoolFailsOnDamage)
{
    ImgBuilder b;
    b.Add("00000001", "TRE", SubFileBytes(0x74, 0x80));
    b.Add("00000001", "RGN", SubFileBytes(0x7D, 300));
    const std::string intact = b.Build();
    std::string pointing = intact;
    PutLe(pointing, b.EntryOffset(1) + 0x20, 0x4000, 2); // RGN's first block far past the end
    const std::string damaged = Write(pointing, "damaged.img");
    const std::string cut = Write(intact.substr(0, b.DataOffset(0)), "cut.img");
    const std::string neighbour = Write(intact, "neighbour.img");
    auto lvtool = [](const std::string& args, std::string* out) {
        out->clear();
        return lvtest::RunCommand("'" + lvtest::LvtoolPath() + "' " + args + " 2>/dev/null", out);
    };
    for (const char* command : {"img-ls", "img-tre", "img-objects", "img-labels", "img-graph"}) {
        SCOPED_TRACE(command);
        std::string level = std::string(command) == "img-objects" ? " 0" : "";
        std::string out;
        EXPECT_EQ(lvtool(std::string(command) + " '" + damaged + "'" + level, &out), 1);
        EXPECT_NE(out.find("damage\t00000001\tRGN\t"), std::string::npos) << out;
        EXPECT_EQ(lvtool(std::string(command) + " '" + cut + "'" + level, &out), 1);
        EXPECT_NE(out.find("damage\t00000001\tTRE\t"), std::string::npos) << out;
        EXPECT_EQ(lvtool(std::string(command) + " '" + neighbour + "'" + level, &out), 0);
        EXPECT_EQ(out.find("damage"), std::string::npos) << out;
    }
}

TEST_F(GarminImgFileTest, TableEndsWhereTheContainerSaysSo)
{
    ImgBuilder b;
    b.Add("00000001", "TRE", SubFileBytes(0x74, 0x80));
    b.Add("00000002", "TRE", SubFileBytes(0x74, 0x80));
    std::string bytes = b.Build();
    // The container's entry lists the header and table blocks; cut it to the first
    // sub-file entry and the second one no longer belongs to the table.
    bytes[GarminImgFile::kTableOffset + 0x0C] = 0;
    bytes[GarminImgFile::kTableOffset + 0x0D] = 0x08; // 0x800: header and two entries
    std::string path = Write(bytes);
    for (Reader& r : BothReaders()) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(r.file->Open(path));
        EXPECT_EQ(MapNames(*r.file), std::vector<std::string>{"00000001"});
    }
}

TEST_F(GarminImgFileTest, FactoriesEndWithTheirReader)
{
    ImgBuilder b;
    b.Add("00000001", "TRE", SubFileBytes(0x74, 0x80));
    b.Add("00000002", "TRE", SubFileBytes(0x74, 0x80));
    std::string path = Write(b.Build());
    for (Reader& r : BothReaders()) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(r.file->Open(path));
        auto stale = r.file->CreateFactory();
        ASSERT_TRUE(stale->HasCurrent());
        ASSERT_TRUE(r.file->Open(path)); // closes and opens again
        EXPECT_FALSE(stale->HasCurrent());
        EXPECT_EQ(stale->CreateSubImage(), nullptr);
        r.file->Close();
        EXPECT_FALSE(r.file->IsOpen());
        EXPECT_FALSE(r.file->CreateFactory()->HasCurrent());
        ASSERT_TRUE(r.file->Open(path));
        EXPECT_EQ(MapNames(*r.file).size(), 2u);
    }
}

TEST_F(GarminImgFileTest, RecognisesContainersByContentAndName)
{
    ImgBuilder b;
    b.Add("00000001", "TRE", SubFileBytes(0x74, 0x80));
    std::string bytes = b.Build();
    EXPECT_TRUE(IsGarminImgFile(Write(bytes, "upper.IMG"), true));
    EXPECT_TRUE(IsGarminImgFile(Write(bytes, "mixed.Img"), true));
    // A name that is only the ending names no map; without the name test it still reads.
    EXPECT_FALSE(IsGarminImgFile(Write(bytes, ".img"), true));
    EXPECT_FALSE(IsGarminImgFile(Write(bytes, ".IMG"), true));
    EXPECT_TRUE(IsGarminImgFile(m_dir / ".img", false));
    EXPECT_FALSE(IsGarminImgFile(Write(bytes, "img"), true));
    EXPECT_FALSE(IsGarminImgFile(Write(bytes, "other.bin"), true));
    EXPECT_TRUE(IsGarminImgFile(m_dir / "other.bin", false));
    EXPECT_FALSE(IsGarminImgFile(Write(std::string(4096, 'x'), "text.img"), true));
    EXPECT_FALSE(IsGarminImgFile("", false));
}

TEST_F(GarminImgFileTest, MapNumbersOfTheProductList)
{
    // Records: a family record, two map records, a map record too short for its number,
    // and a record that runs past the end.
    std::string mps;
    mps += std::string("F\x05\x00", 3) + std::string(5, '\x01');
    mps += std::string("L\x0B\x00", 3) + std::string("\x01\x00\x02\x00\x81\x96\x98\x00\x00\x00\x00", 11);
    mps += std::string("L\x06\x00", 3) + std::string("\x01\x00\x02\x00\x99\x99", 6);
    mps += std::string("L\x08\x00", 3) + std::string("\x01\x00\x02\x00\x82\x96\x98\x00", 8);
    mps += std::string("L\x40\x00", 3) + std::string("\x01\x00\x02\x00\x83\x96\x98\x00", 8);
    ImgBuilder b;
    b.Add("00000001", "MPS", mps);
    b.Add("00000002", "TRE", SubFileBytes(0x74, 0x80));
    std::string path = Write(b.Build());
    for (Reader& r : BothReaders()) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(r.file->Open(path));
        auto images = AllSubImages(*r.file);
        ASSERT_EQ(images.size(), 2u);
        std::vector<uint32_t> numbers;
        EXPECT_TRUE(GarminMpsMapList(images[0].get()).GetMapNumbers(numbers));
        EXPECT_EQ(numbers, (std::vector<uint32_t>{10000001, 10000002}));
        EXPECT_FALSE(GarminMpsMapList(images[1].get()).GetMapNumbers(numbers));
        EXPECT_TRUE(numbers.empty());
    }
    std::vector<uint32_t> none;
    EXPECT_FALSE(GarminMpsMapList(nullptr).GetMapNumbers(none));
}

} // namespace
