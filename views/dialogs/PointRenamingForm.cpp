/*
 * Keeps the renaming options between uses and turns them into RenamePointsParams. Load and Store
 * use the same profile keys and must stay in step, or a setting would not come back. ReadParams
 * checks the start index, the one field that can be refused, before it writes anything to the
 * output.
 */
#include "views/dialogs/PointRenamingForm.h"

#include <climits>
#include <cstdint>
#include <cwctype>

#include "model/settings/Profile.h"
#include "model/text/NumberScan.h"

void PointRenamingForm::Load()
{
    // The present value is passed as the fallback for each key, so a form holding its defaults
    // keeps them where nothing is stored.
    values.name = ProfileGetString(kSection, L"Name", values.name);
    values.comment = ProfileGetString(kSection, L"Comment", values.comment);
    values.symbol = ProfileGetInt(kSection, L"Symbol", values.symbol);
    values.startIndex = ProfileGetString(kSection, L"Offset", values.startIndex);
    values.waypointPrefix = ProfileGetString(kSection, L"PrefixWpt", values.waypointPrefix);
    values.routePointPrefix = ProfileGetString(kSection, L"PrefixRpt", values.routePointPrefix);
    values.trackPointPrefix = ProfileGetString(kSection, L"PrefixTpt", values.trackPointPrefix);
    values.changeName = ProfileGetInt(kSection, L"ChangeName", values.changeName) != 0;
    values.changeComment = ProfileGetInt(kSection, L"ChangeCmnt", values.changeComment) != 0;
    values.changeSymbol = ProfileGetInt(kSection, L"ChangeSymbol", values.changeSymbol) != 0;
    // An index outside 0 to 221 falls back to 0, the "Default" entry.
    if (values.symbol < 0 || values.symbol > 221)
        values.symbol = 0;
}

void PointRenamingForm::Store() const
{
    ProfileWriteString(kSection, L"Name", values.name);
    ProfileWriteString(kSection, L"Comment", values.comment);
    ProfileWriteInt(kSection, L"Symbol", values.symbol);
    ProfileWriteString(kSection, L"Offset", values.startIndex);
    ProfileWriteString(kSection, L"PrefixWpt", values.waypointPrefix);
    ProfileWriteString(kSection, L"PrefixRpt", values.routePointPrefix);
    ProfileWriteString(kSection, L"PrefixTpt", values.trackPointPrefix);
    ProfileWriteInt(kSection, L"ChangeName", values.changeName);
    ProfileWriteInt(kSection, L"ChangeCmnt", values.changeComment);
    ProfileWriteInt(kSection, L"ChangeSymbol", values.changeSymbol);
}

PointRenamingForm::Enabling PointRenamingForm::GetEnabling() const
{
    // The order must follow the fields of Enabling, since the braces fill them by position.
    return {values.changeName, values.changeComment, values.changeSymbol,
            values.changeName || values.changeComment || values.changeSymbol};
}

bool PointRenamingForm::ReadParams(RenamePointsParams* out, IFormHost& host) const
{
    // Decimal only, and nothing but the number: "%i" would read "010" as 8 and "0x10" as
    // 16, and a scan that stops early takes "12abc" as 12 and "1.5" as 1.
    size_t pos = 0;
    // 64 bits let a number such as 3000000000 be compared with INT_MAX before the cast to 32 bits.
    int64_t start = -1;
    const bool read = ScanInteger(values.startIndex, pos, 10, start);
    // Spaces after the number are allowed: "12 " ends with pos at 3, the text's size. For "12abc"
    // pos stays at 2 of 5 and the text is refused.
    while (pos < values.startIndex.size() && std::iswspace(values.startIndex[pos]))
        ++pos;
    if (!read || pos != values.startIndex.size() || start < 0 || start > INT_MAX) {
        host.MessageBox(L"Invalid value in 'start index'", L"Error", BoxIcon::Warning, BoxButtons::Ok);
        host.FocusField(kFieldStartIndex);
        return false;
    }
    // A null `out` asks for the check alone.
    if (!out)
        return true;
    out->m_namePattern = values.name;
    out->m_commentPattern = values.comment;
    // The combo has "Default" in front, so index 0 gives -1 and index 1 gives symbol 0.
    out->m_symbol = values.symbol - 1;
    out->m_startIndex = static_cast<int32_t>(start);
    out->m_waypointPrefix = values.waypointPrefix;
    out->m_routePointPrefix = values.routePointPrefix;
    out->m_trackPointPrefix = values.trackPointPrefix;
    // Each ticked box adds its own flag; the patterns and symbol are passed on even when their box
    // is not ticked.
    out->m_changeFlags = (values.changeName ? RenamePointsParams::kChangeNames : 0) |
                         (values.changeComment ? RenamePointsParams::kChangeComments : 0) |
                         (values.changeSymbol ? RenamePointsParams::kChangeSymbols : 0);
    return true;
}
