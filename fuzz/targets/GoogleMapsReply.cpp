// The reply reader of the Google geocoder: a result comes exactly with the status "OK",
// and every place it keeps has a name and lies on the earth.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "online/GoogleMapsGeocoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GoogleMapsGeocoding::Status status;
    const auto result =
        GoogleMapsGeocoding::ParseReply(std::string(reinterpret_cast<const char*>(data), size), status);
    if ((result != nullptr) != (status == GoogleMapsGeocoding::Status::Ok))
        return lvfuzz::Check(1, "GoogleMapsGeocoding::ParseReply status");
    for (size_t i = 0; result && i < result->GetCount(); ++i) {
        const GeoNameServer::Location& place = result->GetAt(i);
        if (place.GetName().empty() || !(std::fabs(place.GetLatitude()) <= 90) ||
            !(std::fabs(place.GetLongitude()) <= 180))
            return lvfuzz::Check(1, "GoogleMapsGeocoding::ParseReply");
    }
    return 0;
}
