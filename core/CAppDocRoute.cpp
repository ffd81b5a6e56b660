// Routing an item: DocRouter computes the legs on the map the map view shows and inserts
// the new track.
#include "core/CAppDoc.h"
#include "core/DocRouter.h"

bool CAppDoc::RouteItem(const MetaItem& item)
{
    return m_router->RouteItem(item);
}
