/*
 * Prices a climb or descent by its height difference, using a factor that ALGLIB interpolates from
 * a small table of gradients. The constructor copies the profile's table and builds the
 * interpolant; whether that pointer is set is what makes the model valid. ALGLIB reports errors by
 * exceptions, which are caught here when building and when calculating, so callers see a model
 * that is not valid or a result of 0.
 */
#include "model/series/EquivalentFlatDistanceRunning.h"

#include <cmath>

#include <libalglib/interpolation.h>

struct EquivalentFlatDistanceRunning::Spline {
    alglib::spline1dinterpolant m_interpolant;
};

namespace {

using Table = std::vector<std::pair<double, double>>;

const Table& ProfileTable(int profile)
{
    // The two runners share the climbing side and differ downhill. In the second table the gain
    // shrinks to 0 at -15 percent, so the line extended to -20 gives +1: very steep descents cost
    // extra.
    static const Table kTables[EquivalentFlatDistanceRunning::kProfileCount] = {
        {{-20, -1.22},
         {-15, -2.18},
         {-10, -3.18},
         {-5, -4.15},
         {0, 0},
         {5, 5.82},
         {10, 6.4},
         {15, 6.75},
         {20, 6.8}},
        {{-15, 0}, {-10, -1}, {-5, -2}, {0, 0}, {5, 5.82}, {10, 6.4}, {15, 6.75}, {20, 6.8}},
    };
    static const Table kNone;
    return profile >= 0 && profile < EquivalentFlatDistanceRunning::kProfileCount ? kTables[profile] : kNone;
}

} // namespace

const wchar_t* EquivalentFlatDistanceRunning::ProfileName(int profile)
{
    if (profile == 0)
        return L"Average Runner";
    if (profile == 1)
        return L"Bad Downhill Runner";
    return L"";
}

EquivalentFlatDistanceRunning::EquivalentFlatDistanceRunning(int profile)
    : m_points(ProfileTable(profile)), m_name(ProfileName(profile))
{
    // An unknown profile has an empty table and ends here with no spline.
    if (m_points.size() < 3)
        return;
    try {
        alglib::real_1d_array x, y;
        const auto n = static_cast<alglib::ae_int_t>(m_points.size());
        x.setlength(n);
        y.setlength(n);
        for (alglib::ae_int_t i = 0; i < n; ++i) {
            x[i] = m_points[static_cast<size_t>(i)].first;
            y[i] = m_points[static_cast<size_t>(i)].second;
        }
        auto spline = std::make_unique<Spline>();
        alglib::spline1dbuildlinear(x, y, n, spline->m_interpolant);
        // Handed over only once the build has succeeded, so an exception leaves m_spline null.
        m_spline = std::move(spline);
    } catch (const alglib::ap_error&) {
        // No spline: the model stays not valid.
    }
}

EquivalentFlatDistanceRunning::EquivalentFlatDistanceRunning(const EquivalentFlatDistanceRunning& other)
    : EquivalentFlatDistance(other), m_points(other.m_points), m_name(other.m_name),
      m_spline(other.m_spline ? std::make_unique<Spline>(*other.m_spline) : nullptr)
{
}

EquivalentFlatDistanceRunning&
EquivalentFlatDistanceRunning::operator=(const EquivalentFlatDistanceRunning& other)
{
    if (this != &other) {
        // The copy is made first: if it throws, this object still has its old table, name and
        // spline.
        EquivalentFlatDistanceRunning copy(other);
        m_points = std::move(copy.m_points);
        m_name = std::move(copy.m_name);
        m_spline = std::move(copy.m_spline);
    }
    return *this;
}

// Defined here because unique_ptr needs the complete Spline to delete it.
EquivalentFlatDistanceRunning::~EquivalentFlatDistanceRunning() = default;

double EquivalentFlatDistanceRunning::Compute(double gradient, double elevationA, double elevationB,
                                              double) const
{
    if (!m_spline || elevationA == elevationB)
        return 0;
    try {
        // The sign comes from the table alone. For profile 0, 7.5 percent lies midway between 5.82
        // and 6.4, so climbing 10 m costs 10 * 6.11 = 61.1 m.
        double extra =
            std::fabs(elevationB - elevationA) * alglib::spline1dcalc(m_spline->m_interpolant, gradient);
        return std::isfinite(extra) ? extra : 0;
    } catch (const alglib::ap_error&) {
        return 0;
    }
}

bool EquivalentFlatDistanceRunning::GetFlatPower(double&) const
{
    return false;
}

std::unique_ptr<EquivalentFlatDistance> EquivalentFlatDistanceRunning::Clone() const
{
    return std::make_unique<EquivalentFlatDistanceRunning>(*this);
}
