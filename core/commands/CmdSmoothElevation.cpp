#include "core/commands/CmdSmoothElevation.h"

#include <span>

#include "model/geo/GeoLine.h"
#include "model/items/Waypoint.h"
#include "model/series/PointSeries.h"

CmdSmoothElevation::CmdSmoothElevation(const std::wstring& name, IDocView* view, const MetaItem& item,
                                       double width)
    : CmdClearElevation(name, view, item, IndexSet(0, static_cast<int32_t>(item.GetCount()))), m_width(width)
{
    if (!(width > 0))
        m_kind = kNothingToDo;
}

bool CmdSmoothElevation::Do()
{
    if (m_state == kNew) {
        if (!m_item.GetObject() || (!m_item.GetPointList() && !m_item.GetTrack()))
            return Finish(false, kDone);
        m_oldValues.CopyFrom(m_item);
        m_newValues.CopyFrom(m_item);
        // Distances by Vincenty whatever the user's distance method, so that the result
        // does not depend on that setting; a track's gaps count as steps.
        PointSeries series;
        series.Build(m_newValues.GetItem(), kGeoVincenty, false, 0, m_width);
        series.ComputeChannel(PointSeries::kElevation);
        const std::span<const double> smoothed = series.GetChannel(PointSeries::kElevation);
        for (unsigned i = 0; i < series.GetRecordCount(); ++i)
            series.GetRecord(i).m_point->m_ele = smoothed[i];
    }
    return Finish(Apply(m_newValues), kDone);
}
