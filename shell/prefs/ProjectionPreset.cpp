/*
 * Holds the fixed table of map projections, finds and applies its rows, and checks a projection
 * block with PROJ. Row 0 stands for the user's own definition: a lookup that matches nothing ends
 * there, and choosing it brings back the stored values instead of the table's. TestProjection
 * checks the window first, then builds the operation, then asks for its inverse, and the first
 * failure sets the message. Each test creates and destroys its own PROJ context, so nothing
 * carries over between calls.
 */
#include "shell/prefs/ProjectionPreset.h"

#include <cmath>
#include <memory>

#include <proj.h>

#include "mapview/servers/ProjArgv.h"
#include "mapview/servers/ProjMapServer.h"
#include "model/text/Format.h"
#include "model/text/TextEncoding.h"

namespace shell {

namespace {

// Rows are known by index, and the preset list is filled in this order, so a new row needs
// kProjectionPresetCount raised and moves the rows after it. The four numbers are minimum and
// maximum longitude, then latitude.
const ProjectionPreset kPresets[kProjectionPresetCount] = {
    {L"User defined projection", L"", -180, 180, -90, 90},
    {L"Plate Caree Projection", L"+proj=eqc +ellps=WGS84 +over +lat_0=0 +lon_0=0", -180, 180, -90, 90},
    {L"Mercator projection", L"+proj=merc +ellps=WGS84 +over +lon_0=0", -180, 180, -90, 90},
    {L"Orthographic Projection (45\u00B0)", L"+proj=ortho +ellps=WGS84 +over +lat_0=45 +lon_0=0", -180, 180,
     -90, 90},
    {L"Mollweide projection", L"+proj=moll +ellps=WGS84 +over +lon_0=0", -180, 180, -90, 90},
    {L"Universal Transverse Mercator (UTM) Projection", L"+proj=utm +ellps=WGS84 +over +lon_0=0", -45, 45,
     -90, 90},
    {L"Universal Polar Stereographic (UPS) Projection north", L"+proj=ups +ellps=WGS84 +lon_0=0", -180, 180,
     0, 90},
    {L"Universal Polar Stereographic (UPS) Projection south", L"+proj=ups +ellps=WGS84 +lon_0=0 +south", -180,
     180, -90, 0},
    {L"Transverse Mercator projection", L"+proj=tmerc +ellps=WGS84 +over +lon_0=0", -45, 45, -90, 90},
    {L"Lambert Equal Area Projection", L"+proj=leac +ellps=WGS84 +over +lon_0=0", -180, 180, -90, 90},
    {L"Polyconic (American) projection", L"+proj=poly +ellps=WGS84 +over +lon_0=0", -180, 180, -90, 90},
    {L"Bonne projection", L"+proj=bonne +ellps=WGS84 +over +lon_0=0 +lat_1=50", -180, 180, -90, 90},
};

struct ContextDeleter {
    void operator()(PJ_CONTEXT* context) const { proj_context_destroy(context); }
};
struct OperationDeleter {
    void operator()(PJ* operation) const { proj_destroy(operation); }
};

} // namespace

const ProjectionPreset& GetProjectionPreset(int row)
{
    return kPresets[row >= 0 && row < kProjectionPresetCount ? row : 0];
}

// Compares the whole text: the same parameters in another order, or with an extra blank, count as
// user defined.
int FindProjectionPreset(std::wstring_view definition)
{
    for (int row = 0; row < kProjectionPresetCount; ++row)
        if (definition == kPresets[row].definition)
            return row;
    return 0;
}

MapProjectionSettings ChooseProjectionPreset(int row, const MapProjectionSettings& fields,
                                             const MapProjectionSettings& stored)
{
    // Starting from the fields keeps what is not replaced below, such as the shoreline and
    // graticule switches.
    MapProjectionSettings block = fields;
    if (row <= 0 || row >= kProjectionPresetCount) {
        block.m_Parms = stored.m_Parms;
        block.m_LonMin = stored.m_LonMin;
        block.m_LonMax = stored.m_LonMax;
        block.m_LatMin = stored.m_LatMin;
        block.m_LatMax = stored.m_LatMax;
    } else {
        const ProjectionPreset& preset = kPresets[row];
        block.m_Parms = preset.definition;
        block.m_LonMin = preset.lonMin;
        block.m_LonMax = preset.lonMax;
        block.m_LatMin = preset.latMin;
        block.m_LatMax = preset.latMax;
    }
    // Fractions are cut toward zero, so a stored -179.5 becomes -179; the table's limits are whole
    // already.
    for (double* value : {&block.m_LonMin, &block.m_LonMax, &block.m_LatMin, &block.m_LatMax})
        if (std::isfinite(*value))
            *value = std::trunc(*value);
    return block;
}

bool TestProjection(const MapProjectionSettings& block, std::wstring& message)
{
    // Negated so that a NaN limit fails too; equal limits are refused as well.
    if (!(block.m_LonMin < block.m_LonMax)) {
        message = L"Range: Maximum longitude value is less or equal than minimum.";
        return false;
    }
    if (!(block.m_LatMin < block.m_LatMax)) {
        message = L"Range: Maximum latitude value is less or equal than minimum.";
        return false;
    }
    // The map refuses these windows too; "Test" must not pass what the map then rejects.
    const double lonLimit = 180.0 + 360.0 * ProjMapServer::kMaxWorldCopies;
    // Infinities pass the comparisons above, as -inf is less than +inf, so they are caught here.
    // The limit grows by 360 for each world copy: one copy would give 540.
    if (!std::isfinite(block.m_LonMin) || !std::isfinite(block.m_LonMax) || !std::isfinite(block.m_LatMin) ||
        !std::isfinite(block.m_LatMax) || block.m_LonMin < -lonLimit || block.m_LonMax > lonLimit) {
        message = StrFormat(L"Range: Longitudes must lie within -%d and %d.", static_cast<int>(lonLimit),
                            static_cast<int>(lonLimit));
        return false;
    }
    ProjArgv argv(block.m_Parms);
    std::unique_ptr<PJ_CONTEXT, ContextDeleter> context(proj_context_create());
    if (!context) {
        message = L"Projection parameter test failed.";
        return false;
    }
    // Silences PROJ's own log; its error text goes into the message instead.
    proj_log_level(context.get(), PJ_LOG_NONE);
    // Declared after context so that it is destroyed first; a PJ must not outlive the context it
    // was made in.
    std::unique_ptr<PJ, OperationDeleter> operation;
    if (argv.GetCount() > 0)
        operation.reset(proj_create_argv(context.get(), argv.GetCount(), argv.GetArgv()));
    // A definition that yields no arguments also ends here, without a call to proj_create_argv.
    if (!operation) {
        const int error = proj_context_errno(context.get());
        const char* text = proj_context_errno_string(context.get(), error);
        message = StrFormat(L"Projection parameter test failed.\n\nError %i: %s.\n\n\"%s\"", error,
                            AnsiToWideString(text ? text : "").c_str(), block.m_Parms.c_str());
        return false;
    }
    const PJ_PROJ_INFO info = proj_pj_info(operation.get());
    // PROJ can build projections that only compute forward; those are refused.
    if (!info.has_inverse) {
        message = L"Projection has no inverse form.";
        return false;
    }
    return true;
}

} // namespace shell
