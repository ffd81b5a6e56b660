/*
 * Turns a small picture, loaded from disk or pasted from the clipboard, into two text blocks, an
 * XPM one and a MapTk one, in which each pixel is one character. Both routes fetch a bitmap, start
 * the message text and hand over to the same conversion, which checks the size, reduces the
 * colours if there are too many, sorts the palette by use and writes the rows. The message text is
 * the shared result: each entry point replaces it, while the conversion appends to it, so log
 * lines, errors and output end up in one string.
 */
#include "garmin/render/tools/GarminTypImageImporter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include <FreeImage.h>

#include "formats/ImageGuard.h"
#include "model/text/Format.h"
#include "platform/NativePath.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/WindowLayer.h"

namespace {

using Image = GarminTypImageImporter::Image;

// Signed, so that loops and expressions such as `height - 1 - y` stay in plain int arithmetic.
int Width(FIBITMAP* image)
{
    return static_cast<int>(FreeImage_GetWidth(image));
}

int Height(FIBITMAP* image)
{
    return static_cast<int>(FreeImage_GetHeight(image));
}

// Accepts null, and rejects a bitmap that carries a header but no pixels. The pixel loops below
// rely on this test having passed.
bool IsStandard(FIBITMAP* image)
{
    return image && FreeImage_GetImageType(image) == FIT_BITMAP && FreeImage_HasPixels(image);
}

// The pixel as its four bytes (blue, green, red, fourth) in one number. FreeImage leaves
// the fourth byte alone below 32 bits per pixel, so it is cleared first.
uint32_t PixelValue(FIBITMAP* image, int x, int y)
{
    // FreeImage reads colours this way only above 8 bits per pixel; both callers keep palette
    // images away from here, as those would all read as 0.
    RGBQUAD colour;
    std::memset(&colour, 0, sizeof colour);
    FreeImage_GetPixelColor(image, static_cast<unsigned>(x), static_cast<unsigned>(y), &colour);
    // Blue 0x10, green 0x20, red 0x30 and a cleared fourth byte give 0x00302010. In a 32-bit image
    // the fourth byte takes part, so pixels that differ only there are different values.
    return static_cast<uint32_t>(colour.rgbBlue) | static_cast<uint32_t>(colour.rgbGreen) << 8 |
           static_cast<uint32_t>(colour.rgbRed) << 16 | static_cast<uint32_t>(colour.rgbReserved) << 24;
}

// The inverse of PixelValue: each cast keeps the lowest byte of the shifted number.
RGBQUAD QuadOf(uint32_t value)
{
    RGBQUAD q;
    q.rgbBlue = static_cast<BYTE>(value);
    q.rgbGreen = static_cast<BYTE>(value >> 8);
    q.rgbRed = static_cast<BYTE>(value >> 16);
    q.rgbReserved = static_cast<BYTE>(value >> 24);
    return q;
}

// For palette images of up to 8 bits per pixel; the index stays 0 if FreeImage cannot read the
// pixel.
uint8_t PixelIndex(FIBITMAP* image, int x, int y)
{
    BYTE index = 0;
    FreeImage_GetPixelIndex(image, static_cast<unsigned>(x), static_cast<unsigned>(y), &index);
    return index;
}

// 16-bit channels become 8-bit ones, greyscale types an 8-bit palette image; null for
// what has no standard form.
FIBITMAP* ToStandardBitmap(FIBITMAP* image)
{
    switch (FreeImage_GetImageType(image)) {
    case FIT_RGB16:
        return FreeImage_ConvertTo24Bits(image);
    case FIT_RGBA16:
        return FreeImage_ConvertTo32Bits(image);
    case FIT_UINT16:
    case FIT_INT16:
    case FIT_UINT32:
    case FIT_INT32:
    case FIT_FLOAT:
    case FIT_DOUBLE:
        // TRUE stretches the image's own lowest to highest value over 0 to 255, so data with a
        // narrow or very wide range still shows contrast.
        return FreeImage_ConvertToStandardType(image, TRUE);
    default:
        return nullptr;
    }
}

// A palette image of the same size holding the pixels' colours, the first found (bottom
// row first, left to right) at index 0; null with more than 256 colours.
Image ToPaletteImage(FIBITMAP* source)
{
    const int width = Width(source), height = Height(source);
    Image target(FreeImage_Allocate(width, height, 8));
    if (!target)
        return nullptr;
    std::vector<uint32_t> colours;
    RGBQUAD* palette = FreeImage_GetPalette(target.get());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t value = PixelValue(source, x, y);
            auto it = std::find(colours.begin(), colours.end(), value);
            if (it == colours.end()) {
                // The 257th different colour ends the attempt, since a byte index cannot name it;
                // the half-filled target is released on return.
                if (colours.size() == 256)
                    return nullptr;
                palette[colours.size()] = QuadOf(value);
                // The insertion may move the vector's storage, so the iterator is taken anew from
                // its result; the index is computed from it below.
                it = colours.insert(colours.end(), value);
            }
            BYTE index = static_cast<BYTE>(it - colours.begin());
            FreeImage_SetPixelIndex(target.get(), static_cast<unsigned>(x), static_cast<unsigned>(y), &index);
        }
    }
    return target;
}

} // namespace

// The deleter of Image: bitmaps held that way are released on every early return.
void GarminTypImageImporter::Unload::operator()(FIBITMAP* image) const
{
    FreeImage_Unload(image);
}

void GarminTypImageImporter::OnFromFile(HWND owner)
{
    std::wstring path;
    if (std::shared_ptr<IWindowLayer> layer = GetWindowLayer()) {
        FileDialogRequest request;
        request.title = L"Load Image";
        request.filter = L"All Files (*.*)|*.*||";
        request.flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
        request.owner = owner;
        const FileDialogAnswer answer = layer->RunFileDialog(request);
        if (answer.end == FileDialogEnd::Ok)
            path = answer.path;
    }
    // A cancelled dialog and a missing window layer both leave the path empty and end here.
    if (path.empty()) {
        m_text = L"Error: No image file selected.";
        return;
    }
    ImportFile(path);
}

bool GarminTypImageImporter::ImportFile(const std::wstring& path)
{
    m_text.clear();
    ImageGuard::Verdict verdict = ImageGuard::Verdict::kLoaded;
    Image image = LoadImage(path, &verdict);
    if (!image) {
        m_text = StrFormat(L"Error: Unable to load image from \"%s\".", path.c_str());
        // The loader's verdict separates a missing decoder from an unreadable file, so the user
        // gets the extra explanation just in that case.
        if (verdict == ImageGuard::Verdict::kDecoderMissing)
            m_text += L"\n" + ImageGuard::DecoderMissingText();
        return false;
    }
    m_text = StrFormat(L"Import image from \"%s\".\n", path.c_str());
    return ConvertImage(image);
}

void GarminTypImageImporter::OnPaste(IClipboard* clipboard, HWND owner)
{
    m_text.clear();
    if (!clipboard || !clipboard->Open(owner)) {
        m_text = L"Error: Unable to open clipboard.";
        return;
    }
    ClipboardImage picture;
    const bool offered = clipboard->IsFormatAvailable(CF_BITMAP) && clipboard->GetImage(picture);
    // Closed before the result is examined, so that no return below leaves the clipboard open;
    // from here on the code works on the fetched picture.
    clipboard->Close();
    if (!offered || picture.IsEmpty()) {
        m_text = L"Error: Clipboard does not contain a valid bitmap format.";
        return;
    }
    Image image = ImageFromClipboard(picture);
    if (!image) {
        m_text = L"Error: Unable to import image from clipboard.";
        return;
    }
    m_text = L"Paste image from clipboard.\n";
    ConvertImage(image);
}

void GarminTypImageImporter::OnHelp(std::wstring_view caption)
{
    // A string view need not end in a zero, which `%s` requires; the copy supplies it.
    const std::wstring name(caption);
    m_text = StrFormat(L"The %s allows the import of an image from file or clipboard\n"
                       L"into a format used in MapTk project files.\n\n"
                       L"MapTk is a 3rd party product containing tools to deal with Garmin maps.\n"
                       L"Among other things MapTk contains a Garmin typ file creator.\n",
                       name.c_str());
}

GarminTypImageImporter::Image GarminTypImageImporter::LoadImage(const std::wstring& path,
                                                                ImageGuard::Verdict* why)
{
    // Each import gets a decoder of its own.
    const ImageGuard::Session session;
    ImageGuard::Verdict verdict;
    Image image(ImageGuard::LoadFile(NativePath(path), {kMaxLoadBytes, kMaxLoadSide, kLoadCopyBytesPerPixel},
                                     verdict));
    if (why)
        *why = verdict;
    // The conversion finishes before reset releases the source bitmap. If there is no conversion,
    // the image becomes null and the next test turns it away.
    if (image && FreeImage_GetImageType(image.get()) != FIT_BITMAP)
        image.reset(ToStandardBitmap(image.get()));
    if (!IsStandard(image.get()))
        return nullptr;
    return image;
}

GarminTypImageImporter::Image GarminTypImageImporter::ImageFromClipboard(const ClipboardImage& picture)
{
    // The row copies below read width times height pixels, so a buffer of another length is
    // refused.
    if (picture.IsEmpty() ||
        picture.pixels.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height))
        return nullptr;
    Image image(FreeImage_Allocate(picture.width, picture.height, 32, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK,
                                   FI_RGBA_BLUE_MASK));
    if (!image)
        return nullptr;
    // 0xAARRGGBB in memory is blue, green, red, alpha: FreeImage's own order. Its rows run
    // from the bottom.
    const size_t rowBytes = static_cast<size_t>(picture.width) * 4;
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(FreeImage_GetScanLine(image.get(), picture.height - 1 - y),
                    picture.pixels.data() + static_cast<size_t>(y) * picture.width, rowBytes);
    return image;
}

// 0 means that the image is not standard or is too large. The size limit also bounds the linear
// colour search below.
int GarminTypImageImporter::CountColors(FIBITMAP* image)
{
    if (!IsStandard(image))
        return 0;
    const int width = Width(image), height = Height(image);
    if (width > kMaxSide || height > kMaxSide)
        return 0;
    // Counts palette entries in use, not distinct colours: two used entries of equal colour count
    // as two.
    if (FreeImage_GetBPP(image) <= 8) {
        bool used[256] = {};
        int count = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint8_t index = PixelIndex(image, x, y);
                count += used[index] ? 0 : 1;
                used[index] = true;
            }
        return count;
    }
    std::vector<uint32_t> colours;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t value = PixelValue(image, x, y);
            if (std::find(colours.begin(), colours.end(), value) == colours.end())
                colours.push_back(value);
        }
    return static_cast<int>(colours.size());
}

// Renumbers the palette so that the entries in use come first, the most used at 0, and returns how
// many there are, or 0 on failure. An image above 8 bits per pixel is replaced by a palette image,
// so pointers into the old one become invalid.
int GarminTypImageImporter::BuildSortedPalette(Image& image)
{
    if (!IsStandard(image.get()))
        return 0;
    const int width = Width(image.get()), height = Height(image.get());
    if (width > kMaxSide || height > kMaxSide)
        return 0;
    if (FreeImage_GetBPP(image.get()) > 8) {
        Image palette = ToPaletteImage(image.get());
        if (!palette)
            return 0;
        image = std::move(palette);
    }
    // Read after the possible replacement above, because the palette belongs to the bitmap. The
    // count being at least 1 also keeps the maximum search below off an empty vector.
    const unsigned colourCount = FreeImage_GetColorsUsed(image.get());
    RGBQUAD* palette = FreeImage_GetPalette(image.get());
    if (FreeImage_GetBPP(image.get()) > 8 || !palette || colourCount == 0 || colourCount > 256)
        return 0;

    std::vector<int> uses(colourCount, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t index = PixelIndex(image.get(), x, y);
            // An index past the palette would write outside the counters.
            if (index >= colourCount)
                return 0;
            ++uses[index];
        }
    // The most used first; an index left unused keeps its colour after those in use.
    std::vector<unsigned> order;
    std::vector<int> left = uses;
    // Uses of {2, 0, 5, 2} give the order 2, 0, 3; the tie goes to the lower index. Index 1 is
    // added afterwards, and the result is 3.
    for (;;) {
        const auto most = std::max_element(left.begin(), left.end()); // the first of equals
        if (*most == 0)
            break;
        order.push_back(static_cast<unsigned>(most - left.begin()));
        *most = 0;
    }
    const int inUse = static_cast<int>(order.size());
    for (unsigned i = 0; i < colourCount; ++i)
        if (uses[i] == 0)
            order.push_back(i);
    // The palette is rewritten in place, so the old colours are read from a copy. The remap table
    // is the inverse of the order: in the example above, old index 2 becomes 0 and old index 0
    // becomes 1.
    std::vector<RGBQUAD> oldPalette(palette, palette + colourCount);
    std::vector<BYTE> remap(colourCount);
    for (unsigned position = 0; position < colourCount; ++position) {
        palette[position] = oldPalette[order[position]];
        remap[order[position]] = static_cast<BYTE>(position);
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            BYTE index = remap[PixelIndex(image.get(), x, y)];
            FreeImage_SetPixelIndex(image.get(), static_cast<unsigned>(x), static_cast<unsigned>(y), &index);
        }
    return inUse;
}

// Appends to the message text, so the caller sets its heading first. On false, the text ends with
// the error; the image passed in may have been replaced either way.
bool GarminTypImageImporter::ConvertImage(Image& image)
{
    const int width = image ? Width(image.get()) : 0;
    const int height = image ? Height(image.get()) : 0;
    StrAppendFormat(m_text, L"Image size: %ix%i\n", width, height);
    if (width == 0) {
        m_text += L"Error: Image is empty.\n";
        return false;
    }
    if (width > kMaxSide || height > kMaxSide) {
        StrAppendFormat(m_text, L"Error: Image size is to large (WxH:%ix%i, allowed:32x32).\n", width,
                        height);
        return false;
    }
    // Has to precede the colour count, which reports 0 for a non-standard image and would let it
    // pass as having few colours.
    if (!IsStandard(image.get())) {
        Image standard(ToStandardBitmap(image.get()));
        if (!standard) {
            m_text += L"Error: Reducing color depth failed.\n";
            return false;
        }
        image = std::move(standard);
    }
    const int colours = CountColors(image.get());
    if (colours > kMaxColors) {
        StrAppendFormat(m_text, L"Info: Too many colors (%i), reducing color depth.\n", colours);
        // The quantizer is given 24-bit colour, whatever the source depth; this step drops any
        // alpha.
        Image deep(FreeImage_ConvertTo24Bits(image.get()));
        Image reduced(deep ? FreeImage_ColorQuantizeEx(deep.get(), FIQ_WUQUANT, kMaxColors, 0, nullptr)
                           : nullptr);
        if (!reduced) {
            m_text += L"Error: Reducing color depth failed.\n";
            return false;
        }
        image = std::move(reduced);
    }
    // No palette, or more colours than symbols, would give text no compiler reads.
    const int count = BuildSortedPalette(image);
    if (count <= 0 || count > kMaxColors) {
        m_text += L"Error: Reducing color depth failed.\n";
        return false;
    }
    // Fetched only now, since the sorting may have put another bitmap in place.
    const RGBQUAD* palette = FreeImage_GetPalette(image.get());
    // Rows from the top; FreeImage keeps them from the bottom.
    std::vector<std::wstring> rows(static_cast<size_t>(height));
    // Used indices lie below the count after sorting, and the count is within the symbol limit, so
    // each lookup hits a symbol that the colour lists below define.
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x)
            rows[row] += kSymbols[PixelIndex(image.get(), x, height - 1 - row)];

    m_text += L"\n-- XPM (mkgmap) --\n[_point/_line/_polygon]\nType=0x????\n"
              L"String1=0x04,English description\nString2=0x02,German description\nExtendedLabels=N\n";
    // Width, height, number of colours and characters per pixel: a 16 by 8 image with 3 colours
    // gives "16 8 3 1".
    StrAppendFormat(m_text, L"Xpm=\"%i %i %i %i\"\n", width, height, count, 1);
    for (int i = 0; i < count; ++i)
        StrAppendFormat(m_text, L"\"%c c #%02x%02x%02x\"\n", kSymbols[i], palette[i].rgbRed,
                        palette[i].rgbGreen, palette[i].rgbBlue);
    for (const std::wstring& row : rows)
        m_text += L"\"" + row + L"\"\n";
    m_text += L";";
    // A column ruler under the picture, last digits only: a width of 12 gives 012345678901.
    for (int x = 0; x < width; ++x)
        m_text += static_cast<wchar_t>(L'0' + x % 10);
    m_text += L"\n[end]\n";

    m_text += L"\n-- MapTk --\n[POI/Polyline/Polygon]\nType=0x????\n"
              L"String=4,English description\nString=4,German description\n";
    // The same symbols and rows as in the XPM block, so both blocks describe the same picture.
    for (int i = 0; i < count; ++i)
        StrAppendFormat(m_text, L"Color=%c,0x%02x%02x%02x\n", kSymbols[i], palette[i].rgbRed,
                        palette[i].rgbGreen, palette[i].rgbBlue);
    for (const std::wstring& row : rows)
        m_text += L"Line=" + row + L"\n";
    m_text += L"[END]\n";
    return true;
}
