// The clipboard: standard text, bitmaps and formats registered by name, each holding
// exactly the bytes put there. platform/qt maps it onto the system clipboard (a registered
// format becomes a MIME type of its own); MemoryClipboard stands in for it in tests.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/WindowTypes.h"

constexpr unsigned CF_TEXT = 1;
constexpr unsigned CF_BITMAP = 2;
constexpr unsigned CF_UNICODETEXT = 13;
constexpr unsigned kFirstRegisteredFormat = 0xC000;

// An image on the clipboard: rows top down, pixels 0xAARRGGBB.
struct ClipboardImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    bool IsEmpty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const ClipboardImage&, const ClipboardImage&) = default;
};

// The number of a named format, the same for the same name (compared as written) during
// the whole run; from 0xC000 on. 0 for an empty name.
unsigned RegisterClipboardFormat(std::wstring_view name);
// The registered name; empty for standard and unknown formats.
std::wstring GetClipboardFormatName(unsigned format);
// The MIME type a format travels under: text/plain for CF_TEXT, image/png for CF_BITMAP,
// "application/x-lomvarendo-" and the name in lower case with blanks as "-" for a
// registered one ("GPX Routes": application/x-lomvarendo-gpx-routes). Empty when unknown.
std::string ClipboardMimeType(unsigned format);

class IClipboard {
public:
    virtual ~IClipboard() = default;

    // Open before any other call and Close after; false when another opening is running.
    virtual bool Open(HWND owner) = 0;
    virtual void Close() = 0;
    // Removes every format; the next Set* calls build the new content.
    virtual bool Empty() = 0;
    // CF_TEXT or a registered format; the bytes are kept as they are.
    virtual bool SetData(unsigned format, std::string_view bytes) = 0;
    virtual bool GetData(unsigned format, std::string& bytes) const = 0;
    virtual bool IsFormatAvailable(unsigned format) const = 0;
    virtual bool SetUnicodeText(std::wstring_view text) = 0;
    virtual bool GetUnicodeText(std::wstring& text) const = 0;
    virtual bool SetImage(const ClipboardImage& image) = 0;
    virtual bool GetImage(ClipboardImage& image) const = 0;
};

// A clipboard in memory.
class MemoryClipboard : public IClipboard {
public:
    bool Open(HWND owner) override;
    void Close() override { m_open = false; }
    bool Empty() override;
    bool SetData(unsigned format, std::string_view bytes) override;
    bool GetData(unsigned format, std::string& bytes) const override;
    bool IsFormatAvailable(unsigned format) const override;
    bool SetUnicodeText(std::wstring_view text) override;
    bool GetUnicodeText(std::wstring& text) const override;
    bool SetImage(const ClipboardImage& image) override;
    bool GetImage(ClipboardImage& image) const override;

    bool IsOpen() const { return m_open; }

private:
    bool m_open = false;
    std::map<unsigned, std::string> m_data;
    std::wstring m_text;
    bool m_hasText = false;
    ClipboardImage m_image;
};

// Empties the clipboard and places the text as Unicode text; false for an empty text
// (the clipboard is then left alone) or when it cannot be opened.
bool SetClipboardText(IClipboard& clipboard, HWND owner, std::wstring_view text);
// Empties the clipboard and places the image; false for an empty image.
bool SetClipboardImage(IClipboard& clipboard, HWND owner, const ClipboardImage& image);
