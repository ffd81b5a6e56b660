// What the document asks of the main window: message boxes, its title, the menu's key
// texts, the keyboard accelerators, a command, a repaint, the wait cursor, the visual
// styles and the captions of commands. The shell's main frame implements it; without a
// frame the document shows nothing and answers every question safely.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class AcceleratorTable;
class CMenu;
class ShortcutTable;

enum class BoxIcon { Warning, Information, Question, Error };
enum class BoxButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class BoxAnswer { Ok, Cancel, Yes, No };

// A file dialog as the document asks for one: an open dialog for an existing file, or a
// save dialog that asks before it replaces one. `filter` pairs description and patterns,
// each ended by "|"; the folder is remembered under `folderKey` in the section "Settings".
struct FilePrompt {
    bool open = true;
    int titleId = 0; // the operation in the string table
    std::wstring filter;
    std::wstring folderKey;
    unsigned helpContext = 0;
    // What a typed name without an extension gets (FileDialogRequest::defaultExtension):
    // none keeps it as typed; an empty text adds the chosen type's.
    std::optional<std::wstring> defaultExtension;
};

class IMainFrame {
public:
    virtual ~IMainFrame() = default;

    // A modal box owned by the main window; `caption` is its title.
    virtual BoxAnswer MessageBox(std::wstring_view text, std::wstring_view caption, BoxIcon icon,
                                 BoxButtons buttons) = 0;
    // The title shows whether the project is modified; asked after each change of the flag.
    virtual void OnUpdateFrameTitle() = 0;
    // Writes each command's key texts into the main menu; false when there is no menu.
    virtual bool UpdateMenuTexts(const ShortcutTable& shortcuts) = 0;
    // The accelerators the window matches keys against. Null means none at all: the
    // window must not fall back to built-in keys.
    virtual void SetAcceleratorTable(std::shared_ptr<const AcceleratorTable> table) = 0;
    // Runs a menu command as if chosen.
    virtual void SendCommand(unsigned id) = 0;
    // Greys and checks the items of a menu about to open (pop-ups included) as the
    // window's commands stand now, like the main menu's; a frame without commands leaves
    // it as it is.
    virtual void UpdateMenuStates(CMenu& /*menu*/) {}
    // Repaints the window at once.
    virtual void RedrawNow() = 0;
    // Nested: each Begin needs its End.
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    // The desktop's own style when on, the plain built-in one when off.
    virtual void ApplyVisualStyles(bool on) = 0;
    // The caption of a command as the main menu names it ("Convert to Route" for "&0 Convert
    // to Route"); empty for an id that is not in the menu.
    virtual std::wstring GetCommandName(unsigned id) const = 0;
    // The file dialog over the main window. `filterIndex` names the pair to start on (1 for
    // the first) and receives the pair in use. The chosen path; empty when nothing was
    // chosen, as always without a dialog.
    virtual std::wstring PromptFileName(const FilePrompt& /*prompt*/, int& /*filterIndex*/) { return {}; }
};
