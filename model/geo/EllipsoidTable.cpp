/*
 * Holds the ellipsoids as constant rows, finds one by name and combines it with a translation into
 * a DatumParameters. The rows live as long as the program, so the returned pointers and spans
 * never dangle.
 */
#include "model/geo/EllipsoidTable.h"

namespace {

// "GRS80" and "GRS 80" are separate rows with slightly different flattening, and the lookup does
// not skip spaces.
constexpr EllipsoidRow kEllipsoids[] = {
    {L"Clarke 1880", -112.145, -0.54750714},
    {L"Krassovsky", -108, 0.00480795},
    {L"International", -251, -0.14192702},
    {L"Clarke 1866", -69.4, -0.37264639},
    {L"Australian National", -23, -0.00081204},
    {L"Bessel 1841", 739.845, 0.10037483},
    {L"GRS80", 0, -1.643e-07},
    {L"WGS-84", 0, 0},
    {L"Everest", 860.655, 0.28361368},
    {L"Modified Airy", 796.811, 0.11960023},
    {L"Modified Everest", 832.937, 0.28361368},
    {L"GRS 80", 0, -1.6e-07},
    {L"Helmert 1906", -63, 0.00480795},
    {L"Airy", 573.604, 0.11960023},
    {L"South American 1969", -23, -0.00081204},
    {L"Bessel 1841 (Namibia)", 653.135, 0.10037483},
    {L"Modified Fischer 1960", -18, 0.00480795},
    {L"Hough", -133, -0.14192702},
    {L"WGS-72", 2, 0.0003121057},
};

wchar_t AsciiLower(wchar_t c)
{
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

} // namespace

std::span<const EllipsoidRow> EllipsoidTable()
{
    return kEllipsoids;
}

const EllipsoidRow* FindEllipsoid(std::wstring_view name)
{
    for (const EllipsoidRow& row : kEllipsoids) {
        std::wstring_view candidate = row.m_name;
        // Equal lengths let the loop below index both names with one bound.
        if (candidate.size() != name.size())
            continue;
        size_t i = 0;
        while (i < name.size() && AsciiLower(candidate[i]) == AsciiLower(name[i]))
            ++i;
        if (i == name.size())
            return &row;
    }
    return nullptr;
}

DatumParameters MakeDatum(const EllipsoidRow& row, double dx, double dy, double dz)
{
    DatumParameters datum;
    // This is the ellipsoid's name; a caller that builds a named datum has to replace it
    // afterwards.
    datum.m_name = row.m_name;
    datum.m_da = row.m_da;
    datum.m_df = row.m_df;
    datum.m_dx = dx;
    datum.m_dy = dy;
    datum.m_dz = dz;
    return datum;
}
