// A slider with two thumbs selecting a range inside its limits: drag a thumb to move one
// end, drag the band between them to move both. Horizontal or vertical; the values live in
// a RangeSliderModel, which tells its owner of every change the user makes.
#pragma once

#include <QWidget>

#include "views/controls/RangeSliderModel.h"

class CRangeSlider : public QWidget {
public:
    // `model` null: the slider keeps a model of its own. A model given outlives the slider.
    explicit CRangeSlider(RangeSliderModel* model = nullptr, QWidget* parent = nullptr);

    RangeSliderModel& Model() { return *m_model; }
    void SetVerticalMode(bool vertical);
    void SetInvertedMode(bool inverted);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Drag { None, Left, Right, Band };
    static constexpr int kThumb = 8;
    // The track's length in pixels and a position's pixel along it.
    int TrackLength() const;
    int Along(const QPoint& point) const;

    RangeSliderModel m_own;
    RangeSliderModel* m_model;
    Drag m_drag = Drag::None;
    int m_dragStart = 0;
    double m_startLeft = 0;
    double m_startRight = 0;
};
