// The route map view over a document with fake services, in a fake window of 800 x 600
// pixels, with map items made as fakes from the project's objects and a window layer whose
// pop-up menus answer from a queue. Other views of the document record their updates.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/services/UpdateHint.h"
#include "mapview/routeview/CRouteMapView.h"
#include "model/items/ProjectData.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/Menu.h"
#include "platform/gui/WindowLayer.h"
#include "support/DocTestFixture.h"
#include "support/MapViewFakes.h"

namespace routeviewtest {

// Message boxes answered safely, a clipboard in memory, and pop-up menus kept and answered
// with the queued command ids (0 when none is queued).
class MenuLayer : public IWindowLayer {
public:
    int ShowMessageBox(HWND, std::wstring_view, std::wstring_view, unsigned type) override
    {
        return SafeMessageBoxAnswer(type);
    }
    FileDialogAnswer RunFileDialog(const FileDialogRequest&) override { return {}; }
    std::wstring GetDialogItemLabel(HWND, int) override { return {}; }
    void FitWindowToMonitor(HWND) override {}
    IClipboard* GetClipboard() override { return &clipboard; }
    unsigned TrackPopupMenu(const CMenu& menu, POINT screen, HWND) override
    {
        menus.push_back(menu.Clone());
        points.push_back(screen);
        if (answers.empty())
            return 0;
        const unsigned answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::wstring ClipboardText() const
    {
        std::wstring text;
        clipboard.GetUnicodeText(text);
        return text;
    }

    MemoryClipboard clipboard;
    std::vector<MenuPtr> menus;
    std::vector<POINT> points;
    std::deque<unsigned> answers;
};

// A view of the document that records the codes and hint items it receives.
class RecordingView : public IAppView {
public:
    void OnUpdate(UpdateSender, UpdateCode code, CUpdateHint* hint) override
    {
        codes.push_back(code);
        items.push_back(hint ? hint->GetItem() : MetaItem());
    }
    bool IsWindowVisible() const override { return true; }

    std::vector<UpdateCode> codes;
    std::vector<MetaItem> items;
};

// The world map with its own kind text, logging the calls of the map context.
class RecordingServer : public ProjMapServer {
public:
    RecordingServer(std::wstring kind, lvtest::CallLog* log) : m_kind(std::move(kind)), m_log(log) {}
    const std::wstring& GetKind() const override { return m_kind; }
    bool GetViewState(MapViewState& out) override
    {
        m_log->push_back(Name() + " GetViewState");
        return ProjMapServer::GetViewState(out);
    }
    bool SetViewState(const MapViewState& state) override
    {
        m_log->push_back(Name() + " SetViewState");
        return ProjMapServer::SetViewState(state);
    }
    void SetClientRect(const CRect* rect) override
    {
        m_log->push_back(Name() + " SetClientRect");
        ProjMapServer::SetClientRect(rect);
    }

private:
    std::string Name() const { return std::string(m_kind.begin(), m_kind.begin() + 1); }
    std::wstring m_kind;
    lvtest::CallLog* m_log;
};

// The positions of an object's points, as the fake item draws them.
std::vector<std::pair<double, double>> Positions(const MetaItem& item);
// A project of `waypoints` points, `routes` routes and `tracks` tracks of two segments.
void FillProject(ProjectData& project, int waypoints, int routes, int tracks);

class RouteViewTest : public lvtest::DocFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    CPoint Px(double lon, double lat);
    // The item names in list order ("W0", "R1", "T0").
    std::vector<std::string> ItemNames();
    void ApplySetting(const wchar_t* key, const wchar_t* value);

    std::shared_ptr<MenuLayer> layer = std::make_shared<MenuLayer>();
    lvtest::CallLog log;
    lvtest::FakeMapWindow window;
    RecordingView other;
    std::unique_ptr<CRouteMapView> view;
    // How many items the factory made.
    int made = 0;

private:
    std::shared_ptr<IWindowLayer> m_previousLayer;
};

} // namespace routeviewtest
