/*
 * Prepares the element copies that the base class puts in place, in one of two ways. The copy form
 * takes them from the source; the field-mask form takes the target's own elements and overwrites
 * the masked fields in those copies. The target itself is not changed during construction.
 */
#include "core/commands/CmdSetItems.h"

#include "core/commands/MoveElements.h"
#include "model/items/Wpts.h"

CmdSetItems::CmdSetItems(const std::wstring& name, IDocView* view, const MetaItem& target,
                         const MetaItem& source, const IndexSet& indices)
    : SetElementsCmd(name, view, target, indices)
{
    if (target.GetKind() == source.GetKind() && HoldsIndices(target, indices))
        CopyElements(m_values, source, indices);
}

CmdSetItems::CmdSetItems(const std::wstring& name, IDocView* view, const MetaItem& target,
                         const IndexSet& indices, const Waypoint& point, uint32_t mask)
    : SetElementsCmd(name, view, target, indices)
{
    // Starting from the target's own elements is what lets the fields outside the mask keep their
    // values.
    if (!CopyElements(m_values, target, indices))
        return;
    if (Wpts* points = m_values.GetItem().GetPointList()) {
        for (unsigned i = 0; i < points->m_points.GetCount(); ++i)
            CopyFields(*points->m_points.GetAt(i), point, mask);
    }
}

void CmdSetItems::CopyFields(Waypoint& to, const Waypoint& from, uint32_t mask)
{
    // Each bit is tested on its own, so they combine freely: mask 0x9 copies the name (0x1) and
    // the elevation (0x8).
    if (mask & kName)
        to.SetName(from.Name());
    if (mask & kComment)
        to.SetComment(from.Comment());
    if (mask & kPosition) {
        to.m_lat = from.m_lat;
        to.m_lon = from.m_lon;
    }
    if (mask & kElevation)
        to.m_ele = from.m_ele;
    if (mask & kSymbol)
        to.SetSymbol(from.Symbol());
    if (mask & kDisplayMode)
        to.SetDisplayMode(from.DisplayMode());
    if (mask & kTime)
        to.m_time = from.m_time;
    if (mask & kHeartRate)
        to.m_heartRate = from.m_heartRate;
    if (mask & kCadence)
        to.m_cadence = from.m_cadence;
    if (mask & kPower)
        to.m_power = from.m_power;
    if (mask & kTemperature)
        to.m_temperature = from.m_temperature;
}
