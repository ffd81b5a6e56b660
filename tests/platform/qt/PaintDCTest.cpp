/*
 * Paints a widget through a device context, grabs the result and compares single pixels with the
 * colours drawn there. The grab itself renders the widget, so the paint handler can run more than
 * once.
 */
#include <cstdlib>

#include <gtest/gtest.h>
#include <QImage>
#include <QApplication>
#include <QWidget>

#include "platform/qt/PaintDC.h"

namespace {

// A window that paints through a device context: a framed box, a hatched ellipse, text
// and a focus rectangle, which inverts what the image already holds.
class DrawingWidget : public QWidget {
public:
    int m_paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++m_paints;
        CPaintDC dc(this, m_image);
        // Filling with white first gives the focus rectangle a known ground to invert on every
        // paint.
        dc.FillSolidRect(CRect(0, 0, width(), height()), RGB(255, 255, 255));
        CBrush yellow(RGB(255, 220, 0));
        CPen pen(PS_SOLID, 2, RGB(0, 0, 160));
        dc.SelectObject(&yellow);
        dc.SelectObject(&pen);
        dc.Rectangle(CRect(10, 10, 110, 60));
        CBrush hatch;
        hatch.CreateHatchBrush(HS_DIAGCROSS, RGB(0, 128, 0));
        // Replaces the yellow brush, so the box keeps its yellow fill and only the ellipse is
        // hatched.
        dc.SelectObject(&hatch);
        dc.Ellipse(CRect(120, 10, 190, 60));
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(12, 70, L"Lomvarendo");
        dc.DrawFocusRect(CRect(5, 5, 195, 95));
    }

private:
    QImage m_image;
};

} // namespace

TEST(PaintDC, WidgetShowsWhatItsDeviceContextDrew)
{
    DrawingWidget widget;
    widget.resize(200, 100);
    widget.show();
    QApplication::processEvents();
    const QImage shot = widget.grab().toImage();
    // Only a lower bound is checked, as showing and grabbing may each cause a paint.
    ASSERT_GT(widget.m_paints, 0);
    EXPECT_EQ(QColor(shot.pixel(50, 30)), QColor(255, 220, 0));
    EXPECT_EQ(QColor(shot.pixel(10, 10)), QColor(0, 0, 160));
    EXPECT_EQ(QColor(shot.pixel(5, 5)), QColor(0, 0, 0)); // white inverted
    // The focus rectangle is dotted: its corner is inverted, the next pixel along stays white.
    EXPECT_EQ(QColor(shot.pixel(6, 5)), QColor(255, 255, 255));
    if (const char* shots = std::getenv("LV_SHOTS"))
        shot.save(QString::fromUtf8(shots) + "/dc-paint.png");
}
