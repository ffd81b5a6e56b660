/*
 * Hands out one function-local static factory, which callers must not delete.
 */
#include "app/Updaters.h"

#include "online/UpdateFactory.h"

IUpdaterFactory* ProgramUpdaters()
{
    static UpdateFactory factory;
    return &factory;
}
