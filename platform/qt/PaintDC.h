// The device context of a widget's paint: the widget draws into an image of its size
// through a device context, and the image is shown when the paint ends (Qt can neither read
// back nor raster-op a widget's own pixels).
#pragma once

#include <memory>

#include <QImage>

#include "platform/qt/QtDC.h"

class QWidget;

class CPaintDC : public CQtDC {
public:
    // For a paint event of `widget`: the image, which the widget keeps from paint to
    // paint, is sized to the widget and keeps what was drawn before.
    CPaintDC(QWidget* widget, QImage& image);
    // Shows the image on the widget.
    ~CPaintDC() override;
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;

private:
    QWidget* m_widget;
    QImage& m_image;
};
