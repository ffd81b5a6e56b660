// The system clipboard behind the clipboard face: each format is a MIME type of its own
// holding exactly the bytes put there; Unicode text is the clipboard's text, an image its
// image. What is set between Empty and Close is placed as one content.
#pragma once

#include <memory>

#include <QMimeData>

#include "platform/gui/Clipboard.h"

class QtClipboard : public IClipboard {
public:
    QtClipboard();
    ~QtClipboard() override;

    bool Open(HWND owner) override;
    void Close() override;
    bool Empty() override;
    bool SetData(unsigned format, std::string_view bytes) override;
    bool GetData(unsigned format, std::string& bytes) const override;
    bool IsFormatAvailable(unsigned format) const override;
    bool SetUnicodeText(std::wstring_view text) override;
    bool GetUnicodeText(std::wstring& text) const override;
    bool SetImage(const ClipboardImage& image) override;
    bool GetImage(ClipboardImage& image) const override;

private:
    void Place();

    bool m_open = false;
    // The content being built since Empty; null when nothing was emptied.
    std::unique_ptr<QMimeData> m_pending;
};
