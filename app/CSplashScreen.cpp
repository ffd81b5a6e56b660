/*
 * Shows a start-up picture with text on it in a frameless window that fades in and out and deletes
 * itself. Create loads the picture, AddTextItem adds the text and Show makes it visible; HideAfter
 * or the display timer then leads to Hide, which fades out and ends in Destroy. One timer decides
 * when to hide and a second one steps the opacity, so the event loop must run for either to
 * progress. A press only makes the window vanish, and a later Hide or HideAfter finds it invisible
 * and destroys it.
 */
#include "app/CSplashScreen.h"

#include <chrono>

#include <QApplication>
#include <QPainter>
#include <QScreen>

#include "app/CSplashScreenFade.h"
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
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_clock([] {
          using namespace std::chrono;
          return static_cast<uint64_t>(
              duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
      })
{
    // Makes the close in Destroy free the object, so it must live on the heap and be held through
    // a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CSplashScreen::Hide);
    m_fadeTimer.setInterval(app::kSplashFadeStepMs);
    connect(&m_fadeTimer, &QTimer::timeout, this, &CSplashScreen::FadeStep);
}

void CSplashScreen::Fade(int ms, std::function<void()> then)
{
    // A new fade replaces a running one, and the old one's completion is dropped without being
    // called.
    m_fadeTimer.stop();
    m_fadeSteps = app::SplashFadeSteps(ms);
    m_fadeAt = 0;
    m_fadeLog.clear();
    m_fadeDone = std::move(then);
    m_fadeTimer.start();
}

void CSplashScreen::FadeStep()
{
    if (m_fadeAt < m_fadeSteps.size()) {
        const uint8_t alpha = m_fadeSteps[m_fadeAt++];
        m_fadeLog.push_back(alpha);
        // Steps run from 0 to 255 and opacity from 0 to 1, so 51 gives 0.2.
        setWindowOpacity(alpha / 255.0);
    }
    if (m_fadeAt >= m_fadeSteps.size()) {
        m_fadeTimer.stop();
        // Moved to a local first: the completion calls Destroy, which clears m_fadeDone and would
        // otherwise destroy the function while it runs.
        if (auto done = std::move(m_fadeDone)) {
            m_fadeDone = nullptr;
            done();
        }
    }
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
    // setParent resets the window flags unless they are passed again; without them the splash
    // would become an ordinary child widget.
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
    // Either sign gives pixels, so -14 and 14 are the same; 0 keeps the size of the application
    // font.
    if (height < 0)
        font.setPixelSize(-height);
    else if (height > 0)
        font.setPixelSize(height);
    // Bit 1 is bold, 2 italic and 4 underlined, so 5 is bold and underlined. A negative style
    // leaves the font as it is.
    if (style >= 0) {
        font.setWeight(style & 1 ? QFont::Bold : QFont::Normal);
        font.setItalic(style & 2);
        font.setUnderline(style & 4);
    }
    m_items.push_back({rect, text, colour, font});
}

QImage CSplashScreen::Composed() const
{
    // Painting on a copy keeps m_picture clean for the next repaint.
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
    // Fully transparent before show, so the picture does not flash up ahead of the fade.
    setWindowOpacity(0.0);
    show();
    // Without the flag a fade of 1 ms still runs, because the fade is what raises the opacity from
    // zero.
    Fade(m_flags & kFadeIn ? kFadeInMs : 1, nullptr);
    m_shownAt = m_clock();
    // Presses anywhere in the program hide it, not only on the splash itself.
    if (m_flags & kHideOnClick)
        qApp->installEventFilter(this);
    if (m_displayMs)
        m_timer.start(static_cast<int>(m_displayMs));
}

void CSplashScreen::HideAfter(unsigned ms)
{
    m_timer.stop();
    if (!isVisible() || !m_shownAt) {
        Destroy();
        return;
    }
    const uint64_t now = m_clock();
    // An unsigned difference would wrap to a huge value if the clock read earlier than the start,
    // so that case counts as no time shown.
    const uint64_t left = app::SplashTimeLeft(ms, now > *m_shownAt ? now - *m_shownAt : 0);
    if (left == 0) {
        Hide();
        return;
    }
    m_timer.start(static_cast<int>(left));
}

void CSplashScreen::Hide()
{
    m_timer.stop();
    if (!isVisible()) {
        Destroy();
        return;
    }
    // A negative time asks for a fade out. Destroy waits for its last step.
    Fade(m_flags & kFadeOut ? -kFadeOutMs : -1, [this] { Destroy(); });
}

void CSplashScreen::Destroy()
{
    // Both timers stop first, so no late tick works on a window that is closing.
    m_timer.stop();
    m_fadeTimer.stop();
    m_fadeDone = nullptr;
    qApp->removeEventFilter(this);
    close();
}

void CSplashScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, Composed());
}

bool CSplashScreen::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    // The filter sits on the application and passes the event on, so the press still reaches its
    // target. This is QWidget's hide, without a fade, not Hide.
    if ((m_flags & kHideOnClick) && isVisible() &&
        (type == QEvent::MouseButtonPress || type == QEvent::NonClientAreaMouseButtonPress ||
         type == QEvent::KeyPress))
        hide();
    return QWidget::eventFilter(watched, event);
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
    // The centre of the whole monitor, not of the stored window: edges -1920 and 0 give x = -960.
    const RECT& r = monitor.monitor;
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

std::wstring CSplashScreen::VersionText(uint32_t version, uint32_t buildDate)
{
    std::wstring text;
    // The major number is the top byte, the minor the next and the build the low 16 bits:
    // 0x03050012 reads 3.5.18. The date packs the year above month and day: 0x07E80C05 is
    // 2024-12-05. A zero value leaves its part out.
    if (version)
        text = StrFormat(L"%u.%u.%u", version >> 24, (version >> 16) & 0xFF, version & 0xFFFF);
    if (buildDate)
        text +=
            StrFormat(L" \u00B7 %04u-%02u-%02u", buildDate >> 16, (buildDate >> 8) & 0xFF, buildDate & 0xFF);
    return text;
}
