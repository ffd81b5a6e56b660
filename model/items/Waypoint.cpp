#include "model/items/Waypoint.h"

#include <cmath>
#include <new>

#include "model/detail/SlabPool.h"

namespace {

bool IsAsciiSpace(wchar_t c)
{
    return c == L' ' || (c >= L'\t' && c <= L'\r');
}

template <class T> void KeepIfSame(T& mine, const T& theirs, const T& fallback)
{
    if (mine != theirs)
        mine = fallback;
}

// Under AddressSanitizer points come from the plain heap, so that a point nobody deletes
// is reported as a leak with everything it owns.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

// A project holds millions of points: each byte more is megabytes.
static_assert(sizeof(Waypoint) == 56, "a point grew: keep its fields packed");

model::detail::SlabPool& Pool()
{
    // Never destroyed: points held by static objects may be deleted after it would be.
    // Slots of the point's own size and alignment, one after the other.
    static auto* pool = new model::detail::SlabPool(sizeof(Waypoint), alignof(Waypoint));
    return *pool;
}

// The value `fraction` of the way from a to b; none unless both have one.
template <class T> T Between(T a, T b, T none, double fraction)
{
    if (a == none || b == none)
        return none;
    return static_cast<T>(std::floor(static_cast<double>(a) + fraction * (static_cast<double>(b) - a) + 0.5));
}

double Between(double a, double b, double fraction)
{
    return HasValue(a) && HasValue(b) ? a + fraction * (b - a) : kNoValue;
}

} // namespace

void* Waypoint::operator new(size_t size)
{
    return kPooled && size == sizeof(Waypoint) ? Pool().Allocate() : ::operator new(size);
}

void Waypoint::operator delete(void* p, size_t size) noexcept
{
    if (kPooled && size == sizeof(Waypoint))
        Pool().Free(p);
    else
        ::operator delete(p);
}

void Waypoint::KeepCommon(const Waypoint& other)
{
    const Waypoint defaults;
    if (Name() != other.Name())
        SetName({});
    if (Comment() != other.Comment())
        SetComment({});
    if (m_lat != other.m_lat || m_lon != other.m_lon) {
        m_lat = defaults.m_lat;
        m_lon = defaults.m_lon;
    }
    KeepIfSame(m_ele, other.m_ele, defaults.m_ele);
    KeepIfSame(m_time, other.m_time, defaults.m_time);
    if (Symbol() != other.Symbol())
        SetSymbol(kNoSymbol);
    if (DisplayMode() != other.DisplayMode())
        SetDisplayMode(kNoDisplayMode);
    KeepIfSame(m_heartRate, other.m_heartRate, defaults.m_heartRate);
    KeepIfSame(m_cadence, other.m_cadence, defaults.m_cadence);
    KeepIfSame(m_power, other.m_power, defaults.m_power);
    KeepIfSame(m_temperature, other.m_temperature, defaults.m_temperature);
}

bool Waypoint::GetPhotoPath(std::wstring* path) const
{
    const std::wstring& comment = Comment();
    size_t open = comment.find(L'<');
    while (open != std::wstring::npos) {
        size_t first = open + 1;
        if (first < comment.size() && IsAsciiSpace(comment[first])) {
            open = comment.find(L'<', first);
            continue;
        }
        size_t close = comment.find(L'>', first);
        if (close == std::wstring::npos || close == first)
            return false;
        if (path)
            *path = comment.substr(first, close - first);
        return true;
    }
    return false;
}

void Waypoint::InterpolateValues(const Waypoint& from, const Waypoint& to, double fraction)
{
    m_time = Between(from.m_time, to.m_time, kNoTime, fraction);
    m_ele = Between(from.m_ele, to.m_ele, fraction);
    m_temperature = Between(from.m_temperature, to.m_temperature, fraction);
    m_heartRate = Between(from.m_heartRate, to.m_heartRate, kNoHeartRate, fraction);
    m_cadence = Between(from.m_cadence, to.m_cadence, kNoCadence, fraction);
    m_power = Between(from.m_power, to.m_power, kNoPower, fraction);
}
