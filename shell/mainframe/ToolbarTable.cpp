#include "shell/mainframe/ToolbarTable.h"

namespace shell::mainframe {

namespace {

constexpr unsigned kMain[] = {57600, 57601, 57603, 0,     57643, 57644, 0,    57635,
                              57634, 57637, 0,     57607, 0,     33200, 57664};
constexpr unsigned kDraw[] = {33301, 33300, 33302, 0,     33309, 33308, 33303, 0,
                              33304, 33305, 33306, 33307, 33310, 33312, 0,     33311};
constexpr unsigned kZoom[] = {33330, 33331, 33333, 0, 33334, 33335, 0, 33336};
constexpr unsigned kNavigation[] = {33343, 33342, 33344, 0,     33357, 33358, 0,
                                    33339, 33340, 0,     33338, 0,     33355};
constexpr unsigned kManagement[] = {33356, 0, 33351, 33352, 33354, 33350};
constexpr unsigned kShading[] = {33359, 0, 33362, 33361};

constexpr ToolbarRow kRows[kToolbarCount] = {
    {218, L"Main", true, DockSide::Top, 0, 0, 0, kMain},
    {213, L"Draw", true, DockSide::Left, 0, 0, 0, kDraw},
    {214, L"Zoom", false, DockSide::Top, 217, 1, 0, kZoom},
    {216, L"Navigation", true, DockSide::Top, 218, 1, 0, kNavigation},
    {217, L"Management", false, DockSide::Top, 218, 0, 1, kManagement},
    {215, L"Relief Shading", false, DockSide::Top, 214, 1, 0, kShading},
};

} // namespace

std::span<const ToolbarRow> ToolbarTable()
{
    return kRows;
}

std::array<int, kToolbarCount> ToolbarPlacementOrder()
{
    std::array<int, kToolbarCount> order{};
    bool placed[kToolbarCount] = {};
    int count = 0;
    for (int row = 0; row < kToolbarCount; ++row) {
        if (kRows[row].beside == 0) {
            order[count++] = row;
            placed[row] = true;
        }
    }
    while (count < kToolbarCount) {
        bool progress = false;
        for (int row = 0; row < kToolbarCount && !progress; ++row) {
            if (placed[row])
                continue;
            for (int other = 0; other < kToolbarCount; ++other) {
                if (kRows[other].id == kRows[row].beside && placed[other]) {
                    order[count++] = row;
                    placed[row] = true;
                    progress = true;
                    break;
                }
            }
        }
        if (!progress) {
            // A row beside a missing one goes last, as it stands.
            for (int row = 0; row < kToolbarCount; ++row)
                if (!placed[row]) {
                    order[count++] = row;
                    placed[row] = true;
                }
        }
    }
    return order;
}

} // namespace shell::mainframe
