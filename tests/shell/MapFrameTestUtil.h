// A real main frame over a document opened from the map items' fixture (three waypoints, a
// route, a track of two segments, all on the world map), shown and active, with the
// document's fake dialogs: the map tests of test_shell start from it.
#pragma once

#include <memory>

#include "core/CAppDoc.h"
#include "model/settings/RegistryStore.h"
#include "shell/mainframe/CMainFrame.h"
#include "support/DialogFakes.h"

class CRouteMapView;
class MapViewWidget;

namespace lvtest {

// Runs the event loop for a moment, so that timers and posted work come due.
void RunIdle();

struct MapItemsFrame {
    std::shared_ptr<RegistryStore> store = std::make_shared<RegistryStore>();
    CommandTarget app;
    DialogScript script;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CAppDoc> doc;
    MapViewWidget* widget = nullptr;
    CRouteMapView* view = nullptr;

    // Records a fatal failure when the frame, the document or its map view does not come up.
    void OpenFrame();
    void CloseFrame();
};

} // namespace lvtest
