// The part of the main frame that needs no window of its own: message boxes through the
// window layer (owned by the main window), the wait cursor, the visual styles and the
// command captions of the main menu. The shell's main frame derives from it and adds
// what needs the window: title, menu, accelerators, commands, repainting.
#pragma once

#include "core/services/IMainFrame.h"
#include "model/ui/MenuCommandNames.h"
#include "platform/gui/WindowTypes.h"

class WindowLayerFrame : public IMainFrame {
public:
    WindowLayerFrame();

    BoxAnswer MessageBox(std::wstring_view text, std::wstring_view caption, BoxIcon icon,
                         BoxButtons buttons) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void ApplyVisualStyles(bool on) override;
    std::wstring GetCommandName(unsigned id) const override { return m_names.GetName(id); }
    // PromptFileName owned by the main window, with the flags of opening or saving a project.
    std::wstring PromptFileName(const FilePrompt& prompt, int& filterIndex) override;

    // The owner of the boxes; null until the main window exists.
    void SetMainWindow(HWND window) { m_mainWindow = window; }

    // The box type bits of an icon and a set of buttons, and the answer of a button id.
    static unsigned BoxType(BoxIcon icon, BoxButtons buttons);
    static BoxAnswer AnswerOf(int id);

private:
    MenuCommandNames m_names;
    HWND m_mainWindow = nullptr;
};
