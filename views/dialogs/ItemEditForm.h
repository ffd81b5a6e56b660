// The values of the project, route and track editors without a window: what the fields
// show of a copy, and OK's write-back that tells whether anything changed. A comment is
// edited with "\r\n" line ends and stored with "\n".
#pragma once

#include <string>

class ProjectData;
class Route;
class Track;

struct ItemEditValues {
    std::wstring name;
    std::wstring comment; // "\r\n" line ends, as the multi-line field holds it
    bool visible = true;  // routes and tracks
    int colorIndex = -1;  // GarminColorTable row; -1: none selected
    int lineStyle = -1;   // tracks: Track::LineType; -1: none selected
};

// Every "\r" removed, then every "\n" made "\r\n".
std::wstring CommentToEdit(const std::wstring& comment);
// Every "\r\n" made "\n".
std::wstring CommentFromEdit(const std::wstring& text);

ItemEditValues ReadItemEdit(const ProjectData& project);
ItemEditValues ReadItemEdit(const Route& route);
ItemEditValues ReadItemEdit(const Track& track);

// Stores each value that differs from the copy's; true when one did. A colour or a line
// style only counts when one is selected.
bool ApplyItemEdit(const ItemEditValues& values, ProjectData& project);
bool ApplyItemEdit(const ItemEditValues& values, Route& route);
bool ApplyItemEdit(const ItemEditValues& values, Track& track);
