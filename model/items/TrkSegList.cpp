/*
 * The list holds raw pointers, so each segment is deleted before it is cleared.
 */
#include "model/items/TrkSegList.h"

#include "model/items/TrkSeg.h"

void DeleteTrkSegList(TrkSegList& segments)
{
    for (TrkSeg* segment : segments)
        delete segment;
    segments.clear();
}
