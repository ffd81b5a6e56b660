// Web-map tiles: the server list's text form, one tile, and a whole download saved as a
// map or as images, as the download dialog does it without a window.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Lvtool.h"
#include "core/services/IPumpProgress.h"
#include "model/settings/Settings.h"
#include "model/text/TextEncoding.h"
#include "online/GeoMapTileServer.h"
#include "raster/ImageFileExport.h"
#include "raster/download/MapDownload.h"
#include "raster/download/TileServerList.h"

namespace {

// Set by LVTOOL_CA_FILE: the loopback server's certificate in tests.
void TrustTestCa(GeoServerBase& server)
{
    // With the variable unset the server keeps the certificates it would use anyway.
    if (const char* ca = std::getenv("LVTOOL_CA_FILE"))
        server.SetCaFile(ca);
}

int TilesList(const lvtool::Args& args)
{
    if (args.size() != 2 || (args[0] != "encode" && args[0] != "decode"))
        return lvtool::Usage(
            "tiles-list encode|decode TEXT   (encode: TEXT is NAME<TAB>URL lines, prints the "
            "setting; decode: TEXT is the setting, prints \"server\\tNAME\\tURL\" lines)");
    // Both directions go through the same list: decode parses the setting and prints its entries,
    // encode adds entries and prints the setting.
    TileServerList list;
    const std::wstring text = Utf8ToWide(args[1]);
    if (args[0] == "decode") {
        list.Parse(text.c_str());
        for (std::size_t i = 0; i < list.GetCount(); ++i)
            std::printf("server\t%s\t%s\n", WideToUtf8(list.GetAt(i).name).c_str(),
                        WideToUtf8(list.GetAt(i).url).c_str());
        return 0;
    }
    std::size_t at = 0;
    while (at < text.size()) {
        // The last line needs no line break: end becomes the text's size and at moves past it,
        // which stops the loop. For "A\tu\nB\tv" the lines are at 0 to 3 and 4 to 7.
        std::size_t end = text.find(L'\n', at);
        if (end == std::wstring::npos)
            end = text.size();
        const std::wstring line = text.substr(at, end - at);
        const std::size_t tab = line.find(L'\t');
        // Empty lines add no server. A line without a tab becomes a name with an empty URL, as
        // substr with npos takes the whole line.
        if (!line.empty())
            list.Add({line.substr(0, tab), tab == std::wstring::npos ? L"" : line.substr(tab + 1)});
        at = end + 1;
    }
    std::printf("%s\n", WideToUtf8(list.ToText()).c_str());
    return 0;
}

int TileGet(const lvtool::Args& args)
{
    if (args.size() != 5)
        return lvtool::Usage(
            "tile-get TEMPLATE X Y Z OUT.png   (prints \"tile\\tWIDTH\\tHEIGHT\" in pixels)");
    GeoMapTileServer server(Utf8ToWide(args[0]));
    TrustTestCa(server);
    TileBitmap tile;
    // The tile numbers are read with atoi, so text that is not a number counts as 0.
    if (!server.GetTile(tile, std::atoi(args[1].c_str()), std::atoi(args[2].c_str()),
                        std::atoi(args[3].c_str())))
        return lvtool::Fail("no tile" + (server.GetFailureText().empty()
                                             ? std::string()
                                             : ": " + WideToUtf8(server.GetFailureText())));
    // The row with the size is printed only after the file has been written, so its presence means
    // success.
    if (!SaveImageFile(tile, lvtool::PathArg(args[4])))
        return lvtool::Fail("cannot write " + args[4]);
    std::printf("tile\t%d\t%d\n", tile.width, tile.height);
    return 0;
}

// Handed to MapDownload as the source of its tile servers, so that the servers it asks for here
// accept the test certificate just as the one in tile-get does.
class ToolTiles : public IMapTileServerFactory {
public:
    std::unique_ptr<IMapTileServer> CreateTileServer(const std::wstring& url,
                                                     const TileServerOptions&) override
    {
        // The certificate is set while the concrete type is still known, before the server goes
        // out as the interface. The options are not used.
        auto server = std::make_unique<GeoMapTileServer>(url);
        TrustTestCa(*server);
        return server;
    }
};

// Progress on standard error, the last text of each step only.
class ToolProgress : public IPumpProgress {
public:
    bool Start(std::wstring_view, std::wstring_view, unsigned) override { return true; }
    // Each text replaces the one before, so Last gives the final text of the step that has just
    // run.
    void SetText(std::wstring_view text, int) override { m_last = text; }
    void SetMessage(std::wstring_view) override {}
    bool Pump() override { return false; }
    void Stop() override {}
    const std::wstring& Last() const { return m_last; }

private:
    std::wstring m_last;
};

// Turns the arguments into settings and dialog fields, runs the query, then saves the map, the
// image, both or neither. Errors are printed as rows and counted, and the count decides the exit
// code.
int MapDownloadVerb(const lvtool::Args& args)
{
    const char* usage = "map-download TEMPLATE LAT LON W H Z OUT [--limit N] [--bits 4|8|24] [--image FILE] "
                        "[--part-bytes N]   (degrees, pixels, web zoom; OUT the Top50 map, \"-\" for none; "
                        "prints the query's \"Got n/N tiles, missed: m\" and \"error\\tTEXT\" lines)";
    if (args.size() < 7)
        return lvtool::Usage(usage);
    Settings settings;
    // The server list escapes "%" and ","; the template goes in as written.
    TileServerList list;
    list.Add({L"tool", Utf8ToWide(args[0])});
    settings.m_DownloadServers = list.ToText();
    settings.m_DownloadFairUseTileLimit = 0;
    settings.m_DownloadBitsPerPixel = 24;
    std::wstring image;
    std::uint64_t partBytes = ITiledImage::kMaxImageBytes;
    // Every option takes a value, so an option in last place is a usage error. Reading the value
    // moves i on: with "--limit 50" at 7 and 8, the next option is looked for at 9.
    for (std::size_t i = 7; i < args.size(); ++i) {
        if (i + 1 >= args.size())
            return lvtool::Usage(usage);
        if (args[i] == "--limit")
            settings.m_DownloadFairUseTileLimit = std::atoi(args[++i].c_str());
        else if (args[i] == "--bits")
            settings.m_DownloadBitsPerPixel = std::atoi(args[++i].c_str());
        else if (args[i] == "--image")
            image = lvtool::PathArg(args[++i]);
        else if (args[i] == "--part-bytes")
            partBytes = std::strtoull(args[++i].c_str(), nullptr, 10);
        else
            return lvtool::Usage(usage);
    }
    ToolTiles tiles;
    MapDownload logic(settings, &tiles);
    ToolProgress progress;
    // Latitude and longitude are joined into one position text, such as "48.1, 11.5". Width and
    // height stay text, and only the zoom is converted here.
    const MapDownload::Fields fields{Utf8ToWide(args[1] + ", " + args[2]), Utf8ToWide(args[3]),
                                     Utf8ToWide(args[4]), std::atoi(args[5].c_str())};
    int errors = 0;
    // Line breaks and tabs become spaces in a copy of the text, so a message stays one row of two
    // columns. Empty messages mean no error and are not counted.
    auto report = [&errors](const DownloadMessage& message) {
        if (message.IsEmpty())
            return;
        std::wstring text = message.text;
        for (wchar_t& c : text)
            if (c == L'\n' || c == L'\t')
                c = L' ';
        std::printf("error\t%s\n", WideToUtf8(text).c_str());
        ++errors;
    };
    const DownloadMessage query = logic.Query(0, fields, &progress);
    // Has to be printed before the saves, which use the same progress object and may replace its
    // last text.
    if (!progress.Last().empty())
        std::printf("%s\n", WideToUtf8(progress.Last()).c_str());
    report(query);
    // Without a size there is nothing to save. The query's message has been reported by then, and
    // the exit code is 1 even if that message was empty.
    if (!logic.GetStore().HasSize())
        return 1;
    if (args[6] != "-")
        report(logic.SaveMap(lvtool::PathArg(args[6]), L"map-download", nullptr, &progress));
    // Runs even when saving the map has failed, so one call can report an error for each output.
    if (!image.empty())
        report(logic.SaveImage(image, &progress, nullptr, partBytes));
    return errors == 0 ? 0 : 1;
}

} // namespace

LV_TOOL_COMMAND("tiles-list", "tiles-list encode|decode TEXT   (the tile servers' setting)", TilesList);
LV_TOOL_COMMAND("tile-get", "tile-get TEMPLATE X Y Z OUT.png   (one web-map tile)", TileGet);
LV_TOOL_COMMAND("map-download",
                "map-download TEMPLATE LAT LON W H Z OUT [--limit N] [--bits 4|8|24] [--image FILE] "
                "[--part-bytes N]",
                MapDownloadVerb);
