#include "app/ElevServers.h"

#include "core/DocumentServices.h"
#include "online/CurlGlobal.h"
#include "online/ElevServerFactory.h"

void InstallElevServers(DocumentServices& services)
{
    static const CurlGlobal curl;
    static ElevServerFactory factory;
    services.elevServers = &factory;
}
