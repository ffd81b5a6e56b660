/*
 * Builds a real main frame and document for a map test and tears them down again. OpenFrame sets
 * the global key state and profile store before the frame exists, and CloseFrame resets both once
 * it is gone.
 */
#include "shell/MapFrameTestUtil.h"

#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "mapview/routeview/CRouteMapView.h"
#include "mapview/ui/MapViewWidget.h"
#include "model/settings/ProfileStore.h"
#include "model/text/TextEncoding.h"
#include "platform/gui/KeyState.h"
#include "support/TestSupport.h"

namespace lvtest {

void RunIdle()
{
    // Waits a fixed 30 ms; a timer due later may not fire in one call.
    QEventLoop loop;
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
}

// A failed ASSERT returns from here only, so callers check HasFatalFailure before using `widget`
// or `view`, which may still be null.
void MapItemsFrame::OpenFrame()
{
    GetKeyStateTracker().Reset();
    SetActiveProfileStore(store);
    frame = std::make_unique<CMainFrame>(&app, CMainFrame::Hooks{});
    DocumentServices services;
    services.frame = frame.get();
    services.dialogs = MakeFakeDialogs(script);
    doc = std::make_unique<CAppDoc>(std::move(services));
    frame->SetDocument(doc.get());
    frame->resize(900, 640);
    frame->ShowWindow(SW_SHOW);
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    ASSERT_TRUE(doc->OnOpenDocument(Utf8ToWide(DataPath("gpx/map_items.gpx").string())));
    widget = frame->GetView();
    view = frame->GetMapView();
    ASSERT_NE(view, nullptr);
}

void MapItemsFrame::CloseFrame()
{
    // Detached first, so the frame holds no pointer to a destroyed document.
    if (frame)
        frame->SetDocument(nullptr);
    // The document goes before the frame, whose raw pointer it received in its services.
    doc.reset();
    frame.reset();
    SetActiveProfileStore(nullptr);
    GetKeyStateTracker().Reset();
}

} // namespace lvtest
