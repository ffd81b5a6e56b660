/*
 * Implements an open, empty, set, close sequence over Qt's clipboard. Setters add to m_pending,
 * and Place then publishes a copy of all that has been gathered, so the system clipboard changes
 * with each successful setter and not at Close. Setters return false without a prior Open, while
 * the getters read Qt's clipboard directly and do not look at m_open. Close drops the gathered
 * content but leaves what was published.
 */
#include "platform/qt/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include "platform/qt/QtText.h"

QtClipboard::QtClipboard() = default;
QtClipboard::~QtClipboard() = default;

bool QtClipboard::Open(HWND)
{
    // The flag belongs to this object: a second Open before Close fails, and the window handle is
    // ignored.
    if (m_open)
        return false;
    m_open = true;
    return true;
}

void QtClipboard::Close()
{
    m_open = false;
    m_pending.reset();
}

bool QtClipboard::Empty()
{
    if (!m_open)
        return false;
    // A fresh object drops the formats gathered earlier in this opening, so the next Place cannot
    // bring them back.
    m_pending = std::make_unique<QMimeData>();
    QGuiApplication::clipboard()->clear();
    return true;
}

void QtClipboard::Place()
{
    // The clipboard takes ownership of what it is given: it gets a copy, so that later
    // formats of this opening can still be added.
    auto* copy = new QMimeData;
    for (const QString& format : m_pending->formats())
        copy->setData(format, m_pending->data(format));
    // The image is held as a variant rather than as plain bytes, so it is carried over separately.
    if (m_pending->hasImage())
        copy->setImageData(m_pending->imageData());
    QGuiApplication::clipboard()->setMimeData(copy);
}

bool QtClipboard::SetData(unsigned format, std::string_view bytes)
{
    std::string mime = ClipboardMimeType(format);
    // Bitmaps and Unicode text have setters of their own, and a format without a MIME name has
    // nowhere to go.
    if (!m_open || mime.empty() || format == CF_BITMAP || format == CF_UNICODETEXT)
        return false;
    // Without a preceding Empty the content starts blank here, so Place replaces what the
    // clipboard held instead of adding to it.
    if (!m_pending)
        m_pending = std::make_unique<QMimeData>();
    m_pending->setData(QString::fromStdString(mime),
                       QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    Place();
    return true;
}

bool QtClipboard::GetData(unsigned format, std::string& bytes) const
{
    std::string mime = ClipboardMimeType(format);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (mime.empty() || format == CF_BITMAP || !data || !data->hasFormat(QString::fromStdString(mime)))
        return false;
    QByteArray raw = data->data(QString::fromStdString(mime));
    bytes.assign(raw.constData(), static_cast<size_t>(raw.size()));
    return true;
}

bool QtClipboard::IsFormatAvailable(unsigned format) const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return false;
    if (format == CF_BITMAP)
        return data->hasImage();
    std::string mime = ClipboardMimeType(format);
    return !mime.empty() && data->hasFormat(QString::fromStdString(mime));
}

bool QtClipboard::SetUnicodeText(std::wstring_view text)
{
    if (!m_open)
        return false;
    if (!m_pending)
        m_pending = std::make_unique<QMimeData>();
    m_pending->setText(ToQString(text));
    Place();
    return true;
}

bool QtClipboard::GetUnicodeText(std::wstring& text) const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return false;
    text = FromQString(data->text());
    return true;
}

bool QtClipboard::SetImage(const ClipboardImage& image)
{
    // The loop below indexes the pixels unchecked, so their count must match the size exactly.
    // Widening the width first makes the product a size_t.
    if (!m_open || image.IsEmpty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height)
        return false;
    QImage copy(image.width, image.height, QImage::Format_ARGB32);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            copy.setPixel(x, y, image.pixels[static_cast<size_t>(y) * image.width + x]);
    if (!m_pending)
        m_pending = std::make_unique<QMimeData>();
    m_pending->setImageData(copy);
    Place();
    return true;
}

bool QtClipboard::GetImage(ClipboardImage& image) const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasImage())
        return false;
    // A variant that cannot yield a QImage gives a null one, which stays null through the
    // conversion and is caught by the next check.
    QImage picture = qvariant_cast<QImage>(data->imageData()).convertToFormat(QImage::Format_ARGB32);
    if (picture.isNull())
        return false;
    image.width = picture.width();
    image.height = picture.height();
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.pixels[static_cast<size_t>(y) * image.width + x] = picture.pixel(x, y);
    return true;
}
