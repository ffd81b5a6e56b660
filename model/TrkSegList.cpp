/*
 * Frees every segment, then empties the list so no dangling pointers remain.
 */
#include "model/TrkSegList.h"

#include "model/TrkSeg.h"

void DeleteTrkSegList(TrkSegList& segments)
{
    for (TrkSeg* segment : segments)
        delete segment;
    segments.clear();
}
