#include "platform/qt/PaintDC.h"

#include <QPainter>
#include <QWidget>

#include "platform/qt/detail/Surface.h"

namespace {

// The image at the widget's size (white where it grew), before the device context opens
// its painter on it.
QImage* Fit(QWidget* widget, QImage& image)
{
    const QSize size = widget ? widget->size() : QSize();
    if (image.size() != size && !size.isEmpty()) {
        QImage resized(size, QImage::Format_RGB32);
        resized.fill(Qt::white);
        if (!image.isNull()) {
            QPainter p(&resized);
            p.drawImage(0, 0, image);
        }
        image = std::move(resized);
    }
    return &image;
}

} // namespace

CPaintDC::CPaintDC(QWidget* widget, QImage& image)
    : CQtDC(Fit(widget, image)), m_widget(widget), m_image(image)
{
}

CPaintDC::~CPaintDC()
{
    // The drawing ends before the image is shown.
    GetSurface().Attach(nullptr);
    if (m_widget && !m_image.isNull()) {
        QPainter p(m_widget);
        p.drawImage(0, 0, m_image);
    }
}
