#include "shell/mainframe/FrameCommands.h"

#include "resources/StringTable.h"

namespace shell::mainframe {

bool IsMapViewCommand(unsigned id)
{
    static constexpr struct {
        unsigned first;
        unsigned last;
    } kRanges[] = {
        {32920, 32925}, {33105, 33106}, {33330, 33331}, {33333, 33340}, {33342, 33344}, {33350, 33354},
        {33356, 33362}, {33409, 33410}, {33507, 33507}, {35000, 35000}, {35005, 35005},
    };
    for (const auto& range : kRanges) {
        if (id >= range.first && id <= range.last)
            return true;
    }
    return false;
}

unsigned TipStringId(unsigned id)
{
    switch (id) {
    case 35000:
        return 173;
    case 35001:
        return 174;
    case 35002:
        return 175;
    case 35003:
        return 177;
    case 35004:
        return 176;
    case 35005:
        return 178;
    default:
        return id;
    }
}

std::span<const MapStatusPane> MapStatusPanes()
{
    // The lock pane comes before the length pane, as it always has.
    static constexpr MapStatusPane kPanes[] = {
        {35000, L"----------------------------------"},
        {35001, L"-888.888888 E, -888.888888 N, 888m (############)"},
        {35002, L"1:8 000 000 (500%)"},
        {35004, L" MAP LOCKED"},
        {35003, L"##############"},
        {35005, L"#"},
    };
    return kPanes;
}

std::wstring PaneTip(unsigned id)
{
    return LoadStringResource(static_cast<int>(TipStringId(id)));
}

std::wstring ComposeToolTip(std::wstring_view text, std::wstring_view keyText)
{
    if (const size_t feed = text.rfind(L'\n'); feed != std::wstring_view::npos)
        text.remove_prefix(feed + 1);
    std::wstring tip(text);
    if (!tip.empty() && !keyText.empty()) {
        tip += L" (";
        tip += keyText;
        tip += L")";
    }
    return tip;
}

} // namespace shell::mainframe
