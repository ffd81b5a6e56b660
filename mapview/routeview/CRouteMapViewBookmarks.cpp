// The map bookmarks: the source and view state of a map context, toggled at the view or a
// point, stepped through as a ring (all of them, or those of the map on screen), and kept
// in "Appearance\MapView" as "Bookmark.N" = "KIND lat,lon,scale,zoom,extra".
#include <cwctype>

#include "core/CAppDoc.h"
#include "mapview/routeview/CRouteMapView.h"
#include "model/settings/Profile.h"
#include "model/text/Format.h"
#include "resources/CommandIds.h"

namespace {

constexpr wchar_t kBookmarkKey[] = L"Bookmark";
// The longest kind text a stored bookmark may name.
constexpr size_t kMaxKindLength = 127;

// Numbers start at 0, so the first bookmark is stored as "Bookmark.0". Loading and saving count
// the same way and leave no gaps.
std::wstring BookmarkKey(size_t n)
{
    return StrFormat(L"%s.%Iu", kBookmarkKey, n);
}

// "KIND lat,lon,scale,zoom,extra": a kind without blanks, then the view state.
bool ParseBookmark(const std::wstring& text, MapBookmark& out)
{
    // For "ABC 47,11,5,1,0" the scan gives start 0 and end 3: the kind is "ABC" and the text from
    // position 4 on is the view state. Blanks before the kind are skipped.
    size_t start = 0;
    while (start < text.size() && std::iswspace(text[start]))
        ++start;
    size_t end = start;
    while (end < text.size() && !std::iswspace(text[end]))
        ++end;
    // Refuses a text without a kind, a kind longer than the limit, and a kind with nothing after
    // it. The last test also keeps `end + 1` within the text for the substr below.
    if (end == start || end - start > kMaxKindLength || end == text.size())
        return false;
    MapViewState state;
    if (!CRouteMapView::ParseMapContext(text.substr(end + 1), state))
        return false;
    // The result is written only once both parts are good, so after a false return `out` is as the
    // caller left it.
    out.kind = text.substr(start, end - start);
    out.state = state;
    return true;
}

} // namespace

void CRouteMapView::RegisterBookmarkCommands()
{
    // No point is passed, so the command marks the view itself rather than a place under the
    // mouse.
    m_commands.OnCommand(kCmdToggleBookmark, [this](unsigned) { ToggleBookmark(nullptr); });
    m_commands.OnUpdate(kCmdToggleBookmark, [](CCmdUI& ui) { ui.Enable(true); });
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
    // Each handler captures its `step` by value, because the table and the loop variable are gone
    // by the time a command runs.
    for (const auto& step : steps) {
        m_commands.OnCommand(step.id,
                             [this, step](unsigned) { StepBookmark(step.forward, step.onlyThisMap); });
        m_commands.OnUpdate(step.id, [this, step](CCmdUI& ui) {
            ui.Enable(step.onlyThisMap ? HasBookmarkInMap() : !m_bookmarks.empty());
        });
    }
    m_commands.OnCommand(kCmdClearBookmarks, [this](unsigned) {
        if (m_bookmarks.empty())
            return;
        m_bookmarks.clear();
        // Clearing the list invalidates the iterator that marks the current bookmark, so it has to
        // be set to the end again before anything steps from it.
        m_currentBookmark = m_bookmarks.end();
        Invalidate();
    });
    m_commands.OnUpdate(kCmdClearBookmarks, [this](CCmdUI& ui) { ui.Enable(!m_bookmarks.empty()); });
}

bool CRouteMapView::GetMapContext(MapBookmark& out)
{
    out.kind = m_pServer->GetKind();
    // The state starts from its defaults, so nothing from an earlier use of `out` can remain in a
    // field the server does not fill in.
    out.state = MapViewState();
    m_pServer->GetViewState(out.state);
    return true;
}

void CRouteMapView::ToggleBookmark(const CPoint* point)
{
    MapBookmark bookmark;
    GetMapContext(bookmark);
    if (point) {
        double lon = 0, lat = 0;
        // When the point cannot be converted, the position of the view stays in the bookmark.
        // Scale, zoom and the extra value come from the view in either case.
        if (m_pServer->ClientToGeoPt(point, &lon, &lat, 0)) {
            bookmark.state.m_lon = lon;
            bookmark.state.m_lat = lat;
        }
    }
    const BookmarkPos found = FindBookmark(bookmark);
    if (found != m_bookmarks.end()) {
        // erase returns the bookmark after the removed one, or the end, which keeps the current
        // iterator valid.
        m_currentBookmark = m_bookmarks.erase(found);
    } else {
        m_bookmarks.push_back(bookmark);
        // The end counts as a place after the last bookmark: a backward step from here reaches the
        // one just added, a forward step the first of the list.
        m_currentBookmark = m_bookmarks.end();
    }
    Invalidate();
}

// Equality needs the same kind of map source and an equal view state. The first match in insertion
// order wins, and the end means there is none.
CRouteMapView::BookmarkPos CRouteMapView::FindBookmark(const MapBookmark& bookmark)
{
    for (auto it = m_bookmarks.begin(); it != m_bookmarks.end(); ++it) {
        if (it->kind == bookmark.kind && it->state.IsEqual(bookmark.state))
            return it;
    }
    return m_bookmarks.end();
}

// Finds the neighbour in the ring without moving the view. With A, B, C in the list, forward from
// C or from the end gives A, and backward from A or from the end gives C. With `onlyThisMap`,
// bookmarks of other kinds are passed over, and `from` comes back when the turn finds no other
// match.
CRouteMapView::BookmarkPos CRouteMapView::NextBookmarkNode(BookmarkPos from, bool forward, bool onlyThisMap)
{
    if (m_bookmarks.empty())
        return m_bookmarks.end();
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
    const std::wstring& kind = m_pServer->GetKind();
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

bool CRouteMapView::GoToBookmark(BookmarkPos at)
{
    if (at == m_bookmarks.end())
        return false;
    IMapServer* server = FindServer(at->kind.c_str());
    // The state is tried before the server is made current, so a source that is not listed or
    // refuses the state leaves the server on screen and the current bookmark as they are.
    if (!server || !server->SetViewState(at->state))
        return false;
    SetServer(server);
    m_currentBookmark = at;
    Invalidate();
    return true;
}

void CRouteMapView::StepBookmark(bool forward, bool onlyThisMap)
{
    // An empty list gives the end here, and the loop is skipped. Otherwise each failed round
    // removes one bookmark, so the loop finishes at a bookmark that restores or at the end.
    m_currentBookmark = NextBookmarkNode(m_currentBookmark, forward, onlyThisMap);
    while (m_currentBookmark != m_bookmarks.end()) {
        if (GoToBookmark(m_currentBookmark))
            return;
        // What does not restore is dropped as it is met.
        const BookmarkPos failed = m_currentBookmark;
        // The successor is looked up before the erase, which invalidates `failed`. With A and B in
        // the list and a forward step from A, a failing B yields A as next; B is erased and A is
        // tried. If the search comes back to `failed`, nothing else is left to try and the end is
        // taken.
        BookmarkPos next = NextBookmarkNode(failed, forward, onlyThisMap);
        if (next == failed)
            next = m_bookmarks.end();
        m_bookmarks.erase(failed);
        m_currentBookmark = next;
    }
}

// Uses the same comparison of kinds as NextBookmarkNode, so the commands for this map are greyed
// when the ring holds nothing for it.
bool CRouteMapView::HasBookmarkInMap() const
{
    const std::wstring& kind = m_pServer->GetKind();
    for (const MapBookmark& bookmark : m_bookmarks) {
        if (bookmark.kind == kind)
            return true;
    }
    return false;
}

void CRouteMapView::LoadBookmarks()
{
    m_bookmarks.clear();
    for (size_t n = 0;; ++n) {
        // The first missing or empty number ends the list, so the stored numbers must run without
        // gaps.
        const std::wstring text = ProfileGetString(kMapViewSection, BookmarkKey(n), L"");
        if (text.empty())
            break;
        MapBookmark bookmark;
        // An entry that does not parse or whose source is not listed is skipped, but reading goes
        // on. The map sources therefore have to be added before this is called; a skipped bookmark
        // is also not written by the next save.
        if (ParseBookmark(text, bookmark) && FindServer(bookmark.kind.c_str()))
            m_bookmarks.push_back(bookmark);
    }
    // The first bookmark becomes the current one, so a forward step goes on to the second. For an
    // empty list begin equals end, which stands for none.
    m_currentBookmark = m_bookmarks.begin();
}

void CRouteMapView::SaveBookmarks()
{
    size_t n = 0;
    for (const MapBookmark& bookmark : m_bookmarks) {
        const MapViewState& s = bookmark.state;
        // Latitude comes before longitude, as in the stored format. The extra value passes through
        // uint32_t so that a negative one is not sign-extended in a 64-bit size_t: -1 is written
        // as 4294967295.
        ProfileWriteString(kMapViewSection, BookmarkKey(n++),
                           StrFormat(L"%s %lf,%lf,%li,%lf,%Iu", bookmark.kind.c_str(), s.m_lat, s.m_lon,
                                     static_cast<long>(s.m_scale), s.m_zoom,
                                     static_cast<size_t>(static_cast<uint32_t>(s.m_extra))));
    }
    // Values of a longer list saved before go.
    for (;; ++n) {
        // `n` is now the number of bookmarks written. If five were stored before and three now,
        // "Bookmark.3" and "Bookmark.4" are deleted; otherwise the next load would read them back.
        if (ProfileGetString(kMapViewSection, BookmarkKey(n), L"").empty())
            break;
        ProfileDeleteKey(kMapViewSection, BookmarkKey(n));
    }
}
