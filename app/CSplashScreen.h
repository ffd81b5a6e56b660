// The splash window: a frameless picture with text drawn over it, shown while the program
// starts and hidden once the main window has been up for a while. It deletes itself when
// it closes; hold it through a QPointer.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QFont>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include "platform/gui/WindowTypes.h"

class CSplashScreen : public QWidget {
public:
    // Style flags.
    static constexpr unsigned kFadeIn = 0x01;
    static constexpr unsigned kFadeOut = 0x02;
    static constexpr unsigned kHideOnClick = 0x20;

    struct TextItem {
        RECT rect; // in picture pixels
        std::wstring text;
        uint32_t colour; // 0xRRGGBB
        QFont font;
    };

    // Milliseconds of a steady clock; tests give their own.
    using Clock = std::function<uint64_t()>;

    CSplashScreen();

    void SetClock(Clock clock) { m_clock = std::move(clock); }

    // Loads the picture of the "PNG" resource; false, with nothing shown, when there is
    // none. `displayMs` 0: no timer of its own.
    bool Create(QWidget* parent, int pngId, unsigned displayMs, unsigned flags);
    // A text in the picture: the default GUI font, its height replaced when `height` is
    // not 0 (negative: character height in pixels), its weight set when `style` >= 0 (bit 0
    // bold, bit 1 italic, bit 2 underline). An empty text adds nothing.
    void AddTextItem(RECT rect, const std::wstring& text, uint32_t colour, int height, int style);
    // Centred on the point, or on the screen without one; not activated.
    void Show(const std::optional<POINT>& centre);
    // Hides once it has been visible for `ms`: at once when that time has passed or the
    // window is not visible, else when the rest has passed.
    void HideAfter(unsigned ms);
    // Fades out (with kFadeOut) and closes the window.
    void Hide();
    // Closes the window at once.
    void Destroy();

    const std::vector<TextItem>& GetTextItems() const { return m_items; }
    // The time left before the splash hides by itself, -1 when it waits for nothing.
    int PendingHideMs() const { return m_timer.isActive() ? m_timer.interval() : -1; }
    // The alpha of every fade step shown so far (a fade restarts it).
    const std::vector<uint8_t>& GetFadeLog() const { return m_fadeLog; }
    // The picture with the texts drawn in, as it is shown.
    QImage Composed() const;

    // The point to centre the splash on: the centre of the monitor nearest to the normal
    // rectangle of a stored main-window placement ("WindowPos"); none when the text does
    // not read as one.
    static std::optional<POINT> CentreFromPlacement(const std::wstring& windowPos);
    // The version text: "major.minor.build", then " · YYYY-MM-DD" when there is a date.
    // Without a version only the date part remains.
    static std::wstring VersionText(uint32_t version, uint32_t buildDate);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Steps the window's alpha every 30 ms; `then` runs after the last step.
    void Fade(int ms, std::function<void()> then);
    void FadeStep();

    QImage m_picture;
    unsigned m_flags = 0;
    unsigned m_displayMs = 0;
    std::vector<TextItem> m_items;
    Clock m_clock;
    std::optional<uint64_t> m_shownAt;
    QTimer m_timer;
    QTimer m_fadeTimer;
    std::vector<uint8_t> m_fadeSteps;
    size_t m_fadeAt = 0;
    std::vector<uint8_t> m_fadeLog;
    std::function<void()> m_fadeDone;
};
