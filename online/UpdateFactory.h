// The maker of the program's self-updater that the document is given: an Update of the
// running program.
#pragma once

#include "core/services/IUpdater.h"

class UpdateFactory : public IUpdaterFactory {
public:
    std::unique_ptr<IUpdater> CreateUpdater(const std::wstring& baseAddress, const std::wstring& proxyHost,
                                            const std::wstring& proxyUser,
                                            const std::wstring& proxyPassword) override;
};
