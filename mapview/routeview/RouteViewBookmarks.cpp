/*
 * Keeps a list of map bookmarks and one iterator into it, m_currentBookmark, which moves as
 * bookmarks are toggled, stepped through, loaded or cleared. Toggling builds a bookmark from the
 * view's present server and looks it up: a match is erased, otherwise it is appended. Stepping
 * picks a neighbour with NextBookmarkNode and restores it with GoToBookmark, which may switch the
 * view to another server. Loading and saving turn the list into numbered profile strings and back.
 * Whatever erases an element must also move m_currentBookmark, because a list iterator dies with
 * its element.
 */
#include "mapview/routeview/RouteViewBookmarks.h"

#include <cwctype>

#include "mapview/routeview/CRouteMapView.h"
#include "mapview/routeview/RouteViewServers.h"
#include "model/settings/Profile.h"
#include "model/text/Format.h"
#include "resources/CommandIds.h"

namespace {

constexpr wchar_t kBookmarkKey[] = L"Bookmark";
// The longest kind text a stored bookmark may name.
constexpr size_t kMaxKindLength = 127;

// Numbers start at 0, so the first key is "Bookmark.0".
std::wstring BookmarkKey(size_t n)
{
    return StrFormat(L"%s.%Iu", kBookmarkKey, n);
}

// "KIND lat,lon,scale,zoom,extra": a kind without blanks, then the view state.
bool ParseBookmark(const std::wstring& text, MapBookmark& out)
{
    size_t start = 0;
    while (start < text.size() && std::iswspace(text[start]))
        ++start;
    size_t end = start;
    while (end < text.size() && !std::iswspace(text[end]))
        ++end;
    // Rejects blank text, a kind of 128 characters or more, and a kind with nothing after it. The
    // last test also keeps end + 1 within the text for the substr below.
    if (end == start || end - start > kMaxKindLength || end == text.size())
        return false;
    MapViewState state;
    if (!RouteViewServers::ParseMapContext(text.substr(end + 1), state))
        return false;
    out.kind = text.substr(start, end - start);
    out.state = state;
    return true;
}

} // namespace

RouteViewBookmarks::RouteViewBookmarks(CRouteMapView& view, const RouteViewServers& servers)
    : m_view(view), m_servers(servers)
{
}

void RouteViewBookmarks::RegisterCommands(CommandTarget& commands)
{
    // The handlers capture `this`, so they must not run once this object is gone. A null point
    // means the view's own position.
    commands.OnCommand(kCmdToggleBookmark, [this](unsigned) { ToggleBookmark(nullptr); });
    commands.OnUpdate(kCmdToggleBookmark, [](CCmdUI& ui) { ui.Enable(true); });
    const struct {
        unsigned id;
        bool forward;
        bool onlyThisMap;
    } steps[] = {
        {kCmdPreviousBookmark, false, false},
        {kCmdNextBookmark, true, false},
        {kCmdPreviousBookmarkInMap, false, true},
        {kCmdNextBookmarkInMap, true, true},
    };
    for (const auto& step : steps) {
        // `step` is captured by value because the table is local and ends with this method.
        commands.OnCommand(step.id, [this, step](unsigned) { StepBookmark(step.forward, step.onlyThisMap); });
        commands.OnUpdate(step.id, [this, step](CCmdUI& ui) {
            ui.Enable(step.onlyThisMap ? HasBookmarkInMap() : !m_bookmarks.empty());
        });
    }
    commands.OnCommand(kCmdClearBookmarks, [this](unsigned) {
        if (m_bookmarks.empty())
            return;
        m_bookmarks.clear();
        // The old iterator pointed into the cleared list, so it is set to the end, which stands
        // for no current bookmark.
        m_currentBookmark = m_bookmarks.end();
        m_view.Invalidate();
    });
    commands.OnUpdate(kCmdClearBookmarks, [this](CCmdUI& ui) { ui.Enable(!m_bookmarks.empty()); });
}

bool RouteViewBookmarks::GetMapContext(MapBookmark& out)
{
    out.kind = m_view.GetServer()->GetKind();
    // Starting from a default state keeps leftovers of the caller's object out of the bookmark.
    out.state = MapViewState();
    m_view.GetServer()->GetViewState(out.state);
    return true;
}

void RouteViewBookmarks::ToggleBookmark(const CPoint* point)
{
    MapBookmark bookmark;
    GetMapContext(bookmark);
    if (point) {
        double lon = 0, lat = 0;
        // Only the position is replaced. If the point does not convert, the bookmark keeps the
        // view's own position.
        if (m_view.GetServer()->ClientToGeoPt(point, &lon, &lat, 0)) {
            bookmark.state.m_lon = lon;
            bookmark.state.m_lat = lat;
        }
    }
    const BookmarkPos found = FindBookmark(bookmark);
    if (found != m_bookmarks.end()) {
        // erase returns the following element, so with A, B, C and B removed, C becomes current.
        // Removing the last one leaves the end.
        m_currentBookmark = m_bookmarks.erase(found);
    } else {
        m_bookmarks.push_back(bookmark);
        // With the end as current, a step back reaches the bookmark just added and a step forward
        // the first one.
        m_currentBookmark = m_bookmarks.end();
    }
    m_view.Invalidate();
}

// Kind and state must both match. The list end means not found, and the first match wins.
RouteViewBookmarks::BookmarkPos RouteViewBookmarks::FindBookmark(const MapBookmark& bookmark)
{
    for (auto it = m_bookmarks.begin(); it != m_bookmarks.end(); ++it) {
        if (it->kind == bookmark.kind && it->state.IsEqual(bookmark.state))
            return it;
    }
    return m_bookmarks.end();
}

RouteViewBookmarks::BookmarkPos RouteViewBookmarks::NextBookmarkNode(BookmarkPos from, bool forward,
                                                                     bool onlyThisMap)
{
    if (m_bookmarks.empty())
        return m_bookmarks.end();
    // Moves one place round the ring and does not return the end while the list has elements. From
    // the end, forward gives the first element and backward the last.
    const auto step = [this, forward](BookmarkPos at) {
        if (forward) {
            if (at == m_bookmarks.end() || std::next(at) == m_bookmarks.end())
                return m_bookmarks.begin();
            return std::next(at);
        }
        if (at == m_bookmarks.begin() || at == m_bookmarks.end())
            return std::prev(m_bookmarks.end());
        return std::prev(at);
    };
    BookmarkPos at = step(from);
    if (!onlyThisMap)
        return at;
    const std::wstring& kind = m_view.GetServer()->GetKind();
    // At most one turn of the ring.
    for (size_t n = 0; n <= m_bookmarks.size(); ++n) {
        if (at == from)
            return from;
        if (at->kind == kind)
            return at;
        at = step(at);
    }
    return from;
}

bool RouteViewBookmarks::GoToBookmark(BookmarkPos at)
{
    if (at == m_bookmarks.end())
        return false;
    // The kind is looked up anew, since a bookmark stores the text and not a server pointer. The
    // view is switched only after the server has accepted the state, so a failure leaves the view
    // on its present server.
    IMapServer* server = m_servers.FindServer(at->kind.c_str());
    if (!server || !server->SetViewState(at->state))
        return false;
    m_view.SetServer(server);
    m_currentBookmark = at;
    m_view.Invalidate();
    return true;
}

void RouteViewBookmarks::StepBookmark(bool forward, bool onlyThisMap)
{
    m_currentBookmark = NextBookmarkNode(m_currentBookmark, forward, onlyThisMap);
    while (m_currentBookmark != m_bookmarks.end()) {
        if (GoToBookmark(m_currentBookmark))
            return;
        // What does not restore is dropped as it is met.
        const BookmarkPos failed = m_currentBookmark;
        // The neighbour is found before the erase, while `failed` can still be stepped from.
        // Getting `failed` itself back means no other candidate is left, so the end stops the
        // loop. Each failing round removes one element, so the loop is finite.
        BookmarkPos next = NextBookmarkNode(failed, forward, onlyThisMap);
        if (next == failed)
            next = m_bookmarks.end();
        m_bookmarks.erase(failed);
        m_currentBookmark = next;
    }
}

bool RouteViewBookmarks::HasBookmarkInMap() const
{
    const std::wstring& kind = m_view.GetServer()->GetKind();
    for (const MapBookmark& bookmark : m_bookmarks) {
        if (bookmark.kind == kind)
            return true;
    }
    return false;
}

// Reads the keys in order until the first empty value, so a gap in the numbering ends the list. An
// entry that does not parse, or whose kind has no server, is skipped without ending the loop.
void RouteViewBookmarks::LoadBookmarks()
{
    m_bookmarks.clear();
    for (size_t n = 0;; ++n) {
        const std::wstring text = ProfileGetString(CRouteMapView::kMapViewSection, BookmarkKey(n), L"");
        if (text.empty())
            break;
        MapBookmark bookmark;
        if (ParseBookmark(text, bookmark) && m_servers.FindServer(bookmark.kind.c_str()))
            m_bookmarks.push_back(bookmark);
    }
    // The first bookmark becomes current, or the end when nothing was loaded. It must be set here
    // because the clear above invalidated the old iterator.
    m_currentBookmark = m_bookmarks.begin();
}

// Numbers the bookmarks afresh from 0 without gaps, which LoadBookmarks relies on.
void RouteViewBookmarks::SaveBookmarks()
{
    size_t n = 0;
    for (const MapBookmark& bookmark : m_bookmarks) {
        const std::wstring context = RouteViewServers::FormatMapContext(bookmark.state);
        ProfileWriteString(CRouteMapView::kMapViewSection, BookmarkKey(n++),
                           StrFormat(L"%s %s", bookmark.kind.c_str(), context.c_str()));
    }
    // Values of a longer list saved before go.
    for (;; ++n) {
        if (ProfileGetString(CRouteMapView::kMapViewSection, BookmarkKey(n), L"").empty())
            break;
        ProfileDeleteKey(CRouteMapView::kMapViewSection, BookmarkKey(n));
    }
}
