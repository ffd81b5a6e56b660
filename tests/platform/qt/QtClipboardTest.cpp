/*
 * Sends bytes, text and a picture through the system clipboard and reads them back. Each write has
 * to replace the earlier contents, so formats from previous steps are checked to be gone. Raw data
 * is written between Open and Close, and read after Close.
 */
#include <string>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include "platform/qt/QtClipboard.h"

TEST(QtClipboard, BytesRoundTripPerFormat)
{
    QtClipboard clip;
    const wchar_t* names[] = {L"GPX Project", L"GPX Waypoints", L"GPX Routes", L"GPX Tracks",
                              L"GPX Track Segments"};
    for (const wchar_t* name : names) {
        SCOPED_TRACE(std::string(ClipboardMimeType(RegisterClipboardFormat(name))));
        unsigned format = RegisterClipboardFormat(name);
        // The explicit length carries the string past its embedded zero byte, where a plain C
        // string would end.
        std::string gpx("<?xml version=\"1.0\"?>\n<gpx>\xc3\xa4\0</gpx>\n", 36);
        ASSERT_TRUE(clip.Open(nullptr));
        ASSERT_TRUE(clip.Empty());
        ASSERT_TRUE(clip.SetData(format, gpx));
        ASSERT_TRUE(clip.SetData(CF_TEXT, gpx));
        clip.Close();
        std::string back;
        ASSERT_TRUE(clip.GetData(format, back));
        EXPECT_EQ(back, gpx);
        ASSERT_TRUE(clip.GetData(CF_TEXT, back));
        EXPECT_EQ(back, gpx);
        // The system clipboard holds it under its MIME type.
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        // The clipboard owns this object, so it is used before the contents change again.
        ASSERT_TRUE(data);
        EXPECT_EQ(data->data(QString::fromStdString(ClipboardMimeType(format))),
                  QByteArray(gpx.data(), static_cast<qsizetype>(gpx.size())));
        for (const wchar_t* other : names) {
            if (other != name) {
                // From the second pass on, this also shows that Empty removed the format of the
                // pass before.
                EXPECT_FALSE(clip.IsFormatAvailable(RegisterClipboardFormat(other)));
            }
        }
    }
    // Text and pictures replace what was there.
    ASSERT_TRUE(SetClipboardText(clip, nullptr, L"BOX: 51.500000,-0.200000, 51.400000,-0.100000"));
    std::wstring text;
    ASSERT_TRUE(clip.GetUnicodeText(text));
    EXPECT_EQ(text, L"BOX: 51.500000,-0.200000, 51.400000,-0.100000");
    EXPECT_FALSE(clip.IsFormatAvailable(RegisterClipboardFormat(L"GPX Routes")));
    // Six pixels for 3 x 2, no two alike, so swapped rows or columns would show in the comparison.
    ClipboardImage image{3, 2, {0xFF102030, 0xFF405060, 0xFF708090, 0xFFFFFFFF, 0xFF000000, 0xFFC4C4FF}};
    ASSERT_TRUE(SetClipboardImage(clip, nullptr, image));
    EXPECT_TRUE(clip.IsFormatAvailable(CF_BITMAP));
    ClipboardImage got;
    ASSERT_TRUE(clip.GetImage(got));
    EXPECT_EQ(got, image);
    // A second Open must fail while the first is still in force, so a single Close is enough
    // afterwards.
    EXPECT_FALSE(clip.Open(nullptr) && clip.Open(nullptr));
    clip.Close();
}
