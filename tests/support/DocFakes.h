// Fakes of the services the document calls: a main frame that records what it is asked and
// answers boxes from a queue, elevation sources by kind, a Top50 model, a Preferences
// sheet, a map import window, a clipboard and the device transfers. Each writes a line into a shared event
// log, so tests can check the order of rebuilds and broadcasts.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/DocumentServices.h"
#include "core/services/IAppView.h"
#include "core/services/GeoElevServer.h"
#include "core/services/IDeviceTransfer.h"
#include "core/services/IFrameMessages.h"
#include "core/services/IMainFrame.h"
#include "core/services/IMapImportWindow.h"
#include "core/services/IPreferencesSheet.h"
#include "core/services/IProjectClipboard.h"
#include "core/services/IPumpProgress.h"
#include "core/services/ITop50ElevationModel.h"
#include "model/items/ProjectData.h"
#include "model/settings/Settings.h"
#include "model/settings/ShortcutTable.h"
#include "model/text/TextEncoding.h"
#include "platform/AcceleratorTable.h"
#include "support/DeviceFakes.h"
#include "support/DialogFakes.h"

namespace lvtest {

using EventLog = std::vector<std::string>;

// It also has a message pane (IFrameMessages): the texts shown, "" for the idle prompt.
class FakeFrame : public IMainFrame, public IFrameMessages {
public:
    struct Box {
        std::wstring text;
        std::wstring caption;
        BoxIcon icon;
        BoxButtons buttons;
    };

    explicit FakeFrame(EventLog* log = nullptr) : m_log(log) {}

    BoxAnswer MessageBox(std::wstring_view text, std::wstring_view caption, BoxIcon icon,
                         BoxButtons buttons) override
    {
        boxes.push_back({std::wstring(text), std::wstring(caption), icon, buttons});
        Log("box " + WideToUtf8(text));
        if (onBox)
            onBox(boxes.back());
        if (answers.empty())
            return SafeAnswer(buttons);
        const BoxAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void OnUpdateFrameTitle() override { ++titleUpdates; }
    bool UpdateMenuTexts(const ShortcutTable& shortcuts) override
    {
        menuShortcuts = shortcuts.GetCount();
        return true;
    }
    void SetAcceleratorTable(std::shared_ptr<const AcceleratorTable> table) override
    {
        accelerators = std::move(table);
        ++acceleratorUpdates;
    }
    void SendCommand(unsigned id) override { commands.push_back(id); }
    void RedrawNow() override { Log("redraw"); }
    void BeginWaitCursor() override { ++waitCursors; }
    void EndWaitCursor() override { --waitCursors; }
    void ApplyVisualStyles(bool on) override
    {
        visualStyles.push_back(on);
        Log(on ? "styles on" : "styles off");
    }
    std::wstring GetCommandName(unsigned id) const override { return L"Command " + std::to_wstring(id); }
    void SetMessageText(std::wstring_view text) override { messages.emplace_back(text); }
    void ShowIdleMessage() override { messages.emplace_back(); }
    // File dialogs take the queued choices, in order; without one, nothing is chosen.
    std::wstring PromptFileName(const FilePrompt& prompt, int& filterIndex) override
    {
        prompts.push_back(prompt);
        promptIndices.push_back(filterIndex);
        if (onPrompt)
            onPrompt(prompt, filterIndex);
        if (fileChoices.empty())
            return {};
        const FileChoice choice = fileChoices.front();
        fileChoices.pop_front();
        if (choice.filterIndex >= 0)
            filterIndex = choice.filterIndex;
        return choice.path;
    }

    static BoxAnswer SafeAnswer(BoxButtons buttons)
    {
        if (buttons == BoxButtons::OkCancel || buttons == BoxButtons::YesNoCancel)
            return BoxAnswer::Cancel;
        return buttons == BoxButtons::YesNo ? BoxAnswer::No : BoxAnswer::Ok;
    }

    std::deque<BoxAnswer> answers;
    std::vector<Box> boxes;
    std::vector<std::wstring> messages;
    std::function<void(const Box&)> onBox;
    int titleUpdates = 0;
    size_t menuShortcuts = 0;
    std::shared_ptr<const AcceleratorTable> accelerators;
    int acceleratorUpdates = 0;
    std::vector<unsigned> commands;
    int waitCursors = 0;
    std::vector<bool> visualStyles;
    struct FileChoice {
        std::wstring path;
        int filterIndex = -1; // -1: the dialog's index stays
    };
    std::deque<FileChoice> fileChoices;
    std::vector<FilePrompt> prompts;
    std::vector<int> promptIndices; // the type index each dialog started on
    std::function<void(const FilePrompt&, int)> onPrompt;

private:
    void Log(const std::string& line)
    {
        if (m_log)
            m_log->push_back(line);
    }
    EventLog* m_log;
};

class FakeElevServer : public GeoElevServer {
public:
    FakeElevServer(ElevationSourceKind serverKind, ElevServerOptions serverOptions)
        : kind(serverKind), options(std::move(serverOptions))
    {
    }
    bool IsLocal() const override
    {
        return kind == kElevTop50 || kind == kElevSrtm3Local || kind == kElevSrtm1Local;
    }
    std::wstring GetName() const override { return L"source " + std::to_wstring(static_cast<int>(kind)); }
    bool GetElevation(double& elevation, double, double) override
    {
        elevation = static_cast<int>(kind);
        return true;
    }
    double GetResolution() const override { return 3; }
    bool IsAvailable() const override { return true; }

    ElevationSourceKind kind;
    ElevServerOptions options;
};

class FakeElevServerFactory : public IElevServerFactory {
public:
    explicit FakeElevServerFactory(EventLog* log = nullptr) : m_log(log) {}
    std::unique_ptr<GeoElevServer> CreateElevServer(ElevationSourceKind kind,
                                                    const ElevServerOptions& options) override
    {
        const int number = static_cast<int>(kind);
        if (m_log)
            m_log->push_back("create source " + std::to_string(number) + " timeout " +
                             std::to_string(options.timeoutSecs));
        if (number < 0 || number >= kElevSourceCount || failing.count(number))
            return nullptr;
        if (make)
            return make(kind);
        if (forward)
            return forward->CreateElevServer(kind, options);
        return std::make_unique<FakeElevServer>(kind, options);
    }
    std::set<int> failing; // kinds whose creation yields nothing
    // When set (and `make` is not), a real factory makes the sources from the options.
    IElevServerFactory* forward = nullptr;
    // When set, makes the sources in place of FakeElevServer (scripted answers).
    std::function<std::unique_ptr<GeoElevServer>(ElevationSourceKind)> make;

private:
    EventLog* m_log;
};

class FakeTop50Model : public ITop50ElevationModel {
public:
    explicit FakeTop50Model(EventLog* log = nullptr) : m_log(log) {}
    std::size_t LoadFolder(const std::wstring& folder, std::uint32_t capacity) override
    {
        Log("top50 load " + WideToUtf8(folder) + " " + std::to_string(capacity));
        return 1;
    }
    void Clear() override { Log("top50 clear"); }
    bool GetElevation(double&, double, double) override { return false; }
    std::size_t Count() const override { return 0; } // it has no grid to answer from

private:
    void Log(const std::string& line)
    {
        if (m_log)
            m_log->push_back(line);
    }
    EventLog* m_log;
};

// Runs `edit` over the copy; OK unless `cancel`. The page it was opened on is kept, and
// `endPage` (when set) becomes the page active at the end.
class FakePreferencesSheet : public IPreferencesSheet {
public:
    struct Script {
        std::function<void(Settings&)> edit;
        bool cancel = false;
        int endPage = -1;
        std::vector<int> openedOn;
    };
    explicit FakePreferencesSheet(Script* script) : m_script(script) {}
    bool DoModal(Settings& copy, int& page) override
    {
        m_script->openedOn.push_back(page);
        if (m_script->edit)
            m_script->edit(copy);
        if (m_script->endPage >= 0)
            page = m_script->endPage;
        return !m_script->cancel;
    }

private:
    Script* m_script;
};

class FakeMapImportWindow : public IMapImportWindow {
public:
    explicit FakeMapImportWindow(EventLog* log = nullptr) : m_log(log) {}
    bool OpenImageFile(const std::wstring&) override { return false; }
    void Activate() override {}
    void Destroy() override
    {
        if (m_log)
            m_log->push_back("map import destroyed");
    }

private:
    EventLog* m_log;
};

// A shown view that logs each broadcast as "update CODE".
class RecordingView : public IAppView {
public:
    explicit RecordingView(EventLog& log) : m_log(log) {}
    void OnUpdate(UpdateSender, UpdateCode code, CUpdateHint*) override
    {
        m_log.push_back("update " + std::to_string(static_cast<int>(code)));
    }
    bool IsWindowVisible() const override { return true; }

private:
    EventLog& m_log;
};

// A progress dialog that logs its texts and reports Cancel at the pump the script names.
class FakeProgress : public IPumpProgress {
public:
    struct Script {
        int cancelAtPump = -1; // counting from 1 over every dialog of the script
        int pumps = 0;
        int started = 0;
        std::vector<std::wstring> texts;
    };
    explicit FakeProgress(Script* script) : m_script(script) {}
    bool Start(std::wstring_view, std::wstring_view, unsigned) override
    {
        ++m_script->started;
        return true;
    }
    void SetText(std::wstring_view text, int) override { m_script->texts.emplace_back(text); }
    void SetMessage(std::wstring_view text) override { m_script->texts.emplace_back(text); }
    bool Pump() override { return ++m_script->pumps == m_script->cancelAtPump; }
    void Stop() override {}

private:
    Script* m_script;
};

// A clipboard that logs each call as "copy KIND {i,j}", "copy-multi N" or "paste KIND POS"
// and answers from the script; a paste runs nothing.
class FakeProjectClipboard : public IProjectClipboard {
public:
    struct Script {
        bool answer = true;
        int made = 0;
        std::vector<std::string> calls;
        std::function<void()> onCall; // runs inside each call
    };
    explicit FakeProjectClipboard(Script* script) : m_script(script) { ++m_script->made; }

    bool Copy(const ItemSelection& selection) override
    {
        std::string indices;
        for (int32_t i : selection.m_indexes)
            indices += (indices.empty() ? "" : ",") + std::to_string(i);
        return Log("copy " + std::to_string(selection.m_container.GetKind()) + " {" + indices + "}");
    }
    bool CopySelections(const ItemSelectionList& selections) override
    {
        return Log("copy-multi " + std::to_string(selections.size()));
    }
    bool Paste(CAppDoc&, const MetaItem& target, int position) override
    {
        return Log("paste " + std::to_string(target.GetKind()) + " " + std::to_string(position));
    }

private:
    bool Log(std::string call)
    {
        m_script->calls.push_back(std::move(call));
        if (m_script->onCall)
            m_script->onCall();
        return m_script->answer;
    }
    Script* m_script;
};

// Device transfers that keep each request and answer from the script: a receive hands
// back the request's container with copies of what `arrives` holds of its kind.
class FakeDeviceTransfer : public IDeviceTransfer {
public:
    struct Script {
        bool ok = true;
        std::wstring error;
        ProjectData arrives;
        std::vector<DeviceTransferRequest> sends;
        std::vector<DeviceTransferRequest> receives; // their containers handed back, empty
    };
    explicit FakeDeviceTransfer(Script* script) : m_script(script) {}

    bool Send(DeviceTransferRequest request, std::wstring& errorText) override
    {
        m_script->sends.push_back(std::move(request));
        errorText = m_script->ok ? std::wstring() : m_script->error;
        return m_script->ok;
    }
    bool Receive(DeviceTransferRequest request, MetaItemCopy& received, std::wstring& errorText) override
    {
        const MetaItem& holder = request.items.GetItem();
        if (holder.GetKind() == MetaItem::kWaypointList)
            holder.GetWaypointList()->m_points.CopyAllFrom(m_script->arrives.m_waypoints.m_points, -1);
        else if (holder.GetKind() == MetaItem::kRouteList)
            holder.GetRouteList()->CopyAllFrom(m_script->arrives.m_routes, -1);
        else if (holder.GetKind() == MetaItem::kTrackList)
            holder.GetTrackList()->CopyAllFrom(m_script->arrives.m_tracks, -1);
        if (m_script->ok)
            received = std::move(request.items);
        m_script->receives.push_back(std::move(request));
        errorText = m_script->ok ? std::wstring() : m_script->error;
        return m_script->ok;
    }

private:
    Script* m_script;
};

// The fakes together, wired into the services a document is made with.
struct DocFakes {
    EventLog log;
    FakeFrame frame{&log};
    FakeElevServerFactory elevServers{&log};
    FakePreferencesSheet::Script sheet;
    FakeProgress::Script progress;
    FakeGarminDeviceFactory devices;
    FakeProjectClipboard::Script clipboard;
    FakeDeviceTransfer::Script transfers;
    DialogScript dialogs;

    DocumentServices Services()
    {
        DocumentServices services;
        services.frame = &frame;
        services.elevServers = &elevServers;
        services.createTop50Model = [this] { return std::make_unique<FakeTop50Model>(&log); };
        services.createPreferencesSheet = [this] { return std::make_unique<FakePreferencesSheet>(&sheet); };
        services.createProgress = [this](unsigned) { return std::make_unique<FakeProgress>(&progress); };
        services.devices = &devices;
        services.createClipboard = [this] { return std::make_unique<FakeProjectClipboard>(&clipboard); };
        services.createDeviceTransfer = [this] { return std::make_unique<FakeDeviceTransfer>(&transfers); };
        services.dialogs = MakeFakeDialogs(dialogs);
        return services;
    }
};

} // namespace lvtest
