// A small world map in a chosen projection with the outlines of raster maps over it: the
// user pans (middle button, arrows, Page Up/Down), zooms (wheel, + and -) and clicks an
// outline to propose its map. The owner hears the proposal through the selection notice
// and answers with SetSelection when it agrees; the control never changes its selection
// by itself. The logic lives in WorldMapModel.
#pragma once

#include <functional>
#include <string>

#include <QImage>
#include <QWidget>

#include "platform/qt/WindowInput.h"
#include "views/controls/WorldMapModel.h"

class CWorldMapCtrl : public QWidget {
public:
    // The notification code of a proposed selection.
    static constexpr int kNotifySelect = -108;
    // (present selection, proposed map); either may be null.
    using SelectNotify = std::function<void(Top50Map* present, Top50Map* proposed)>;

    explicit CWorldMapCtrl(QWidget* parent = nullptr);
    ~CWorldMapCtrl() override;

    ProjMapServer* GetMapServer() { return &m_model.GetMapServer(); }
    WorldMapModel& GetModel() { return m_model; }
    void SetSelectNotify(SelectNotify notify) { m_notify = std::move(notify); }

    void AddOutline(Top50Map* map);
    bool RemoveOutline(Top50Map* map);
    void SetSelection(Top50Map* map);
    Top50Map* GetSelection() const { return m_model.GetSelection(); }
    bool SetProjection(const wchar_t* definition, double lonMin, double lonMax, double latMin, double latMax);
    void SetShowShorelines(bool show);
    void SetShowGraticule(bool show);
    void ZoomToFit();
    bool ScrollBy(int dx, int dy);
    bool ZoomSteps(int steps, const CPoint* clientAnchor);
    std::wstring GetViewStateText() { return m_model.GetViewStateText(); }
    bool SetViewStateText(const std::wstring& text) { return m_model.SetViewStateText(text); }
    void Redraw() { update(); }
    // The picture the control paints, at its present size.
    QImage Grab();

    QSize sizeHint() const override { return {360, 200}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    void BeginDrag(int x, int y, WorldMapModel::DragMode mode);
    void EndDrag();
    void CancelDrag();
    void RefreshCursor();

    WorldMapModel m_model;
    SelectNotify m_notify;
    WheelInput m_wheel;
    QImage m_image;
};
