/*
 * Hands out one function-local static factory, which callers must not delete.
 */
#include "app/GarminDevices.h"

#include "device/GarminDeviceFactory.h"

IGarminDeviceFactory* ProgramGarminDevices()
{
    static GarminDeviceFactory factory;
    return &factory;
}
