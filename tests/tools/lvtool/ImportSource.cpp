// An image file or a Top50 map as the source of a calibrated map: what the import sees of it.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Lvtool.h"
#include "model/text/TextEncoding.h"
#include "raster/georef/GeoRefPolynomial.h"
#include "raster/georef/GeoRefWebMercator.h"
#include "raster/calibration/RasterMapImportImage.h"
#include "raster/top50/Top50MapFiles.h"
#include "raster/calibration/Top50MapImportImage.h"

namespace {

// Opens an image or a Top50 map as an import source and prints its size, depth, title and
// reference points. IsTop50 decides by the file's extension which MapImportImage class
// ImportSource creates; after that both kinds are read through the common base. An optional
// rotation comes before the printing, so the figures describe the image as turned. An optional
// recalibration comes last: FitPoints turns the image's own reference points into a georeference,
// and CreateMap writes a map with it.
bool IsTop50(const std::string& path)
{
    std::wstring stem = lvtool::PathArg(path);
    return Top50MapFiles::HasTop50Extension(stem);
}

// A georeference of the kind the source proposes, fitted to its own points.
std::unique_ptr<IGeoRef> FitPoints(const MapImportImage& image)
{
    std::vector<GeoRefPoint> points(static_cast<std::size_t>(image.GetRefPointCount()));
    for (std::size_t i = 0; i < points.size(); ++i)
        image.GetRefPoint(static_cast<int>(i), points[i].lat, points[i].lon, points[i].x, points[i].y);
    int error = 0;
    std::unique_ptr<IGeoRef> geoRef;
    if (image.GetApproximation() == MapImportImage::kWebMercator) {
        // The cast gives null for a plain image, which has no map header to take a meridian from;
        // its central longitude is then 0.
        const auto* top50 = dynamic_cast<const Top50MapImportImage*>(&image);
        const double lon0 = top50 ? top50->GetHeader().meridian : 0;
        geoRef =
            std::make_unique<GeoRefWebMercator>(points.data(), static_cast<int>(points.size()), lon0, error);
    } else {
        // The approximation number is one less than the polynomial's degree, so 0 asks for degree
        // 1 and 2 for degree 3.
        geoRef = std::make_unique<GeoRefPolynomial>(points.data(), static_cast<int>(points.size()),
                                                    image.GetApproximation() + 1, error);
    }
    // An unusable fit becomes a null pointer, so the caller has a single thing to test. The
    // explicit move is needed because geoRef is an operand of the conditional here, where it would
    // otherwise be copied, and a unique_ptr cannot be.
    return geoRef->IsValid() ? std::move(geoRef) : nullptr;
}

int ImportSource(const lvtool::Args& args)
{
    const char* usage =
        "import-source FILE [--rotate DEG OUT.png] [--recalibrate OUT]   (prints \"kind\\traster|top50\", "
        "\"size\\tW\\tH\" in pixels, \"depth\\tBITS\\tCOLOURS\", \"title\\tTEXT\", \"approximation\\tN\" "
        "(0..2 polynomial degree - 1, 3 web mercator), \"points\\tN\" and per reference point "
        "\"point\\tLAT\\tLON\\tX\\tY\" in degrees and pixels; --rotate turns an image clockwise by DEG "
        "degrees and writes it; --recalibrate writes a Top50 map to OUT fitted to those points)";
    if (args.empty())
        return lvtool::Usage(usage);
    std::string rotate, rotated, recalibrated;
    for (std::size_t i = 1; i < args.size(); ++i) {
        // Both values have to be present: with "FILE --rotate 90 OUT.png" there are four arguments
        // and i + 2 is 3, which still fits. If one is missing, the option falls through to the
        // usage text. The increments in the body step over the values.
        if (args[i] == "--rotate" && i + 2 < args.size()) {
            rotate = args[++i];
            rotated = args[++i];
        } else if (args[i] == "--recalibrate" && i + 1 < args.size()) {
            recalibrated = args[++i];
        } else {
            return lvtool::Usage(usage);
        }
    }
    bool couldNotOpen = false;
    std::wstring error;
    std::unique_ptr<MapImportImage> image;
    const bool top50 = IsTop50(args[0]);
    if (top50)
        image = std::make_unique<Top50MapImportImage>(lvtool::PathArg(args[0]), couldNotOpen, error);
    else
        image = std::make_unique<RasterMapImportImage>(lvtool::PathArg(args[0]), couldNotOpen, error);
    // The constructors report failure through IsValid and the error text, so this check comes
    // before any other use of the image.
    if (!image->IsValid())
        return lvtool::Fail(WideToUtf8(error));
    if (!rotate.empty()) {
        // Only RasterMapImportImage can be rotated here. For a Top50 map the cast gives null,
        // which ends in the same message as a rotation that was refused.
        auto* raster = dynamic_cast<RasterMapImportImage*>(image.get());
        if (!raster || !raster->Rotate(std::strtod(rotate.c_str(), nullptr)))
            return lvtool::Fail("cannot rotate an image of " + std::to_string(image->GetBitsPerPixel()) +
                                " bits");
        // The turned image is saved before anything is printed, so a failed write leaves no
        // listing on standard output.
        if (!raster->SaveAs(lvtool::PathArg(rotated)))
            return lvtool::Fail("cannot write " + rotated);
    }
    std::printf("kind\t%s\nsize\t%d\t%d\ndepth\t%d\t%d\ntitle\t%s\napproximation\t%d\npoints\t%d\n",
                top50 ? "top50" : "raster", image->GetWidth(), image->GetHeight(), image->GetBitsPerPixel(),
                image->GetColors(), WideToUtf8(image->GetMapTitle()).c_str(), image->GetApproximation(),
                image->GetRefPointCount());
    for (int i = 0; i < image->GetRefPointCount(); ++i) {
        double lat = 0, lon = 0;
        int x = 0, y = 0;
        image->GetRefPoint(i, lat, lon, x, y);
        std::printf("point\t%.9f\t%.9f\t%d\t%d\n", lat, lon, x, y);
    }
    if (!recalibrated.empty()) {
        // By now the listing has been printed, so a failure from here on still leaves the
        // reference points on view to explain it.
        const std::unique_ptr<IGeoRef> geoRef = FitPoints(*image);
        if (!geoRef)
            return lvtool::Fail("the reference points give no georeference");
        if (!image->CreateMap(lvtool::PathArg(recalibrated), *geoRef, false, error, nullptr, nullptr))
            return lvtool::Fail(WideToUtf8(error));
        std::printf("recalibrated\t%s\n", recalibrated.c_str());
    }
    return 0;
}

} // namespace

LV_TOOL_COMMAND("import-source",
                "import-source FILE [--rotate DEG OUT.png] [--recalibrate OUT]   (an image or Top50 map to "
                "calibrate)",
                ImportSource);
