// An image file as the source of a calibrated map: what the import sees of it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Lvtool.h"
#include "model/text/TextEncoding.h"
#include "raster/RasterMapImportImage.h"

namespace {

int ImportSource(const lvtool::Args& args)
{
    const char* usage =
        "import-source FILE [--rotate DEG OUT.png]   (prints \"kind\\traster\", \"size\\tW\\tH\" in "
        "pixels, \"depth\\tBITS\\tCOLOURS\", \"title\\tTEXT\", \"approximation\\tN\" and "
        "\"points\\tN\"; --rotate turns it clockwise by DEG degrees and writes it)";
    if (args.empty() || (args.size() != 1 && args.size() != 4) || (args.size() == 4 && args[1] != "--rotate"))
        return lvtool::Usage(usage);
    bool couldNotOpen = false;
    std::wstring error;
    RasterMapImportImage image(lvtool::PathArg(args[0]), couldNotOpen, error);
    if (!image.IsValid())
        return lvtool::Fail(WideToUtf8(error));
    if (args.size() == 4) {
        if (!image.Rotate(std::strtod(args[2].c_str(), nullptr)))
            return lvtool::Fail("cannot rotate an image of " + std::to_string(image.GetBitsPerPixel()) +
                                " bits");
        if (!image.SaveAs(lvtool::PathArg(args[3])))
            return lvtool::Fail("cannot write " + args[3]);
    }
    std::printf("kind\traster\nsize\t%d\t%d\ndepth\t%d\t%d\ntitle\t%s\napproximation\t%d\npoints\t%d\n",
                image.GetWidth(), image.GetHeight(), image.GetBitsPerPixel(), image.GetColors(),
                WideToUtf8(image.GetMapTitle()).c_str(), image.GetApproximation(), image.GetRefPointCount());
    return 0;
}

} // namespace

LV_TOOL_COMMAND("import-source", "import-source FILE [--rotate DEG OUT.png]   (an image to calibrate)",
                ImportSource);
