// lvtool histogram: the bins of a bound list and the weights added to them.
#include <cstdio>

#include "ItemFile.h"
#include "Lvtool.h"
#include "model/series/HistogramBins.h"
#include "model/text/Format.h"
#include "model/text/TextEncoding.h"

namespace {

// Fills a histogram from the command line and prints its bins. The first argument gives
// HistogramBins its bounds, the VALUE:WEIGHT pairs are added one by one, and the bounds are then
// written back from the parsed form, so the output shows what Parse made of the text.
const char kUsage[] =
    "histogram TEXT [VALUE:WEIGHT...]   (TEXT: comma-separated bounds)\n"
    "  prints \"bins COUNT TEXT\" (the bounds as written back), then \"bin LOWER UPPER WEIGHT\" per bin";

int HistogramCommand(const lvtool::Args& args)
{
    if (args.empty())
        return lvtool::Usage(kUsage);
    HistogramBins bins;
    bins.Parse(Utf8ToWide(args[0]).c_str());
    // Nothing is printed until all pairs have been read, so a malformed one yields the usage text
    // and no partial result. The split is at the first colon: "2.5:3" adds weight 3 at 2.5.
    for (size_t i = 1; i < args.size(); ++i) {
        size_t colon = args[i].find(':');
        double value = 0, weight = 0;
        if (colon == std::string::npos || !lvtool::ParseNumber(args[i].substr(0, colon), value) ||
            !lvtool::ParseNumber(args[i].substr(colon + 1), weight))
            return lvtool::Usage(kUsage);
        bins.Add(value, weight);
    }
    std::wstring text;
    bins.ToText(text);
    std::printf("bins %d %s\n", bins.GetCount(), WideToUtf8(text).c_str());
    for (int i = 0; i < bins.GetCount(); ++i)
        std::printf("bin %s\n",
                    WideToUtf8(StrFormat(L"%.17g %.17g %.17g", bins.Lower(i), bins.Upper(i), bins.Weight(i)))
                        .c_str());
    return 0;
}

LV_TOOL_COMMAND("histogram", kUsage, HistogramCommand);

} // namespace
