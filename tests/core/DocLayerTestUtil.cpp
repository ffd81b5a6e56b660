/*
 * Sets up a document for tests to run on and turns short word paths into the items that commands
 * act on. SetUp activates the test's store and window layer, remembers the previous ones and only
 * then creates the document; TearDown goes back in reverse order. Items from At point into the
 * given project, so they are valid only as long as it is.
 */
#include "DocLayerTestUtil.h"

#include <list>
#include <sstream>

namespace doclayer {

MetaItem At(ProjectData& project, const std::string& path)
{
    std::istringstream words(path);
    std::string kind, segment;
    unsigned n = 0, m = 0;
    // Words that are absent leave the defaults, so "trk 2" has an empty segment and selects the
    // whole track, while "trk 2 seg 1" selects a segment.
    words >> kind >> n >> segment >> m;
    MetaItem item;
    if (kind == "project")
        item.SetProject(&project);
    else if (kind == "wpts")
        item.SetWaypointList(&project.m_waypoints);
    else if (kind == "rtes")
        item.SetRouteList(&project.m_routes);
    else if (kind == "trks")
        item.SetTrackList(&project.m_tracks);
    else if (kind == "rte")
        item.SetRoute(project.m_routes.GetAt(n));
    else if (kind == "trk" && segment == "seg")
        item.SetTrackSegment(project.m_tracks.GetAt(n)->m_segments.GetAt(m), project.m_tracks.GetAt(n));
    else if (kind == "trk")
        item.SetTrack(project.m_tracks.GetAt(n));
    else if (kind == "wpt")
        item.SetPoint(project.m_waypoints.m_points.GetAt(n));
    return item;
}

void DocLayerTest::SetUp()
{
    m_previousStore = SetActiveProfileStore(store);
    m_previousLayer = SetWindowLayer(layer);
    DocumentServices services = fakes.Services();
    AddServices(services);
    doc = std::make_unique<CAppDoc>(std::move(services));
}

void DocLayerTest::TearDown()
{
    // Workers must finish while the document and layer still exist.
    layer->WaitForWorkers();
    doc.reset();
    SetWindowLayer(m_previousLayer);
    SetActiveProfileStore(m_previousStore);
}

std::vector<std::wstring> DocLayerTest::UndoNames()
{
    std::list<Cmd*> commands;
    doc->GetCmdProcessor().GetUndoList(commands);
    std::vector<std::wstring> names;
    for (const Cmd* cmd : commands)
        names.push_back(cmd->GetName());
    return names;
}

} // namespace doclayer
