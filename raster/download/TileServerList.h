// The web tile servers the user lists, each a title and a URL template, and their text
// form in the settings: "default" for the built-in list, else "name,url," per server with
// "%" and "," escaped.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct TileServer {
    std::wstring name;
    std::wstring url;

    bool operator==(const TileServer&) const = default;
};

class TileServerList {
public:
    // Null leaves the list as it is and answers false.
    bool Parse(const wchar_t* text);
    std::wstring ToText() const;
    void SetDefault();

    std::size_t Add(const TileServer& server);
    void Clear() { m_servers.clear(); }
    const TileServer& GetAt(std::size_t index) const { return m_servers[index]; }
    std::size_t GetCount() const { return m_servers.size(); }
    // The index of the first server with that URL, or -1.
    int FindUrl(const std::wstring& url) const;

    bool operator==(const TileServerList&) const = default;

    static const TileServerList& Builtin();

private:
    std::vector<TileServer> m_servers;
};

// A template with every "{{x}}", "{{y}}" and "{{z}}" replaced by the numbers.
std::wstring ExpandTileUrl(const std::wstring& urlTemplate, int x, int y, int z);
