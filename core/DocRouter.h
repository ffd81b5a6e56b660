// Routing an item for the document: each leg between two points of a route or track
// computed on the map the map view shows, under the routing profile, joined into a new
// track that the document inserts as one command.
#pragma once

#include <memory>
#include <string>

class CAppDoc;
class IMapServer;
class MetaItem;
class TrkSeg;
struct DocumentServices;

class DocRouter {
public:
    // Both must outlive the router: the document owns it.
    DocRouter(CAppDoc& doc, const DocumentServices& services);

    // Routes a route, track or segment and appends the result as a new track. False, with
    // a warning, without a routable map or a routing profile or when a leg fails; false
    // silently when the user cancels, and at once for any other item.
    bool RouteItem(const MetaItem& item);

private:
    // The map the map view shows; null, with a warning, when there is none to route on.
    IMapServer* FindRoutableMap(const std::wstring& caption);
    // Inserts the routed segment as a track coloured and named after the item.
    bool InsertTrack(const MetaItem& item, std::unique_ptr<TrkSeg> segment, const std::wstring& profileName,
                     const std::wstring& caption);
    void Warn(const std::wstring& text, const std::wstring& caption) const;

    CAppDoc& m_doc;
    const DocumentServices& m_services;
};
