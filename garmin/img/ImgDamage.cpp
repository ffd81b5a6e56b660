/*
 * Formats damage records as text, widening the narrow map and part names; the warning puts a line
 * break before each record, so the text has no trailing one.
 */
#include "garmin/img/ImgDamage.h"

#include "model/text/TextEncoding.h"

std::wstring FormatImgDamage(const ImgDamage& damage)
{
    std::wstring text;
    if (!damage.map.empty())
        text = AnsiToWideString(damage.map) + L" ";
    text += AnsiToWideString(damage.part) + L": " + damage.reason;
    return text;
}

std::wstring GetImgDamageWarning(const ImgDamageList& damage)
{
    if (damage.empty())
        return {};
    std::wstring text = L"Warning: the map is damaged; these parts were skipped:";
    for (const ImgDamage& d : damage)
        text += L"\n" + FormatImgDamage(d);
    return text;
}
