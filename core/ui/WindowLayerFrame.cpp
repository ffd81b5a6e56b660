/*
 * Answers the core's frame requests through the window layer. For a message box, BoxType
 * translates the icon and button choices into type bits, and AnswerOf translates the returned
 * button id back into the core's answer. The main window owns the message boxes and file prompts,
 * while the wait cursor calls look up the current layer each time and do nothing without one.
 */
#include "core/ui/WindowLayerFrame.h"

#include "model/ui/PromptFileName.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/WindowLayer.h"

WindowLayerFrame::WindowLayerFrame() : m_names(false, L" - ") {}

BoxAnswer WindowLayerFrame::MessageBox(std::wstring_view text, std::wstring_view caption, BoxIcon icon,
                                       BoxButtons buttons)
{
    // The leading :: is needed because the method of the same name hides the free function.
    return AnswerOf(::MessageBox(m_mainWindow, text, caption, BoxType(icon, buttons)));
}

void WindowLayerFrame::BeginWaitCursor()
{
    if (auto layer = GetWindowLayer())
        layer->BeginWaitCursor();
}

void WindowLayerFrame::EndWaitCursor()
{
    if (auto layer = GetWindowLayer())
        layer->EndWaitCursor();
}

void WindowLayerFrame::ApplyVisualStyles(bool on)
{
    ::ApplyVisualStyles(on);
}

std::wstring WindowLayerFrame::PromptFileName(const FilePrompt& prompt, int& filterIndex)
{
    // Opening demands an existing file; saving demands only an existing folder and asks before
    // overwriting.
    const uint32_t flags = prompt.open
                               ? OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY
                               : OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    return ::PromptFileName(prompt.open, prompt.defaultExtension, L"", flags, prompt.filter, m_mainWindow,
                            prompt.titleId, prompt.folderKey.empty() ? nullptr : prompt.folderKey.c_str(),
                            prompt.helpContext, &filterIndex);
}

unsigned WindowLayerFrame::BoxType(BoxIcon icon, BoxButtons buttons)
{
    unsigned type = MB_OK;
    switch (buttons) {
    case BoxButtons::Ok:
        type = MB_OK;
        break;
    case BoxButtons::OkCancel:
        type = MB_OKCANCEL;
        break;
    case BoxButtons::YesNo:
        type = MB_YESNO;
        break;
    case BoxButtons::YesNoCancel:
        type = MB_YESNOCANCEL;
        break;
    }
    // The icon bits are combined with the button bits chosen above: YesNo with Warning gives
    // MB_YESNO | MB_ICONWARNING.
    switch (icon) {
    case BoxIcon::Warning:
        return type | MB_ICONWARNING;
    case BoxIcon::Information:
        return type | MB_ICONINFORMATION;
    case BoxIcon::Question:
        return type | MB_ICONQUESTION;
    case BoxIcon::Error:
        return type | MB_ICONERROR;
    }
    return type;
}

BoxAnswer WindowLayerFrame::AnswerOf(int id)
{
    switch (id) {
    case IDYES:
        return BoxAnswer::Yes;
    case IDNO:
        return BoxAnswer::No;
    case IDCANCEL:
        return BoxAnswer::Cancel;
    // IDOK lands here together with every id not listed above.
    default:
        return BoxAnswer::Ok;
    }
}
