// The router's diagnostic output: before each round of a search, the open queue as a GPX
// file of one track per open edge, named with its costs.
#include <algorithm>
#include <vector>

#include "garmin/img/GarminSubImage.h"
#include "garmin/img/GarminTre.h"
#include "garmin/img/routing/GarminRouter.h"
#include "garmin/img/routing/QueueDumpProject.h"
#include "model/items/NoValue.h"
#include "model/text/Format.h"
#include "model/text/TextEncoding.h"

// The two placeholder nodes have no map behind them, so they are matched before the decoder
// lookup.
std::wstring GarminRouter::FormatNodeLabel(RoutingNodeRef node)
{
    if (node == kRoutingStartPoint)
        return L"Src";
    if (node == kRoutingGoalPoint)
        return L"Dst";
    const GarminNodDecoder* decoder = GetNodeDecoder(node);
    const size_t value = node.Value();
    // Without a named map the bare value stands alone, in hex padded to at least eight digits.
    if (!decoder || !decoder->GetSubImage())
        return StrFormat(L"%08IX", value);
    return StrFormat(L"%s:%08IX", AnsiToWideString(decoder->GetSubImage()->GetNameText()).c_str(), value);
}

// The placeholders give the positions asked for, not the ones placed on a road. A node no decoder
// holds returns false and leaves the default position.
bool GarminRouter::GetNodeLatLon(RoutingNodeRef node, GarminLatLon& position)
{
    if (node == kRoutingStartPoint || node == kRoutingGoalPoint) {
        position = node == kRoutingStartPoint ? m_start.requested : m_goal.requested;
        return true;
    }
    const GarminNodDecoder* decoder = GetNodeDecoder(node);
    position = GarminLatLon();
    return decoder && decoder->GetNodePosition(node, position.latitude, position.longitude);
}

std::wstring GarminRouter::FormatQueueEntry(const SearchRecord& record, const RoutingEdge& edge)
{
    // Costs are kept in routing units and scaled here, so the text reads in metres.
    const double g = record.g * kRoutingUnitMetres, f = record.f * kRoutingUnitMetres;
    // The road index prints as two hex digits, so 10 becomes "0a". The label temporaries live
    // until the call returns, which keeps their c_str() pointers valid.
    return StrFormat(L"%s.%02x-%s %.0lf+%.0lf+%.0lf(%.0lf)=%.0lf(g)+%.0lf(h)=%.0lf f=%.0lf[m]",
                     FormatNodeLabel(edge.source).c_str(), unsigned{edge.roadIndex},
                     FormatNodeLabel(edge.target).c_str(), g, 0.0, 0.0, edge.length.Metres(), g, 0.0, g, f);
}

void GarminRouter::DumpQueue(uint32_t round)
{
    // Sorting a copy leaves the order of m_queue as the search had it.
    std::vector<QueueEntry> entries(m_queue);
    std::sort(entries.begin(), entries.end(),
              [](const QueueEntry& a, const QueueEntry& b) { return a.f < b.f; });
    QueueDumpProject project;
    RoutingEdge* edges = m_scratchEdges;
    for (const QueueEntry& entry : entries) {
        const SearchRecord& record = *entry.record;
        // An entry keeps the f it was queued with; if the record's f has changed since, say from
        // 120 to 90, the entry at 120 is stale and is skipped.
        if (entry.f != record.f)
            continue;
        // A record holds only an index into its node's arcs, so they are read again; each pass
        // overwrites the scratch array, and e is valid only within its pass.
        const unsigned count = GetArcs(record.node, edges, kMaxEdges);
        if (record.edge >= count)
            continue;
        const RoutingEdge& e = edges[record.edge];
        const double g = record.g * kRoutingUnitMetres, f = record.f * kRoutingUnitMetres;
        const std::wstring name =
            StrFormat(L"%s.%02x-%s %.0lf+%.0lf+%.0lf(%.0lf)=%.0lf(g)+%.0lf(h)=%.0lf f=%.0lf[m]",
                      FormatNodeLabel(e.source).c_str(), unsigned{e.roadIndex},
                      FormatNodeLabel(e.target).c_str(), g, 0.0, 0.0, e.length.Metres(), g, 0.0, g, f);
        project.BeginTrack(name, kDefaultColor);
        GarminLatLon a, b;
        GetNodeLatLon(e.source, a);
        GetNodeLatLon(e.target, b);
        project.AddPoint(a.latitude, a.longitude);
        project.AddPoint(b.latitude, b.longitude);
        project.EndTrack();
    }
    // Round 3 with prefix "q" gives "q.03.gpx". The cast matches %Iu, which reads a size_t.
    project.Save(StrFormat(L"%s.%02Iu.gpx", m_dumpPrefix.c_str(), size_t{round}), L"Links");
}
