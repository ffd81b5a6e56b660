/*
 * Keeps a PROJ context and its operation behind one pointer, which is null whenever there is
 * nothing to transform with. Create builds both in a local object and installs them with their
 * text only once PROJ has accepted it. Forward and Inverse both go through Transform, which
 * returns false on a null pointer. Copies run Create again, while moves hand the pointer over.
 */
#include "raster/top50/Top50Projection.h"

#include <cmath>

#include <proj.h>

namespace {

struct ContextDeleter {
    void operator()(PJ_CONTEXT* context) const { proj_context_destroy(context); }
};
struct OperationDeleter {
    void operator()(PJ* operation) const { proj_destroy(operation); }
};

bool Usable(const PJ_COORD& c)
{
    // PROJ marks a failed transformation with HUGE_VAL coordinates; the finite test also turns
    // away NaN.
    return c.xy.x != HUGE_VAL && c.xy.y != HUGE_VAL && std::isfinite(c.xy.x) && std::isfinite(c.xy.y);
}

} // namespace

// The operation is destroyed before its context.
struct Top50Projection::Handles {
    // Members are destroyed in reverse order of declaration, so the context has to stay first.
    std::unique_ptr<PJ_CONTEXT, ContextDeleter> context;
    std::unique_ptr<PJ, OperationDeleter> operation;
};

Top50Projection::Top50Projection() = default;
Top50Projection::~Top50Projection() = default;
Top50Projection::Top50Projection(Top50Projection&& other) noexcept = default;
Top50Projection& Top50Projection::operator=(Top50Projection&& other) noexcept = default;

Top50Projection::Top50Projection(const Top50Projection& other)
{
    if (other.IsValid())
        Create(other.m_definition);
}

Top50Projection& Top50Projection::operator=(const Top50Projection& other)
{
    // Without this test, self-assignment would let Reset clear the very text that Create needs.
    if (this != &other) {
        Reset();
        if (other.IsValid())
            Create(other.m_definition);
    }
    return *this;
}

bool Top50Projection::Create(const std::string& definition)
{
    Reset();
    auto handles = std::make_unique<Handles>();
    handles->context.reset(proj_context_create());
    if (!handles->context)
        return false;
    // Failures are answered by return values; PROJ is not to print them.
    proj_log_level(handles->context.get(), PJ_LOG_NONE);
    handles->operation.reset(proj_create(handles->context.get(), definition.c_str()));
    if (!handles->operation)
        return false;
    m_handles = std::move(handles);
    m_definition = definition;
    return true;
}

void Top50Projection::Reset()
{
    m_handles.reset();
    m_definition.clear();
}

bool Top50Projection::Forward(double lon, double lat, double& x, double& y) const
{
    return Transform(true, lon, lat, x, y);
}

bool Top50Projection::Inverse(double x, double y, double& lon, double& lat) const
{
    return Transform(false, x, y, lon, lat);
}

bool Top50Projection::Transform(bool forward, double a, double b, double& outA, double& outB) const
{
    if (!m_handles)
        return false;
    const PJ_COORD c =
        proj_trans(m_handles->operation.get(), forward ? PJ_FWD : PJ_INV, proj_coord(a, b, 0, 0));
    // The outputs are written only after this check, so a caller's values survive a failed call.
    if (!Usable(c))
        return false;
    outA = c.v[0];
    outB = c.v[1];
    return true;
}
