// The reply reader of the GeoNames search: every place it keeps has a name and lies on the
// earth.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "online/GeoNamesOrg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto result = GeoNamesOrg::ParseReply(std::string(reinterpret_cast<const char*>(data), size));
    for (size_t i = 0; result && i < result->GetCount(); ++i) {
        const GeoNameServer::Location& place = result->GetAt(i);
        if (place.GetName().empty() || !(std::fabs(place.GetLatitude()) <= 90) ||
            !(std::fabs(place.GetLongitude()) <= 180))
            return lvfuzz::Check(1, "GeoNamesOrg::ParseReply");
    }
    return 0;
}
