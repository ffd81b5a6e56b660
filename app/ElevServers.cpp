/*
 * Hands out one function-local static factory, which callers must not delete.
 */
#include "app/ElevServers.h"

#include "online/ElevServerFactory.h"

IElevServerFactory* ProgramElevServers()
{
    static ElevServerFactory factory;
    return &factory;
}
