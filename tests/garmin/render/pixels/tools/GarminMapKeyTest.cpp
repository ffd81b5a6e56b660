// The map key page: its table of the built-in styles, the samples as 50 x 20 PNGs whose
// pixels show the style, extended codes and names that would break the table.
#include <map>
#include <sstream>
#include <string>

#include <QByteArray>
#include <QImage>

#include <gtest/gtest.h>

#include "garmin/img/GarminTypFile.h"
#include "garmin/render/GarminTyp.h"
#include "garmin/render/TypBuilder.h"
#include "garmin/render/tools/GarminMapKey.h"
#include "model/text/Base64.h"
#include "model/text/TextEncoding.h"
#include "platform/qt/BitmapDCMaker.h"

namespace {

using lvtest::Bgr;
using lvtest::Bytes;
using lvtest::operator+;

// The rows of each section (by anchor prefix) and the sample of each anchor.
struct KeyPage {
    std::map<std::wstring, int> rows;
    std::map<std::wstring, std::wstring> samples;
    std::map<std::wstring, std::wstring> names;
};

KeyPage ReadPage(const std::wstring& page)
{
    KeyPage out;
    std::wistringstream lines(page);
    std::wstring line;
    while (std::getline(lines, line)) {
        if (line.rfind(L"|![", 0) == 0) {
            const size_t close = line.find(L"]|");
            const std::wstring anchor = line.substr(3, close - 3);
            ++out.rows[anchor.substr(0, 3)];
            const size_t nameEnd = line.find(L"|`0x", close + 2);
            out.names[anchor] = line.substr(close + 2, nameEnd - close - 2);
        } else if (line.rfind(L"[", 0) == 0) {
            const size_t close = line.find(L"]: data:image/png;base64,");
            if (close != std::wstring::npos)
                out.samples[line.substr(1, close - 1)] = line.substr(close + 25);
        }
    }
    return out;
}

QImage Sample(const std::wstring& base64)
{
    const std::string bytes = Base64DecodeBytes(base64);
    QImage image;
    image.loadFromData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), "PNG");
    return image;
}

class GarminMapKeyTest : public ::testing::Test {
protected:
    void SetUp() override { platform::qt::InstallBitmapDCMaker(); }
};

} // namespace

TEST_F(GarminMapKeyTest, BuiltInPage)
{
    GarminTyp typ;
    typ.ResetToDefaults();
    const std::wstring page = GarminMapKey(typ).Build();
    EXPECT_EQ(page.rfind(L"# Garmin Map Key\n\n<style>th,tr:nth-child(even) td{background-color:transparent;}"
                         L"</style>\n| | | |\n|:--|:--|:--|\n|<br> __Lines__| |<br> __Type__|\n|![pln_",
                         0),
              0u)
        << WideToUtf8(page.substr(0, 300));
    const KeyPage key = ReadPage(page);
    EXPECT_EQ(key.rows.at(L"pln"), 34);
    EXPECT_EQ(key.rows.at(L"pgn"), 55);
    EXPECT_EQ(key.rows.at(L"poi"), 20);
    ASSERT_EQ(key.samples.size(), 34u + 55u + 20u);
    // The sections keep their order; the references follow the table after a blank line.
    EXPECT_LT(page.find(L"__Areas__"), page.find(L"__Points__"));
    EXPECT_NE(page.find(L"|\n\n\n[pln_"), std::wstring::npos);
    for (const auto& [anchor, base64] : key.samples) {
        const QImage image = Sample(base64);
        ASSERT_EQ(image.size(), QSize(50, 20)) << WideToUtf8(anchor);
        EXPECT_EQ(image.bitPlaneCount(), 24) << WideToUtf8(anchor);
    }
}

TEST_F(GarminMapKeyTest, SamplesShowTheStylesOfATypFile)
{
    lvtest::TypContents c;
    // A 4 x 2 red icon without transparency; a green area with an extended code and a
    // name that would split the table's cell.
    c.points = {{0x2A << 5, Bytes{0x05, 4, 2} + Bytes{1, 0x00} + Bgr(0xFF0000) + Bytes{0, 0} +
                                lvtest::TypLabel({{4, "Red"}})}};
    c.polygons = {{0x10F << 5, Bytes{0x16} + Bgr(0x00FF00) + lvtest::TypLabel({{4, "a|b<c&d"}})},
                  {0x03 << 5, Bytes{0x06} + Bgr(0x0000FF)}};
    const Bytes image = lvtest::BuildTyp(c);
    GarminTypFile file;
    ASSERT_TRUE(file.Attach(image.data(), static_cast<uint32_t>(image.size())));
    GarminTyp typ;
    ASSERT_TRUE(typ.Load(file));
    const std::wstring page = GarminMapKey(typ).Build();
    const KeyPage key = ReadPage(page);
    ASSERT_TRUE(key.samples.count(L"poi_2a00"));
    EXPECT_EQ(key.names.at(L"poi_2a00"), L"Red");
    EXPECT_EQ(Sample(key.samples.at(L"poi_2a00")).pixel(25, 10) & 0xFFFFFF, 0xFF0000u);
    EXPECT_NE(page.find(L"|![pgn_10f00]|a\\|b&lt;c&amp;d|`0x10f00`|\n"), std::wstring::npos);
    EXPECT_EQ(Sample(key.samples.at(L"pgn_10f00")).pixel(25, 10) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(Sample(key.samples.at(L"pgn_03")).pixel(25, 10) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(key.rows.at(L"pgn"), 56); // the extended code joins the built-in ones
}
