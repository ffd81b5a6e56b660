// Small projects for the command tests, a full text snapshot of a project, and a document
// stand-in that records what commands announce.
#pragma once

#include <string>
#include <vector>

#include "core/Cmd.h"
#include "model/items/ProjectData.h"

namespace itemtest {

// A point named `name` at a position derived from `seed`, with elevation, time and the
// sensor values set.
Waypoint MakePoint(const std::wstring& name, int seed);
// `count` points named prefix0, prefix1 …
void AddPoints(Wpts& list, const std::wstring& prefix, int count, int seed = 0);
Route* AddRoute(ProjectData& project, const std::wstring& name, int points);
// A track with one segment per entry of `segments`, each holding that many points.
Track* AddTrack(ProjectData& project, const std::wstring& name, const std::vector<int>& segments);

// Every property of the project and of every item and point, one line each.
std::string Snapshot(const ProjectData& project);
// The names of a point list's points, joined by blanks.
std::string Names(const SmartArray<Waypoint>& points);

// Records each announcement as "code kind {i,j}" (kind: wpts, rtes, rte, trks, trk, seg).
class RecordingView : public IDocView {
public:
    void Notify(UpdateCode code, CUpdateHint* hint) override;
    void SetModified() override { ++modified; }

    // The announcements so far, joined by "; ", then forgotten.
    std::string Take();

    std::vector<std::string> updates;
    int modified = 0;
};

} // namespace itemtest
