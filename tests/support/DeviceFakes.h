// A scripted Garmin receiver and a window layer whose threaded progress dialog presses
// Cancel when told, for the document's transfers. The device holds a project to hand out,
// records what it is sent, and can fail at a record, refuse to open, or stall without
// answering. The layer also holds a clipboard in memory.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/services/IGarminDevice.h"
#include "model/items/ProjectData.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/UPDialog.h"
#include "platform/gui/WindowLayer.h"

namespace lvtest {

struct GarminDeviceScript {
    std::string productName = "eTrex Fake Software Version 3.70";
    bool openFails = false;
    // What a download hands out, one record per waypoint, route or track.
    ProjectData holds;
    // The record (from 1) at which a transfer returns `failCode` instead; 0 for none.
    unsigned failAt = 0;
    int failCode = IGarminDevice::kFailed;
    // Milliseconds a transfer sits before its first record, deaf to Cancel.
    int stallMs = 0;
    // The total announced to the callback; negative: the true count.
    int announcedTotal = -1;

    // What happened, guarded by the mutex: "open com 1", "upload routes 3" …
    std::mutex mutex;
    std::vector<std::string> calls;
    ProjectData sent;
    std::atomic<int> liveDevices{0};
    // Calls of Cancel on any device of the script.
    std::atomic<int> cancels{0};
    // Makes the devices when set: the real ones stand behind the document (lvtool doc).
    IGarminDeviceFactory* real = nullptr;

    void Log(const std::string& line)
    {
        std::lock_guard lock(mutex);
        calls.push_back(line);
    }
};

class FakeGarminDevice : public IGarminDevice {
public:
    explicit FakeGarminDevice(std::shared_ptr<GarminDeviceScript> script) : m_script(std::move(script))
    {
        ++m_script->liveDevices;
    }
    ~FakeGarminDevice() override
    {
        if (m_open)
            m_script->Log("close");
        --m_script->liveDevices;
    }

    bool OpenCom(unsigned port) override { return Open("open com " + std::to_string(port)); }
    bool OpenUsb(bool strict) override
    {
        return Open(std::string("open usb ") + (strict ? "strict" : "loose"));
    }
    std::string GetProductName() const override { return m_open ? m_script->productName : std::string(); }
    void Cancel() override { ++m_script->cancels; }

    int UploadWaypoints(const Wpts& points, ProgressCallback callback, void* data) override
    {
        return Upload("waypoints", points.m_points, m_script->sent.m_waypoints.m_points, callback, data);
    }
    int UploadRoutes(const SmartArray<Route>& routes, ProgressCallback callback, void* data) override
    {
        return Upload("routes", routes, m_script->sent.m_routes, callback, data);
    }
    int UploadTracks(const SmartArray<Track>& tracks, ProgressCallback callback, void* data) override
    {
        return Upload("tracks", tracks, m_script->sent.m_tracks, callback, data);
    }
    int DownloadWaypoints(Wpts& points, ProgressCallback callback, void* data) override
    {
        return Download("waypoints", m_script->holds.m_waypoints.m_points, points.m_points, callback, data);
    }
    int DownloadRoutes(SmartArray<Route>& routes, ProgressCallback callback, void* data) override
    {
        return Download("routes", m_script->holds.m_routes, routes, callback, data);
    }
    int DownloadTracks(SmartArray<Track>& tracks, ProgressCallback callback, void* data) override
    {
        return Download("tracks", m_script->holds.m_tracks, tracks, callback, data);
    }

private:
    bool Open(const std::string& how)
    {
        m_script->Log(how);
        m_open = !m_script->openFails;
        return m_open;
    }

    // One record per element: `take` moves element i across, then the callback hears of it.
    template <class Take> int Run(unsigned count, ProgressCallback callback, void* data, const Take& take)
    {
        if (!m_open)
            return kFailed;
        if (m_script->stallMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_script->stallMs));
        const unsigned total =
            m_script->announcedTotal < 0 ? count : static_cast<unsigned>(m_script->announcedTotal);
        for (unsigned i = 0; i < count; ++i) {
            if (m_script->failAt == i + 1)
                return m_script->failCode;
            take(i);
            if (callback && !callback(i + 1, total, data))
                return kCancelled;
        }
        return kDone;
    }

    template <class T>
    int Upload(const char* what, const SmartArray<T>& items, SmartArray<T>& record, ProgressCallback callback,
               void* data)
    {
        m_script->Log(std::string("upload ") + what + " " + std::to_string(items.GetCount()));
        return Run(items.GetCount(), callback, data, [&](unsigned i) {
            std::lock_guard lock(m_script->mutex);
            record.Add(std::make_unique<T>(*items.GetAt(i)));
        });
    }

    template <class T>
    int Download(const char* what, const SmartArray<T>& held, SmartArray<T>& out, ProgressCallback callback,
                 void* data)
    {
        m_script->Log(std::string("download ") + what);
        return Run(held.GetCount(), callback, data,
                   [&](unsigned i) { out.Add(std::make_unique<T>(*held.GetAt(i))); });
    }

    std::shared_ptr<GarminDeviceScript> m_script;
    bool m_open = false;
};

class FakeGarminDeviceFactory : public IGarminDeviceFactory {
public:
    std::unique_ptr<IGarminDevice> CreateGarminDevice() override
    {
        if (script->real)
            return script->real->CreateGarminDevice();
        return std::make_unique<FakeGarminDevice>(script);
    }
    // Replaced freely between transfers; a device keeps the script it was made with.
    std::shared_ptr<GarminDeviceScript> script = std::make_shared<GarminDeviceScript>();
};

// A window layer for the code below the GUI: message boxes answered safely, no file
// dialog, a clipboard in memory, and the threaded progress dialog run as the kit runs it
// (Cancel: the flag, then twice 500 ms for the worker, then the dialog closes and the
// worker is left to end on its own).
class ScriptedWindowLayer : public IWindowLayer {
public:
    struct DialogLog {
        std::mutex mutex;
        std::vector<std::wstring> captions;
        std::vector<std::wstring> texts;
        std::vector<int> percents;
        // Cancel as the text with this number (from 1, over all dialogs) arrives; 0: never.
        int cancelAtText = 0;
        int textCount = 0;
    };

    ~ScriptedWindowLayer() override { WaitForWorkers(); }

    int ShowMessageBox(HWND, std::wstring_view, std::wstring_view, unsigned type) override
    {
        return SafeMessageBoxAnswer(type);
    }
    FileDialogAnswer RunFileDialog(const FileDialogRequest&) override { return {}; }
    std::wstring GetDialogItemLabel(HWND, int) override { return {}; }
    void FitWindowToMonitor(HWND) override {}
    IClipboard* GetClipboard() override { return clipboardInUse ? clipboardInUse : &clipboard; }

    bool RunUPDialog(CUPDialog& dialog, UPDialogEnd& end) override
    {
        std::shared_ptr<UPDialogState> state = dialog.GetState();
        std::shared_ptr<DialogLog> log = dialogs;
        {
            std::lock_guard lock(log->mutex);
            log->captions.push_back(dialog.m_caption);
        }
        std::weak_ptr<UPDialogState> weak = state;
        state->AttachWindow([log, weak](unsigned message, int percent, const std::wstring& text) {
            std::lock_guard lock(log->mutex);
            if (message == kUPDialogSetText) {
                log->texts.push_back(text);
                if (++log->textCount == log->cancelAtText)
                    if (auto s = weak.lock())
                        s->Cancel(); // the user presses Cancel as this text shows
            } else if (message == kUPDialogSetPercent) {
                log->percents.push_back(percent);
            }
        });
        auto done = std::make_shared<std::atomic<bool>>(false);
        auto result = std::make_shared<std::atomic<bool>>(false);
        state->SetRunning(true);
        UPDialogWorker worker = dialog.m_worker;
        auto workers = m_workers;
        ++*workers;
        std::thread thread([worker, state, done, result, workers] {
            result->store(worker(*state));
            done->store(true);
            state->SetRunning(false);
            state->NotifyFinished();
            --*workers;
        });
        const auto start = std::chrono::steady_clock::now();
        while (!done->load() && !state->IsCancelled()) {
            if (cancelAfterMs >= 0 &&
                std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(cancelAfterMs))
                state->Cancel();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const bool cancelled = state->IsCancelled();
        if (cancelled) {
            for (int wait = 0; wait < 2 && state->IsRunning(); ++wait) {
                const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
                while (state->IsRunning() && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        state->DetachWindow();
        if (done->load())
            thread.join();
        else
            thread.detach();
        end = cancelled ? UPDialogEnd::Cancelled : result->load() ? UPDialogEnd::Done : UPDialogEnd::Failed;
        return true;
    }

    // Until every worker left behind by a closed dialog has ended.
    void WaitForWorkers() const
    {
        while (m_workers->load() > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    MemoryClipboard clipboard;
    // Stands in for `clipboard` when set (the system's).
    IClipboard* clipboardInUse = nullptr;
    std::shared_ptr<DialogLog> dialogs = std::make_shared<DialogLog>();
    // Cancel this long after the dialog opened; negative: never.
    int cancelAfterMs = -1;

private:
    std::shared_ptr<std::atomic<int>> m_workers = std::make_shared<std::atomic<int>>(0);
};

} // namespace lvtest
