/*
 * Builds the search indexes of a map set and tests names against search patterns. BeginGroup
 * pushes a group, AddSubImage and AddMdxFile fill the newest one, and EndGroup pops it and turns
 * it into a Product if it is complete. Images are held by plain pointer, so they must stay alive
 * until Clear or the end of the index. GetIndexRecordLabel goes through a finished Product to
 * reach the map of a record.
 */
#include "garmin/img/search/GarminIndex.h"

#include "garmin/img/GarminLabelHelpers.h"
#include "garmin/img/GarminLbl.h"
#include "garmin/img/GarminMdxFile.h"
#include "garmin/img/GarminMpsMapList.h"
#include "garmin/img/GarminSubImage.h"
#include "model/text/TransliterateToAscii.h"
#include "model/text/WideChars.h"

namespace {

// The map number of a map name of eight decimal digits.
bool MapNumberOf(const GarminSubImage& image, uint32_t& number)
{
    number = 0;
    for (char c : image.GetName()) {
        if (c < '0' || c > '9')
            return false;
        // Eight digits give at most 99999999, which fits 32 bits.
        number = number * 10 + static_cast<uint32_t>(c - '0');
    }
    return true;
}

std::wstring Lower(std::wstring_view text, bool ignoreSpaces)
{
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        if (!ignoreSpaces || !IsSpaceChar(c))
            out += LowerChar(c);
    }
    return out;
}

} // namespace

GarminIndex::Group& GarminIndex::NewestGroup()
{
    if (m_groups.empty())
        m_groups.emplace_back();
    return m_groups.back();
}

void GarminIndex::BeginGroup()
{
    m_groups.emplace_back();
}

bool GarminIndex::AddSubImage(const GarminSubImage* image)
{
    if (!image)
        return false;
    Group& group = NewestGroup();
    bool used = false;
    uint32_t number = 0;
    // emplace keeps the first map of a number; a second one with the same number is not entered.
    if ((image->GetTre() || image->HasSubFile(ImgSubFileType::Rgn)) && MapNumberOf(*image, number))
        used = group.maps.emplace(number, image).second;
    if (!group.mdr.HasData()) {
        const ByteRange mdr = image->GetSubFile(ImgSubFileType::Mdr);
        if (mdr && group.mdr.ReadHeader(mdr.data, mdr.size))
            used = true;
    }
    if (group.numbers.empty() && image->HasSubFile(ImgSubFileType::Mps)) {
        GarminMpsMapList mps(image);
        // The call stands left of the || so that it runs even when used is already true.
        used = mps.GetMapNumbers(group.numbers) || used;
    }
    return used;
}

bool GarminIndex::AddMdxFile(const GarminMdxFile& mdx)
{
    Group& group = NewestGroup();
    if (!group.numbers.empty() || !mdx.IsOpen())
        return false;
    group.numbers = mdx.GetMapNumbers();
    return true;
}

void GarminIndex::EndGroup()
{
    if (m_groups.empty())
        return;
    // Taken off the list before the tests, so an incomplete group is dropped too and the enclosing
    // group becomes the newest again.
    Group group = std::move(m_groups.back());
    m_groups.pop_back();
    if (!group.mdr.HasData() || group.numbers.empty() || group.maps.empty())
        return;
    Product product;
    product.mdr = group.mdr;
    product.maps.reserve(group.numbers.size());
    // The order of the numbers defines the map index. With numbers 5 and 9 and only 9 loaded, maps
    // holds null and then the image of 9, so GetMap(2) finds it. Leaving out the null would shift
    // every later index to a wrong map.
    for (uint32_t number : group.numbers) {
        auto it = group.maps.find(number);
        product.maps.push_back(it == group.maps.end() ? nullptr : it->second);
    }
    m_products.push_back(std::move(product));
}

void GarminIndex::Clear()
{
    m_groups.clear();
    m_products.clear();
}

bool GetIndexRecordLabel(const GarminIndex::Product& index, uint32_t map, uint32_t labelOffset,
                         std::wstring& out)
{
    const GarminSubImage* image = index.GetMap(map);
    if (!image)
        return false;
    GarminLabel label;
    if (!image->GetLbl().GetLabel(label, labelOffset & GarminMdr::kLabelMask, kGarminLabelText))
        return false;
    out = std::move(label.text);
    return true;
}

void GarminIndex::CleanAddress(GarminAddressRecord& record)
{
    std::wstring before;
    if (SplitLabelAtSeparator(record.country, nullptr, &before))
        record.country = std::move(before);
    if (!record.street.empty() && record.street[0] < 7) {
        // The shield's text runs to the first blank; the name follows it.
        const size_t blank = record.street.find(L' ', 1);
        // A shield code followed by "A1 Main Street" becomes "Main Street"; without a blank there
        // is only a shield, and the street ends up empty.
        record.street = blank == std::wstring::npos ? std::wstring() : record.street.substr(blank + 1);
    }
}

std::wstring GarminIndex::FormatAddressHit(const GarminAddressRecord& record)
{
    // Country X, postal code 100, city Y, region Z, street S and number 5 give "X, 100 Y (Z), S
    // 5". Without a street the number follows a comma instead.
    std::wstring text = record.country;
    if (!record.zip.empty())
        text += L", " + record.zip + L" " + record.city;
    else
        text += L", " + record.city;
    if (!record.region.empty())
        text += L" (" + record.region + L")";
    if (!record.street.empty())
        text += L", " + record.street;
    if (record.number != GarminAddressRecord::kNoNumber)
        text += (record.street.empty() ? L", " : L" ") + std::to_wstring(record.number);
    return text;
}

GarminNameExpression::GarminNameExpression(std::wstring_view pattern, bool ignoreSpaces)
    : m_ignoreSpaces(ignoreSpaces)
{
    if (!pattern.empty() && pattern.front() == L'=') {
        m_exact = true;
        pattern.remove_prefix(1);
    }
    // Lowered once here, because Test compares it with text that is already lowered.
    m_pattern = Lower(pattern, ignoreSpaces);
}

bool GarminNameExpression::Test(const std::wstring& lower) const
{
    // An empty pattern without '=' is found in every text; with '=' it equals only an empty one.
    return m_exact ? lower == m_pattern : lower.find(m_pattern) != std::wstring::npos;
}

bool GarminNameExpression::Match(const std::wstring& text) const
{
    // The pattern itself is not transliterated, so one with accents gets its chance here, on the
    // text as written. The second try lets a plain pattern find accented text.
    if (Test(Lower(text, m_ignoreSpaces)))
        return true;
    std::wstring ascii;
    TransliterateToAscii(ascii, text, true);
    return Test(Lower(ascii, m_ignoreSpaces));
}
