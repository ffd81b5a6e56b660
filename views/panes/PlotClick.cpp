/*
 * Turns a clicked distance into a series record, tells the document's views which point it shows,
 * and then moves the pane's own cursor.
 */
#include "views/panes/PlotClick.h"

#include "core/CAppDoc.h"
#include "core/CExView.h"
#include "core/services/UpdateCode.h"
#include "core/services/UpdateHint.h"
#include "model/items/MetaItem.h"
#include "model/series/PointSeries.h"

void FocusPlotClick(CExView& pane, PointSeries& series, double x,
                    const std::function<void(int record)>& setCursor)
{
    const int record = series.FindByDistance(x);
    MetaItem container;
    int point = -1;
    // Without a matching project point neither the broadcast nor the cursor move happens. A
    // missing document skips only the broadcast.
    if (record < 0 || !series.GetPointItem(record, container, point))
        return;
    if (CAppDoc* doc = pane.GetDocument()) {
        CUpdateHint hint(container, point);
        doc->BroadcastUpdate(&pane, UpdateCode::Tracker, &hint);
    }
    setCursor(record);
}
