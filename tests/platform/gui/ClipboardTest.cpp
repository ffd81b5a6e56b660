/*
 * Pins the registry that turns format names into numbers and MIME types, and the in-memory
 * clipboard that keeps data under those numbers. A name is registered first; the number it yields
 * is then the key for SetData, GetData and IsFormatAvailable. Raw data is written between Open and
 * Close, while the reads here come after Close. The text and image helpers are handed a closed
 * clipboard and replace all it held.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/gui/Clipboard.h"

TEST(Clipboard, RegisteredFormatsAndMimeTypes)
{
    unsigned routes = RegisterClipboardFormat(L"GPX Routes");
    EXPECT_GE(routes, kFirstRegisteredFormat);
    EXPECT_EQ(RegisterClipboardFormat(L"GPX Routes"), routes) << "one name, one number";
    EXPECT_NE(RegisterClipboardFormat(L"GPX Tracks"), routes);
    EXPECT_EQ(RegisterClipboardFormat(L""), 0u);
    EXPECT_EQ(GetClipboardFormatName(routes), L"GPX Routes");
    EXPECT_EQ(GetClipboardFormatName(CF_TEXT), L"");

    struct Row {
        const wchar_t* name;
        const char* mime;
    } rows[] = {
        {L"GPX Project", "application/x-lomvarendo-gpx-project"},
        {L"GPX Waypoints", "application/x-lomvarendo-gpx-waypoints"},
        {L"GPX Routes", "application/x-lomvarendo-gpx-routes"},
        {L"GPX Tracks", "application/x-lomvarendo-gpx-tracks"},
        {L"GPX Track Segments", "application/x-lomvarendo-gpx-track-segments"},
    };
    // Registering again inside the loop is harmless: a name already known gives back its number,
    // so the rows don't depend on what ran before.
    for (const Row& row : rows)
        EXPECT_EQ(ClipboardMimeType(RegisterClipboardFormat(row.name)), row.mime);
    EXPECT_EQ(ClipboardMimeType(CF_TEXT), "text/plain");
    EXPECT_EQ(ClipboardMimeType(0xBEEF), "");
}

TEST(MemoryClipboard, KeepsBytesAndFollowsTheOpening)
{
    MemoryClipboard clip;
    unsigned routes = RegisterClipboardFormat(L"GPX Routes");
    EXPECT_FALSE(clip.SetData(routes, "x")) << "closed";
    ASSERT_TRUE(clip.Open(nullptr));
    EXPECT_FALSE(clip.Open(nullptr)) << "one opening at a time";
    ASSERT_TRUE(clip.Empty());
    // The length is spelled out because of the zero byte: 5 + 1 + 11 + 6 = 23. Built from the
    // literal alone, the string would end after "<gpx>" and the round trip would prove nothing
    // about embedded zeros.
    std::string gpx("<gpx>\0zero inside</gpx>", 23);
    EXPECT_TRUE(clip.SetData(routes, gpx));
    EXPECT_TRUE(clip.SetData(CF_TEXT, gpx));
    EXPECT_FALSE(clip.SetData(0xBEEF, gpx)) << "unregistered";
    clip.Close();
    std::string back;
    ASSERT_TRUE(clip.GetData(routes, back));
    EXPECT_EQ(back, gpx);
    EXPECT_TRUE(clip.IsFormatAvailable(CF_TEXT));
    EXPECT_FALSE(clip.IsFormatAvailable(RegisterClipboardFormat(L"GPX Tracks")));

    // Text replaces everything; an empty text leaves the clipboard alone.
    EXPECT_FALSE(SetClipboardText(clip, nullptr, L""));
    // The routes stored earlier are still there, so the empty text was refused before anything was
    // cleared.
    EXPECT_TRUE(clip.IsFormatAvailable(routes));
    EXPECT_TRUE(SetClipboardText(clip, nullptr, L"51.5, -0.1 \u00b0"));
    EXPECT_FALSE(clip.IsFormatAvailable(routes));
    std::wstring text;
    ASSERT_TRUE(clip.GetUnicodeText(text));
    EXPECT_EQ(text, L"51.5, -0.1 \u00b0");

    ClipboardImage image{2, 1, {0xFFFF0000, 0x8000FF00}};
    EXPECT_FALSE(SetClipboardImage(clip, nullptr, ClipboardImage{}));
    EXPECT_TRUE(SetClipboardImage(clip, nullptr, image));
    ClipboardImage got;
    ASSERT_TRUE(clip.GetImage(got));
    EXPECT_EQ(got, image);
    EXPECT_FALSE(clip.IsFormatAvailable(CF_UNICODETEXT));
}
