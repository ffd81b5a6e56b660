// typ-import, typ-order and typ-order-write: the TYP image importer and the polygon-order
// editor without their windows.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Lvtool.h"
#include "garmin/render/tools/GarminPolygonOrder.h"
#include "garmin/render/tools/GarminTypImageImporter.h"
#include "model/text/TextEncoding.h"

namespace {

int TypImport(const lvtool::Args& args)
{
    if (args.size() != 1)
        return lvtool::Usage("typ-import IMAGE   (prints the importer's text; status 1 when it is an error)");
    GarminTypImageImporter importer;
    const bool converted = importer.ImportFile(lvtool::PathArg(args[0]));
    // The text is printed whether or not the import worked, as it holds the error in one case and
    // the result in the other. No newline is added to it.
    std::fputs(WideToUtf8(importer.GetText()).c_str(), stdout);
    return converted ? 0 : 1;
}

// The number in the second column is the INDEX that the next up or down takes, so the list is
// printed afresh after each move.
void PrintItems(const GarminPolygonOrder& order)
{
    const auto& items = order.GetItems();
    for (size_t i = 0; i < items.size(); ++i) {
        std::string line = "item\t" + std::to_string(i) + "\t";
        char type[8];
        std::snprintf(type, sizeof type, "0x%02x", items[i].type);
        line += std::string(type) + "\t" + std::to_string(items[i].level) + "\t";
        lvtool::AppendEscaped(line, WideToUtf8(items[i].name));
        std::printf("%s\n", line.c_str());
    }
}

// Reports the failure itself, so callers just return 1.
bool ReadOrder(const std::string& path, GarminPolygonOrder& order)
{
    const PolygonOrderMessage read = order.ReadTyp(lvtool::PathArg(path));
    if (read.failed)
        lvtool::Fail(path + ": " + WideToUtf8(read.text));
    return !read.failed;
}

int TypOrder(const lvtool::Args& args)
{
    const char* usage = "typ-order TYP [up|down INDEX]...\n"
                        "  item INDEX TYPE LEVEL NAME   per polygon type of the draw order (levels from 0),\n"
                        "  then per move: move up|down INDEX NEWINDEX and the items again (tab-separated)";
    // The file and pairs of direction and index make an odd number of arguments.
    if (args.empty() || args.size() % 2 == 0)
        return lvtool::Usage(usage);
    GarminPolygonOrder order;
    if (!ReadOrder(args[0], order))
        return 1;
    PrintItems(order);
    // Moves build on one another: an index refers to the list as the previous move left it. Pairs
    // are checked as they come, so output of earlier moves is already printed when a later pair is
    // refused. The moves change the order in memory alone.
    for (size_t a = 1; a < args.size(); a += 2) {
        char* end = nullptr;
        const long index = std::strtol(args[a + 1].c_str(), &end, 10);
        const int count = static_cast<int>(order.GetItems().size());
        // `*end` catches text after the digits, as in "3x", and `end` at the start catches an
        // argument without digits. The range is tested while the index is still a long, before it
        // is narrowed to int.
        if ((args[a] != "up" && args[a] != "down") || *end || end == args[a + 1].c_str() || index < 0 ||
            index >= count)
            return lvtool::Usage(usage);
        const int selection = static_cast<int>(index);
        const int moved = args[a] == "up" ? order.MoveUp(selection) : order.MoveDown(selection);
        std::printf("move\t%s\t%d\t%d\n", args[a].c_str(), selection, moved);
        PrintItems(order);
    }
    return 0;
}

int TypOrderWrite(const lvtool::Args& args)
{
    if (args.size() != 2)
        return lvtool::Usage("typ-order-write TYP PROJECT   (sets the DrawOrder keys; prints the message, "
                             "status 1 when nothing was written)");
    GarminPolygonOrder order;
    if (!ReadOrder(args[0], order))
        return 1;
    const PolygonOrderMessage message = order.UpdateProject(lvtool::PathArg(args[1]));
    // A message can come with success too, so the status is taken from `failed` and not from
    // whether there is text.
    if (!message.text.empty())
        std::printf("%s\n", WideToUtf8(message.text).c_str());
    return message.failed ? 1 : 0;
}

} // namespace

LV_TOOL_COMMAND("typ-import", "typ-import IMAGE", TypImport);
LV_TOOL_COMMAND("typ-order", "typ-order TYP [up|down INDEX]...", TypOrder);
LV_TOOL_COMMAND("typ-order-write", "typ-order-write TYP PROJECT", TypOrderWrite);
