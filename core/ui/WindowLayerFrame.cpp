#include "core/ui/WindowLayerFrame.h"

#include "platform/gui/MessageBox.h"
#include "platform/gui/WindowLayer.h"

WindowLayerFrame::WindowLayerFrame() : m_names(false, L" - ") {}

BoxAnswer WindowLayerFrame::MessageBox(std::wstring_view text, std::wstring_view caption, BoxIcon icon,
                                       BoxButtons buttons)
{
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
    default:
        return BoxAnswer::Ok;
    }
}
