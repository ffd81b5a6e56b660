// The splash window: a frameless picture with text drawn over it, shown while the program
// starts and hidden once the main window has been up for a while. It deletes itself when
// it closes; hold it through a QPointer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QPropertyAnimation>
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

    CSplashScreen();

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

private:
    QImage m_picture;
    unsigned m_flags = 0;
    unsigned m_displayMs = 0;
    std::vector<TextItem> m_items;
    QElapsedTimer m_shown;
    QTimer m_timer;
    QPropertyAnimation m_fade;
};
