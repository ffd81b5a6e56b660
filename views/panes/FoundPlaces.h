// Waypoints from the places a search found, as both search pages make them: one place
// through the point editor, several with the symbol and display mode of a template edited
// once, all inserted at the end of the waypoint list as one undo step.
#pragma once

#include <string>
#include <vector>

class CAppDoc;
class CExView;

struct FoundPlace {
    std::wstring name;
    double latitude = 0;
    double longitude = 0;
};

// False when nothing was inserted: no document or editor, no places, the editor
// cancelled, or the pane's document replaced while the editor was up.
bool InsertFoundPlaces(const CExView& pane, const std::vector<FoundPlace>& places);
