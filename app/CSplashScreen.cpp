#include "app/CSplashScreen.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>

#include "model/text/Format.h"
#include "model/ui/WindowPlacement.h"
#include "platform/qt/Monitor.h"
#include "platform/qt/QtText.h"
#include "resources/SplashImage.h"

namespace {

constexpr int kFadeInMs = 500;
constexpr int kFadeOutMs = 200;

} // namespace

CSplashScreen::CSplashScreen()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_fade(this, "windowOpacity")
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CSplashScreen::Hide);
}

bool CSplashScreen::Create(QWidget* parent, int pngId, unsigned displayMs, unsigned flags)
{
    if (pngId != kSplashImage)
        return false;
    const std::string_view png = SplashImagePng();
    if (!m_picture.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()),
                                "PNG"))
        return false;
    m_picture = m_picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (parent)
        setParent(parent, windowFlags());
    m_displayMs = displayMs;
    m_flags = flags;
    setFixedSize(m_picture.size());
    return true;
}

void CSplashScreen::AddTextItem(RECT rect, const std::wstring& text, uint32_t colour, int height, int style)
{
    if (text.empty())
        return;
    QFont font = QApplication::font();
    if (height < 0)
        font.setPixelSize(-height);
    else if (height > 0)
        font.setPixelSize(height);
    if (style >= 0) {
        font.setWeight(style & 1 ? QFont::Bold : QFont::Normal);
        font.setItalic(style & 2);
        font.setUnderline(style & 4);
    }
    m_items.push_back({rect, text, colour, font});
}

QImage CSplashScreen::Composed() const
{
    QImage image = m_picture;
    QPainter painter(&image);
    for (const TextItem& item : m_items) {
        const QRect box(item.rect.left, item.rect.top, item.rect.right - item.rect.left,
                        item.rect.bottom - item.rect.top);
        painter.setFont(item.font);
        painter.setPen(QColor::fromRgb(item.colour));
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, ToQString(item.text));
    }
    return image;
}

void CSplashScreen::Show(const std::optional<POINT>& centre)
{
    QPoint at;
    if (centre) {
        at = QPoint(centre->x, centre->y);
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        at = screen->availableGeometry().center();
    }
    move(at - QPoint(width() / 2, height() / 2));
    if (m_flags & kFadeIn) {
        setWindowOpacity(0.0);
        m_fade.setDuration(kFadeInMs);
        m_fade.setStartValue(0.0);
        m_fade.setEndValue(1.0);
        m_fade.start();
    }
    show();
    m_shown.start();
    if (m_displayMs)
        m_timer.start(static_cast<int>(m_displayMs));
}

void CSplashScreen::HideAfter(unsigned ms)
{
    m_timer.stop();
    if (!isVisible() || !m_shown.isValid() || m_shown.elapsed() >= static_cast<qint64>(ms)) {
        Hide();
        return;
    }
    m_timer.start(static_cast<int>(ms - static_cast<unsigned>(m_shown.elapsed())));
}

void CSplashScreen::Hide()
{
    m_timer.stop();
    if (!isVisible() || !(m_flags & kFadeOut)) {
        Destroy();
        return;
    }
    m_fade.stop();
    m_fade.setDuration(kFadeOutMs);
    m_fade.setStartValue(windowOpacity());
    m_fade.setEndValue(0.0);
    connect(&m_fade, &QPropertyAnimation::finished, this, &CSplashScreen::Destroy);
    m_fade.start();
}

void CSplashScreen::Destroy()
{
    m_timer.stop();
    m_fade.stop();
    close();
}

void CSplashScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, Composed());
}

void CSplashScreen::mousePressEvent(QMouseEvent*)
{
    if (m_flags & kHideOnClick)
        hide();
}

void CSplashScreen::keyPressEvent(QKeyEvent*)
{
    if (m_flags & kHideOnClick)
        hide();
}

std::optional<POINT> CSplashScreen::CentreFromPlacement(const std::wstring& windowPos)
{
    WINDOWPLACEMENT placement;
    if (!ParseWindowPlacement(windowPos, placement))
        return std::nullopt;
    MonitorInfo monitor;
    if (!MonitorFromRect(placement.rcNormalPosition, monitor))
        return std::nullopt;
    const RECT& r = monitor.monitor;
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

std::wstring CSplashScreen::VersionText(uint32_t version, uint32_t buildDate)
{
    std::wstring text;
    if (version)
        text = StrFormat(L"%u.%u.%u", version >> 24, (version >> 16) & 0xFF, version & 0xFFFF);
    if (buildDate)
        text +=
            StrFormat(L" \u00B7 %04u-%02u-%02u", buildDate >> 16, (buildDate >> 8) & 0xFF, buildDate & 0xFF);
    return text;
}
