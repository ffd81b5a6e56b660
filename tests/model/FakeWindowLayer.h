// A window layer for tests of the code below the GUI: file dialogs answered as scripted and
// recorded, control labels from a table, window moves recorded, a clipboard in memory.
// Installed while it lives.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Clipboard.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/WindowLayer.h"

namespace lvtest {

class FakeWindowLayer : public IWindowLayer {
public:
    int ShowMessageBox(HWND, std::wstring_view, std::wstring_view, unsigned type) override
    {
        return SafeMessageBoxAnswer(type);
    }
    FileDialogAnswer RunFileDialog(const FileDialogRequest& request) override
    {
        requests.push_back(request);
        if (answers.empty())
            return {};
        FileDialogAnswer answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    std::wstring GetDialogItemLabel(HWND, int controlId) override
    {
        auto it = labels.find(controlId);
        return it == labels.end() ? std::wstring() : it->second;
    }
    void FitWindowToMonitor(HWND window) override { fitted.push_back(window); }
    IClipboard* GetClipboard() override { return &clipboard; }

    std::vector<FileDialogAnswer> answers;
    std::vector<FileDialogRequest> requests;
    std::map<int, std::wstring> labels;
    std::vector<HWND> fitted;
    MemoryClipboard clipboard;
};

// Installs a layer (null: none) for the scope's life.
class WindowLayerScope {
public:
    explicit WindowLayerScope(std::shared_ptr<IWindowLayer> layer)
        : m_previous(SetWindowLayer(std::move(layer)))
    {
    }
    ~WindowLayerScope() { SetWindowLayer(m_previous); }
    WindowLayerScope(const WindowLayerScope&) = delete;
    WindowLayerScope& operator=(const WindowLayerScope&) = delete;

private:
    std::shared_ptr<IWindowLayer> m_previous;
};

} // namespace lvtest
