// Keeps the scroll bars of a scroll area in step with a zoomed canvas: the bars run in
// pixels (Qt's bars take int ranges, so no 16-bit mapping is needed).
#pragma once

#include <QAbstractScrollArea>
#include <QScrollBar>

#include "raster/ZoomedCanvas.h"

inline void SyncScrollBars(QAbstractScrollArea& area, const ZoomedCanvas& canvas, bool& syncing)
{
    if (syncing)
        return;
    syncing = true;
    QScrollBar* h = area.horizontalScrollBar();
    QScrollBar* v = area.verticalScrollBar();
    h->setRange(0, canvas.MaxScrollX());
    h->setPageStep(canvas.GetClientRect().Width());
    h->setSingleStep(1);
    h->setValue(canvas.GetScrollX());
    v->setRange(0, canvas.MaxScrollY());
    v->setPageStep(canvas.GetClientRect().Height());
    v->setSingleStep(1);
    v->setValue(canvas.GetScrollY());
    syncing = false;
}
