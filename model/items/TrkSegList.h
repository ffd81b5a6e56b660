// A list of track segments that a reader has made and not yet handed to a track.
#pragma once

#include <list>

class TrkSeg;

using TrkSegList = std::list<TrkSeg*>;

// Deletes every segment of the list and empties it.
void DeleteTrkSegList(TrkSegList& segments);
