#include "views/dialogs/MilestonesForm.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>

#include <boost/regex.hpp>

#include "core/WaitCursor.h"
#include "model/geo/GeoLine.h"
#include "model/items/MetaItem.h"
#include "model/items/Route.h"
#include "model/items/Track.h"
#include "model/items/Wpts.h"
#include "model/settings/Profile.h"
#include "model/text/Format.h"
#include "model/text/LengthUnitTable.h"
#include "model/text/NumberScan.h"

namespace {

// "%lf" of the text: a number at its start, which must be finite.
bool ReadNumber(const std::wstring& text, double& value)
{
    size_t pos = 0;
    return ScanDouble(text, pos, value) && std::isfinite(value);
}

// Labels are names written to files: numbers in the C form, whatever the locale. These give
// what printf's "%0*zu" and "%0*.Nf" give (to_chars rounds the binary value exactly, as glibc
// does) without a format pass and an allocation per placeholder: a long track has 10^5 labels.
void AppendDigits(std::wstring& out, const char* first, const char* last, int width)
{
    const bool negative = first != last && *first == '-';
    if (negative) {
        out += L'-';
        ++first;
    }
    const int pad = width - static_cast<int>(last - first) - (negative ? 1 : 0);
    if (pad > 0)
        out.append(static_cast<size_t>(pad), L'0');
    // Digit by digit: appending the narrow range at once builds a wide copy of it first.
    for (; first != last; ++first)
        out += static_cast<wchar_t>(*first);
}

void AppendCount(std::wstring& out, size_t n, int width)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
    AppendDigits(out, buffer, result.ptr, width);
}

void AppendFixed(std::wstring& out, double v, int decimals, int width)
{
    // A finite value below 10^300 with at most 3 decimals fits.
    char buffer[320];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) {
        out += StrFormat(L"%0*.*f", width, decimals, v);
        return;
    }
    AppendDigits(out, buffer, result.ptr, width);
}

} // namespace

MilestoneLabel::MilestoneLabel(const std::wstring& pattern)
{
    // Each match is the text before a placeholder and the placeholder, or "%%"; whatever
    // lies between the matches (a "%" that starts no placeholder among it) stays as it is.
    static const boost::wregex expression(L"(([^%]*)((%c)|(%C)|(%i)|(%I)|(%f0)|(%f1)|(%f2)|(%f3)))|(%%)");
    static constexpr Kind kKinds[] = {Kind::Count,  Kind::CountFilled, Kind::Rounded, Kind::RoundedFilled,
                                      Kind::Fixed0, Kind::Fixed1,      Kind::Fixed2,  Kind::Fixed3};
    auto text = [this](std::wstring piece) {
        if (piece.empty())
            return;
        if (!m_pieces.empty() && m_pieces.back().kind == Kind::Text)
            m_pieces.back().text += piece;
        else
            m_pieces.push_back({Kind::Text, std::move(piece)});
    };
    std::wstring::const_iterator last = pattern.begin();
    for (boost::wsregex_iterator it(pattern.begin(), pattern.end(), expression), end; it != end; ++it) {
        const boost::wsmatch& m = *it;
        text(std::wstring(last, m[0].first));
        last = m[0].second;
        if (m[12].matched) {
            m_pieces.push_back({Kind::Percent, {}});
            continue;
        }
        text(m[2].str());
        for (int group = 4; group <= 11; ++group) {
            if (m[group].matched) {
                m_pieces.push_back({kKinds[group - 4], {}});
                break;
            }
        }
    }
    text(std::wstring(last, pattern.end()));
}

std::wstring MilestoneLabel::Format(size_t n, double v, int widthN, int widthV) const
{
    std::wstring out;
    AppendTo(out, n, v, widthN, widthV);
    return out;
}

void MilestoneLabel::AppendTo(std::wstring& out, size_t n, double v, int widthN, int widthV) const
{
    for (const Piece& piece : m_pieces) {
        switch (piece.kind) {
        case Kind::Text:
            out += piece.text;
            break;
        case Kind::Count:
            AppendCount(out, n, 0);
            break;
        case Kind::CountFilled:
            AppendCount(out, n, widthN);
            break;
        case Kind::Rounded:
        case Kind::Fixed0:
            AppendFixed(out, v, 0, 0);
            break;
        case Kind::RoundedFilled:
            AppendFixed(out, v, 0, widthV);
            break;
        case Kind::Fixed1:
            AppendFixed(out, v, 1, 0);
            break;
        case Kind::Fixed2:
            AppendFixed(out, v, 2, 0);
            break;
        case Kind::Fixed3:
            AppendFixed(out, v, 3, 0);
            break;
        case Kind::Percent:
            out += L'%';
            break;
        }
    }
}

int MilestoneLabel::DigitCount(double x)
{
    // Of |x|: the largest value is negative when the offset is.
    const double a = std::fabs(x);
    if (!(a >= 10))
        return 1;
    if (!std::isfinite(a))
        return 1;
    return static_cast<int>(std::trunc(std::log10(a))) + 1;
}

void MilestonesForm::Load()
{
    values.unit = ProfileGetInt(kSection, L"Unit", values.unit);
    values.distance = ProfileGetString(kSection, L"Distance", values.distance);
    values.label = ProfileGetString(kSection, L"Label", values.label);
    values.offset = ProfileGetString(kSection, L"From", values.offset);
    values.length = ProfileGetString(kSection, L"Len", values.length);
    values.symbol = ProfileGetInt(kSection, L"Symbol", values.symbol);
    if (!LengthUnitTable::GetRow(values.unit))
        values.unit = Values().unit;
    if (values.symbol < 0 || values.symbol > 221)
        values.symbol = 0;
}

void MilestonesForm::Store() const
{
    ProfileWriteInt(kSection, L"Unit", values.unit);
    ProfileWriteString(kSection, L"Distance", values.distance);
    ProfileWriteString(kSection, L"Label", values.label);
    ProfileWriteString(kSection, L"From", values.offset);
    ProfileWriteString(kSection, L"Len", values.length);
    ProfileWriteInt(kSection, L"Symbol", values.symbol);
}

const wchar_t* MilestonesForm::FieldLabel(int field)
{
    switch (field) {
    case kFieldDistance:
        return L"Milestone distance:";
    case kFieldLabel:
        return L"Label:";
    case kFieldOffset:
        return L"Offset:";
    default:
        return L"Length:";
    }
}

bool MilestonesForm::Generate(const MetaItem& item, int method, Wpts& out, IFormHost& host) const
{
    WaitCursor<IFormHost> wait(&host);
    auto refuse = [&host](int field) {
        return ReportFormFieldError(host, L"Invalid value in '%s'.", FieldLabel(field), field);
    };
    double distance = 0;
    double offset = 0;
    double length = 0;
    // A step of 0 or less would add points without end.
    if (!ReadNumber(values.distance, distance) || !(distance > 0))
        return refuse(kFieldDistance);
    if (!ReadNumber(values.offset, offset))
        return refuse(kFieldOffset);
    if (!ReadNumber(values.length, length))
        return refuse(kFieldLength);
    if (values.label.empty())
        return refuse(kFieldLabel);
    const LengthUnitTable::Row* unit = LengthUnitTable::GetRow(values.unit);
    const double step = distance * (unit ? unit->m_metres : 1.0);
    if (!(step > 0) || !std::isfinite(step))
        return refuse(kFieldDistance);

    const Route* route = item.GetKind() == MetaItem::kRoute ? item.GetRoute() : nullptr;
    const Track* track = item.GetKind() == MetaItem::kTrack ? item.GetTrack() : nullptr;
    if (!route && !track)
        return false;
    // The walk stops where the line proves too long for the step, before making more
    // points than would be refused, so the line is measured only once.
    MilestoneWalk walk;
    walk.maxIntervals = kMaxMilestones;
    SmartArray<Waypoint> made;
    if (route)
        route->Milestones(made, step, method, walk);
    else
        track->Milestones(made, step, method, walk);
    if (walk.stopped)
        return refuse(kFieldDistance);
    const unsigned first = out.m_points.GetCount();
    const unsigned count = made.GetCount();
    out.m_points.MoveAllFrom(made, static_cast<int>(first));
    if (count == 0)
        return true;

    const MilestoneLabel label(values.label);
    const int widthN = MilestoneLabel::DigitCount(static_cast<double>(count - 1));
    const int widthV = MilestoneLabel::DigitCount(offset + (count - 1) * distance);
    const int16_t symbol = static_cast<int16_t>(SymbolIndex());
    // Each name is written into one buffer and then copied at its size: growing a fresh
    // string per name would allocate more, and larger, blocks than the names need.
    std::wstring name;
    for (unsigned n = 0; n < count; ++n) {
        Waypoint& point = *out.m_points.GetAt(first + n);
        name.clear();
        label.AppendTo(name, n, offset + n * distance, widthN, widthV);
        point.SetName(std::wstring(name));
        point.SetSymbol(symbol);
    }
    return true;
}
