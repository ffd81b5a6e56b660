#include "resources/MainMenu.h"

#include <vector>

namespace {

constexpr int kPopup = -1;
constexpr int kSep = 0;

// Captions without key texts: the shortcut table writes those in (UpdateMenuTexts).
constexpr MenuRow kMain[] = {
    {1, kPopup, L"&File"},
    {2, 57600, L"&New"},
    {2, 57601, L"&Open..."},
    {2, 57603, L"&Save"},
    {2, 57604, L"Save &As..."},
    {2, kSep, nullptr},
    {2, 32800, L"&Import... "},
    {2, 32801, L"&Export..."},
    {2, 32802, L"Re&load"},
    {2, kSep, nullptr},
    {2, 57607, L"&Print..."},
    {2, 57609, L"Print Pre&view"},
    {2, 57606, L"P&rint Setup..."},
    {2, kSep, nullptr},
    {2, kPopup, L"Recent &Documents"},
    {3, 57616, L"Recent File"},
    {3, kSep, nullptr},
    {3, 32803, L"Clear"},
    {2, kSep, nullptr},
    {2, 57665, L"E&xit"},

    {1, kPopup, L"&Edit"},
    {2, 57643, L"&Undo"},
    {2, 57644, L"&Redo"},
    {2, kSep, nullptr},
    {2, 57635, L"Cu&t"},
    {2, 57634, L"&Copy"},
    {2, 57637, L"&Paste"},
    {2, 32901, L"&Delete"},
    {2, kSep, nullptr},
    {2, 32900, L"&Insert"},
    {2, 32902, L"&Properties"},
    {2, kSep, nullptr},
    {2, 32904, L"Copy CS&V"},
    {2, 32903, L"Copy C&oordinates"},
    {2, 32907, L"Copy Coordinates Bo&x"},
    {2, 32905, L"Copy &Map Snapshot"},
    {2, 32906, L"Open &Link"},
    {2, kSep, nullptr},
    {2, 57642, L"Select &All"},
    {2, 32908, L"To&ggle Selection"},
    {2, kSep, nullptr},
    {2, kPopup, L"&Bookmarks"},
    {3, 32920, L"&Toggle Bookmark"},
    {3, 32921, L"&Previous Bookmark"},
    {3, 32922, L"&Next Bookmark"},
    {3, 32924, L"P&revious Bookmark In Map"},
    {3, 32925, L"N&ext Bookmark In Map"},
    {3, kSep, nullptr},
    {3, 32923, L"&Clear Bookmarks"},

    {1, kPopup, L"&Project"},
    {2, kPopup, L"Con&vert"},
    {3, 33000, L"&0 Convert to Route"},
    {3, 33001, L"&1 Convert to Track"},
    {3, 33002, L"&2 Copy to Route"},
    {3, 33003, L"&3 Copy to Track"},
    {2, 33004, L"Move &Up"},
    {2, 33005, L"Move &Down"},
    {2, kSep, nullptr},
    {2, 33006, L"Merge &all Subitems"},
    {2, 33007, L"Merge with &Previous"},
    {2, 33023, L"Merge &Track Segments"},
    {2, kSep, nullptr},
    {2, 33008, L"&Routing"},
    {2, 33009, L"&Invert"},
    {2, 33010, L"Straig&hten"},
    {2, 33011, L"Show &Exclusively"},
    {2, kSep, nullptr},
    {2, 33012, L"&Clear Elevation Data"},
    {2, 33013, L"&Obtain Elevation Data"},
    {2, 33014, L"Smooth E&levation Data..."},
    {2, 33015, L"Time Sta&mp Correction..."},
    {2, 33016, L"Point Renamin&g..."},
    {2, 33017, L"Create &Milestones..."},
    {2, 33018, L"&Simplify..."},
    {2, 33019, L"S&plit..."},
    {2, kSep, nullptr},
    {2, 33020, L"Course &Wizard (FIT/GPX/TCX)..."},
    {2, 33022, L"Time Pla&nner..."},
    {2, 33021, L"Osm &XML Wizard..."},

    {1, kPopup, L"&Tools"},
    {2, 33100, L"Geo &Calculator..."},
    {2, 33101, L"Geo &Search"},
    {2, 33108, L"&Elevation"},
    {2, 33107, L"&Diagrams"},
    {2, kSep, nullptr},
    {2, kPopup, L"&Garmin"},
    {3, 33102, L"&0 Map Analysis..."},
    {3, 33103, L"&1 Typ Image Importer..."},
    {3, 33104, L"&2 Typ Polygon Order Editor..."},
    {3, 33106, L"&3 Map Item Info..."},
    {3, 33105, L"&4 Show Subdivisions"},

    {1, kPopup, L"&Options"},
    {2, 33200, L"&Preferences..."},
    {2, kSep, nullptr},
    // Position 2: the map status bar pops this one up from its routing pane.
    {2, kPopup, L"&Routing Profile"},
    {3, 33202, L"&0 No Routing"},
    {3, 33203, L"&1 Car"},
    {3, 33204, L"&2 Race Bike"},
    {3, 33205, L"&3 Mountain Bike"},
    {3, 33206, L"&4 City Bike"},
    {3, 33207, L"&5 Pedestrian"},
    {3, kSep, nullptr},
    {3, 33210, L"&6 No Tracks"},
    {3, 33212, L"&7 No Ferry"},
    {3, 33213, L"&8 No Toll Roads"},
    {2, kPopup, L"&Units"},
    {3, 33208, L"&0 Metric"},
    {3, 33209, L"&1 Imperial"},
    {2, kSep, nullptr},
    {2, 33201, L"&Hide Track Segments"},

    {1, kPopup, L"&Map"},
    {2, kPopup, L"&Draw"},
    {3, 33309, L"&0 Waypoint"},
    {3, 33308, L"&1 Route"},
    {3, 33303, L"&2 Track"},
    {3, 33301, L"&3 Select"},
    {3, 33300, L"&4 Move"},
    {3, 33302, L"&5 Zoom"},
    {3, 33304, L"&6 Erase"},
    {3, 33305, L"&7 Split"},
    {3, 33306, L"&8 Link"},
    {3, 33307, L"&9 Insert"},
    {3, 33310, L"&A Sync"},
    {3, 33312, L"&B Branch"},
    {3, 33311, L"&C Map Select"},
    {2, kPopup, L"&Zoom"},
    {3, 33330, L"&0 Zoom In"},
    {3, 33331, L"&1 Zoom Out"},
    {3, 33333, L"&2 Zoom 100%"},
    {3, 33334, L"&3 Scale In"},
    {3, 33335, L"&4 Scale Out"},
    {2, kPopup, L"&Navigation"},
    {3, 33343, L"&0 World Map"},
    {3, 33342, L"&1 Raster Maps"},
    {3, 33344, L"&2 Garmin Map"},
    {3, 33358, L"&3 Next Map"},
    {3, 33357, L"&4 Prev Map"},
    {3, 33339, L"&5 Goto Home"},
    {3, 33341, L"&6 Goto Selected Map"},
    {3, 33340, L"&7 Goto Position..."},
    {3, 33338, L"&8 Set Home..."},
    {3, 33355, L"&9 Lock Map"},
    {2, kSep, nullptr},
    {2, 33336, L"&Refresh"},
    {2, 33337, L"Re&load"},
    {2, kSep, nullptr},
    {2, 33350, L"Map &Info..."},
    {2, 33363, L"Map &Key"},
    {2, kSep, nullptr},
    {2, 33351, L"&Import Map..."},
    {2, 33352, L"&Export Map..."},
    {2, 33353, L"Re&calibrate Map..."},
    {2, 33354, L"&Download Map..."},
    {2, 33356, L"Raster Map E&xplorer..."},
    {2, kSep, nullptr},
    {2, kPopup, L"Relief &Shading"},
    {3, 33359, L"&Enable Shading"},
    {3, 33361, L"&Improve Quality"},
    {3, 33362, L"&Reduce Quality"},

    {1, kPopup, L"&Device"},
    {2, 33400, L"Send All Waypoints"},
    {2, 33401, L"Send All Routes"},
    {2, 33402, L"Send All Tracks"},
    {2, kSep, nullptr},
    {2, 33403, L"Receive All Waypoints"},
    {2, 33404, L"Receive All Routes"},
    {2, 33405, L"Receive All Tracks"},
    {2, kSep, nullptr},
    {2, 33406, L"Send Waypoint"},
    {2, 33407, L"Send Route"},
    {2, 33408, L"Send Track"},
    {2, kSep, nullptr},
    {2, 33409, L"Start Live Tracking"},
    {2, 33410, L"Stop Live Tracking"},
    {2, kSep, nullptr},
    {2, 33411, L"USB"},
    {2, 33412, L"COM"},

    {1, kPopup, L"&View"},
    {2, kPopup, L"&Panes"},
    {3, 33500, L"&0 Project"},
    {3, 33502, L"&1 Waypoints"},
    {3, 33503, L"&2 Map"},
    {3, 33501, L"&3 Next Pane"},
    {3, 33519, L"&4 Toggle Layout"},
    {2, kPopup, L"&Toolbars"},
    {3, 33510, L"&0 Main"},
    {3, 33511, L"&1 Draw"},
    {3, 33512, L"&2 Zoom"},
    {3, 33513, L"&3 Navigation"},
    {3, 33514, L"&4 Management"},
    {3, 33515, L"&5 Relief Shading"},
    {3, 59393, L"&6 Main Status"},
    {3, 33509, L"&7 Map Status"},
    {3, 33508, L"&8 Geo Search"},
    {3, 33506, L"&9 Elevation"},
    {3, 33521, L"&A Diagrams"},
    {3, 33507, L"&B Map Scale"},
    {2, kPopup, L"Print &Layout"},
    {3, 33517, L"&0 Expand"},
    {3, 33516, L"&1 Shrink"},
    {2, kSep, nullptr},
    {2, 33520, L"Arrange F&ields"},
    {2, 33504, L"&Hide Tracker"},
    {2, 33505, L"&Full Screen"},

    {1, kPopup, L"&Help"},
    {2, 33600, L"Lomvarendo &Help..."},
    {2, kSep, nullptr},
    {2, 33601, L"&Updates..."},
    {2, 33602, L"&EULA..."},
    {2, 33603, L"&Licensing..."},
    {2, kSep, nullptr},
    {2, 57664, L"&About..."},
};

// Fills `menu` from rows[at] on while the rows are `depth` deep; false when a row jumps
// deeper than one level.
bool Fill(CMenu& menu, std::span<const MenuRow> rows, size_t& at, int depth)
{
    while (at < rows.size() && rows[at].depth == depth) {
        const MenuRow& row = rows[at++];
        if (row.id == kPopup) {
            MenuPtr popup = CMenu::Create();
            if (!Fill(*popup, rows, at, depth + 1))
                return false;
            menu.AppendPopup(popup, row.text);
        } else if (row.id == kSep) {
            menu.AppendMenu(MF_SEPARATOR);
        } else {
            menu.AppendMenu(MF_STRING, static_cast<unsigned>(row.id), row.text);
        }
    }
    return at >= rows.size() || rows[at].depth < depth;
}

} // namespace

bool FindMenuRows(int id, std::span<const MenuRow>& rows)
{
    if (id != kMainMenu)
        return false;
    rows = kMain;
    return true;
}

MenuPtr LoadMenuResource(int id)
{
    std::span<const MenuRow> rows;
    if (!FindMenuRows(id, rows))
        return nullptr;
    MenuPtr menu = CMenu::Create();
    size_t at = 0;
    if (!Fill(*menu, rows, at, 1) || at != rows.size())
        return nullptr;
    return menu;
}
