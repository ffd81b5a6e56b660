#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gui/MenuIterator.h"
#include "resources/Accelerators.h"
#include "resources/MainMenu.h"

namespace {

struct Range {
    unsigned first;
    unsigned last;
};

// The top-level pop-ups in their order and the id ranges of their commands.
const std::vector<std::pair<std::wstring, std::vector<Range>>> kPopups = {
    {L"&File", {{57600, 57665}, {32800, 32803}}},
    {L"&Edit", {{32900, 32925}, {57634, 57644}}},
    {L"&Project", {{33000, 33023}}},
    {L"&Tools", {{33100, 33108}}},
    {L"&Options", {{33200, 33213}}},
    {L"&Map", {{33300, 33363}}},
    {L"&Device", {{33400, 33412}}},
    {L"&View", {{33500, 33521}, {59393, 59393}}},
    {L"&Help", {{33600, 33603}, {57664, 57664}}},
};

} // namespace

TEST(MainMenu, PopupsHoldTheirIdRanges)
{
    MenuPtr menu = LoadMenuResource(kMainMenu);
    ASSERT_TRUE(menu);
    EXPECT_FALSE(LoadMenuResource(129));
    ASSERT_EQ(menu->GetMenuItemCount(), static_cast<int>(kPopups.size()));
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(menu->GetMenuString(i), kPopups[i].first);
        ASSERT_NE(menu->GetSubMenu(i), nullptr);
        CMenuIterator it(*menu->GetSubMenu(i));
        int commands = 0;
        while (it.Next()) {
            if (!it.IsCommand())
                continue;
            ++commands;
            auto id = static_cast<unsigned>(it.GetItemID());
            bool inside = false;
            for (const Range& r : kPopups[i].second)
                inside = inside || (id >= r.first && id <= r.last);
            EXPECT_TRUE(inside) << id;
        }
        EXPECT_GT(commands, 0);
    }
}

TEST(MainMenu, HoldsTheCommandsThePartsName)
{
    MenuPtr menu = LoadMenuResource(kMainMenu);
    ASSERT_TRUE(menu);
    // Captions as the Parts give them, one row per command.
    const std::map<unsigned, std::wstring> named = {
        {57600, L"&New"},
        {57601, L"&Open..."},
        {57606, L"P&rint Setup..."},
        {57607, L"&Print..."},
        {57609, L"Print Pre&view"},
        {57616, L"Recent File"},
        {32800, L"&Import... "},
        {32801, L"&Export..."},
        {32802, L"Re&load"},
        {32803, L"Clear"},
        {57643, L"&Undo"},
        {57644, L"&Redo"},
        {57635, L"Cu&t"},
        {57634, L"&Copy"},
        {57637, L"&Paste"},
        {32901, L"&Delete"},
        {32900, L"&Insert"},
        {32902, L"&Properties"},
        {32904, L"Copy CS&V"},
        {32903, L"Copy C&oordinates"},
        {32907, L"Copy Coordinates Bo&x"},
        {32905, L"Copy &Map Snapshot"},
        {32906, L"Open &Link"},
        {57642, L"Select &All"},
        {32908, L"To&ggle Selection"},
        {32920, L"&Toggle Bookmark"},
        {32921, L"&Previous Bookmark"},
        {32922, L"&Next Bookmark"},
        {32923, L"&Clear Bookmarks"},
        {32924, L"P&revious Bookmark In Map"},
        {32925, L"N&ext Bookmark In Map"},
        {33000, L"&0 Convert to Route"},
        {33001, L"&1 Convert to Track"},
        {33002, L"&2 Copy to Route"},
        {33003, L"&3 Copy to Track"},
        {33004, L"Move &Up"},
        {33005, L"Move &Down"},
        {33006, L"Merge &all Subitems"},
        {33007, L"Merge with &Previous"},
        {33023, L"Merge &Track Segments"},
        {33008, L"&Routing"},
        {33009, L"&Invert"},
        {33010, L"Straig&hten"},
        {33011, L"Show &Exclusively"},
        {33012, L"&Clear Elevation Data"},
        {33013, L"&Obtain Elevation Data"},
        {33014, L"Smooth E&levation Data..."},
        {33015, L"Time Sta&mp Correction..."},
        {33016, L"Point Renamin&g..."},
        {33017, L"Create &Milestones..."},
        {33018, L"&Simplify..."},
        {33019, L"S&plit..."},
        {33020, L"Course &Wizard (FIT/GPX/TCX)..."},
        {33021, L"Osm &XML Wizard..."},
        {33022, L"Time Pla&nner..."},
        {33100, L"Geo &Calculator..."},
        {33101, L"Geo &Search"},
        {33102, L"&0 Map Analysis..."},
        {33103, L"&1 Typ Image Importer..."},
        {33104, L"&2 Typ Polygon Order Editor..."},
        {33105, L"&4 Show Subdivisions"},
        {33106, L"&3 Map Item Info..."},
        {33107, L"&Diagrams"},
        {33108, L"&Elevation"},
        {33200, L"&Preferences..."},
        {33201, L"&Hide Track Segments"},
        {33202, L"&0 No Routing"},
        {33207, L"&5 Pedestrian"},
        {33208, L"&0 Metric"},
        {33209, L"&1 Imperial"},
        {33210, L"&6 No Tracks"},
        {33212, L"&7 No Ferry"},
        {33213, L"&8 No Toll Roads"},
        {33300, L"&4 Move"},
        {33301, L"&3 Select"},
        {33302, L"&5 Zoom"},
        {33303, L"&2 Track"},
        {33304, L"&6 Erase"},
        {33305, L"&7 Split"},
        {33306, L"&8 Link"},
        {33307, L"&9 Insert"},
        {33308, L"&1 Route"},
        {33309, L"&0 Waypoint"},
        {33310, L"&A Sync"},
        {33311, L"&C Map Select"},
        {33312, L"&B Branch"},
        {33330, L"&0 Zoom In"},
        {33331, L"&1 Zoom Out"},
        {33333, L"&2 Zoom 100%"},
        {33334, L"&3 Scale In"},
        {33335, L"&4 Scale Out"},
        {33336, L"&Refresh"},
        {33337, L"Re&load"},
        {33338, L"&8 Set Home..."},
        {33339, L"&5 Goto Home"},
        {33340, L"&7 Goto Position..."},
        {33341, L"&6 Goto Selected Map"},
        {33342, L"&1 Raster Maps"},
        {33343, L"&0 World Map"},
        {33344, L"&2 Garmin Map"},
        {33350, L"Map &Info..."},
        {33351, L"&Import Map..."},
        {33352, L"&Export Map..."},
        {33353, L"Re&calibrate Map..."},
        {33354, L"&Download Map..."},
        {33355, L"&9 Lock Map"},
        {33356, L"Raster Map E&xplorer..."},
        {33357, L"&4 Prev Map"},
        {33358, L"&3 Next Map"},
        {33359, L"&Enable Shading"},
        {33361, L"&Improve Quality"},
        {33362, L"&Reduce Quality"},
        {33363, L"Map &Key"},
        {33400, L"Send All Waypoints"},
        {33401, L"Send All Routes"},
        {33402, L"Send All Tracks"},
        {33403, L"Receive All Waypoints"},
        {33404, L"Receive All Routes"},
        {33405, L"Receive All Tracks"},
        {33406, L"Send Waypoint"},
        {33407, L"Send Route"},
        {33408, L"Send Track"},
        {33409, L"Start Live Tracking"},
        {33410, L"Stop Live Tracking"},
        {33411, L"USB"},
        {33412, L"COM"},
        {33500, L"&0 Project"},
        {33501, L"&3 Next Pane"},
        {33502, L"&1 Waypoints"},
        {33503, L"&2 Map"},
        {33504, L"&Hide Tracker"},
        {33505, L"&Full Screen"},
        {33506, L"&9 Elevation"},
        {33507, L"&B Map Scale"},
        {33508, L"&8 Geo Search"},
        {33509, L"&7 Map Status"},
        {33510, L"&0 Main"},
        {33515, L"&5 Relief Shading"},
        {33516, L"&1 Shrink"},
        {33517, L"&0 Expand"},
        {33519, L"&4 Toggle Layout"},
        {33520, L"Arrange F&ields"},
        {33521, L"&A Diagrams"},
        {59393, L"&6 Main Status"},
        {33600, L"Lomvarendo &Help..."},
        {33601, L"&Updates..."},
        {33602, L"&EULA..."},
        {33603, L"&Licensing..."},
        {57664, L"&About..."},
    };
    std::map<unsigned, std::wstring> found; // id: caption as stored
    std::function<void(const CMenu&)> collect = [&](const CMenu& m) {
        for (int pos = 0; pos < m.GetMenuItemCount(); ++pos) {
            int id = m.GetMenuItemID(pos);
            if (const CMenu* sub = m.GetSubMenu(pos)) {
                collect(*sub);
            } else if (id > 0) {
                EXPECT_TRUE(found.emplace(id, m.GetMenuString(pos)).second)
                    << "one place per command: " << id;
            }
        }
    };
    collect(*menu);
    for (const auto& [id, caption] : named) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(found.count(id));
        EXPECT_EQ(found[id], caption);
    }
    // Every default shortcut but the class library's pane keys names a menu command.
    std::span<const ACCEL> accels;
    ASSERT_TRUE(FindAcceleratorTable(kMainAcceleratorTable, accels));
    for (const ACCEL& a : accels)
        if (a.cmd != 57680 && a.cmd != 57681) {
            EXPECT_TRUE(found.count(a.cmd)) << a.cmd;
        }
    // The map status bar's routing pane opens Options' pop-up at position 2.
    EXPECT_EQ(menu->GetSubMenu(4)->GetMenuString(2), L"&Routing Profile");
    EXPECT_EQ(menu->GetMenuString(5), L"&Map");
}
