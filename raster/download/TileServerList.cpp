/*
 * Keeps the list of tile servers, turns it into settings text and back, and fills tile numbers
 * into a URL template. ToText escapes names and URLs so that a bare comma is always a separator,
 * and Parse splits at the commas before it unescapes. A list equal to the built-in one is written
 * as one word, so it follows whatever Builtin() holds when read back.
 */
#include "raster/download/TileServerList.h"

#include <string_view>

namespace {

void ReplaceAll(std::wstring& text, std::wstring_view what, std::wstring_view with)
{
    // The search resumes behind the inserted text, so the "%" of a new "%25" is not found again.
    // `what` must not be empty, since it would match without end.
    for (std::size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// "%" first, so that the "%" of "%2C" is not escaped again.
std::wstring Escape(std::wstring text)
{
    ReplaceAll(text, L"%", L"%25");
    ReplaceAll(text, L",", L"%2C");
    return text;
}

// The reverse order: a literal "%2C" was written "%252C" and must come back whole.
std::wstring Unescape(std::wstring text)
{
    // "%252C" holds no "%2C", so it passes this step and becomes "%2C" in the next; the other
    // order would turn it into a comma.
    ReplaceAll(text, L"%2C", L",");
    ReplaceAll(text, L"%25", L"%");
    return text;
}

TileServerList MakeBuiltin()
{
    // Tiles over https: plain ones could be swapped on the way.
    static const wchar_t* const kLayers[][2] = {
        {L"Google Maps (normal, EN)", L"m"},
        {L"Google Maps (satellite, EN)", L"s"},
        {L"Google Maps (hybrid, EN)", L"y"},
        {L"Google Maps (terrain, EN)", L"p"},
    };
    TileServerList list;
    for (const auto& layer : kLayers)
        list.Add({layer[0], std::wstring(L"https://mt.google.com/vt/lyrs=") + layer[1] +
                                L"&hl=en&x={{x}}&y={{y}}&z={{z}}"});
    return list;
}

} // namespace

const TileServerList& TileServerList::Builtin()
{
    static const TileServerList builtin = MakeBuiltin();
    return builtin;
}

void TileServerList::SetDefault()
{
    *this = Builtin();
}

std::size_t TileServerList::Add(const TileServer& server)
{
    m_servers.push_back(server);
    return m_servers.size() - 1;
}

int TileServerList::FindUrl(const std::wstring& url) const
{
    for (std::size_t i = 0; i < m_servers.size(); ++i)
        if (m_servers[i].url == url)
            return static_cast<int>(i);
    return -1;
}

bool TileServerList::Parse(const wchar_t* text)
{
    if (!text)
        return false;
    const std::wstring_view all(text);
    if (all == L"default") {
        SetDefault();
        return true;
    }
    // From here the old list is gone, even if the text yields no server; an empty text gives an
    // empty list.
    m_servers.clear();
    std::size_t at = 0;
    while (at < all.size()) {
        const std::size_t nameEnd = all.find(L',', at);
        if (nameEnd == std::wstring_view::npos)
            break; // a trailing name without its comma
        // The last URL may lack its comma: "A,u" gives one server, and "A,u,B" gives the same one
        // with B dropped.
        std::size_t urlEnd = all.find(L',', nameEnd + 1);
        if (urlEnd == std::wstring_view::npos)
            urlEnd = all.size();
        m_servers.push_back({Unescape(std::wstring(all.substr(at, nameEnd - at))),
                             Unescape(std::wstring(all.substr(nameEnd + 1, urlEnd - nameEnd - 1)))});
        at = urlEnd + 1;
    }
    return true;
}

std::wstring TileServerList::ToText() const
{
    if (*this == Builtin())
        return L"default";
    std::wstring text;
    // The comma after the URL also keeps a lone entry from reading as the word "default".
    for (const TileServer& server : m_servers)
        text += Escape(server.name) + L',' + Escape(server.url) + L',';
    return text;
}

std::wstring ExpandTileUrl(const std::wstring& urlTemplate, int x, int y, int z)
{
    std::wstring url = urlTemplate;
    ReplaceAll(url, L"{{x}}", std::to_wstring(x));
    ReplaceAll(url, L"{{y}}", std::to_wstring(y));
    ReplaceAll(url, L"{{z}}", std::to_wstring(z));
    return url;
}
