// The chart window: a scroll area showing an ElevationChart, painted double-buffered
// through a device context. The widget's font and palette stand in for the system's
// icon-title font and colours; clicks come out through onNotify (-108 with the x value inside
// the inner plot area, -107 elsewhere).
#pragma once

#include <functional>
#include <memory>

#include <QAbstractScrollArea>
#include <QImage>

#include "views/controls/ElevationChart.h"

class CElevationCtrl : public QAbstractScrollArea {
public:
    // `chart` null: the window keeps a chart of its own. A chart given outlives the window.
    explicit CElevationCtrl(ElevationChart* chart = nullptr, QWidget* parent = nullptr);
    ~CElevationCtrl() override;

    ElevationChart& Chart() { return m_chart; }
    const ElevationChart& Chart() const { return m_chart; }
    // The window text: the chart's title.
    void SetWindowText(const std::wstring& text) { m_chart.SetTitle(text); }
    // Lays the chart out now when its layout is dirty, and sets the scroll bars by it.
    void RecalcLayout();
    // Draws the chart as the window shows it.
    QImage Grab();
    // A click: the chart's notification.
    std::function<void(const ChartNotify&)> onNotify;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void TakeFont();
    void TakeColors();
    void SyncState();
    void DrawInto(QImage& image);

    std::unique_ptr<ElevationChart> m_own;
    ElevationChart& m_chart;
    QImage m_buffer;
};
