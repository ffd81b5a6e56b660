/*
 * Creates an Update with an empty program path, which selects the running program, and returns
 * null when its paths or names could not be determined, so callers must check.
 */
#include "online/UpdateFactory.h"

#include "online/Update.h"

std::unique_ptr<IUpdater> UpdateFactory::CreateUpdater(const std::wstring& baseAddress,
                                                       const std::wstring& proxyHost,
                                                       const std::wstring& proxyUser,
                                                       const std::wstring& proxyPassword)
{
    auto update = std::make_unique<Update>(baseAddress, std::wstring(), proxyHost, proxyUser, proxyPassword);
    if (!update->IsValid())
        return nullptr;
    return update;
}
