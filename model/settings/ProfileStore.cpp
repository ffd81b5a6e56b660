/*
 * Holds the one store that the profile operations share, guarded by a mutex. Callers get a shared
 * pointer, so a store they are still using outlives its replacement.
 */
#include "model/settings/ProfileStore.h"

#include <mutex>

#include "model/settings/RegistryStore.h"

namespace {

// The application object's profile state: fixed once at start-up, read from any thread.
struct Active {
    std::mutex mutex;
    std::shared_ptr<ProfileStore> store = std::make_shared<RegistryStore>();
};

Active& TheActive()
{
    static Active active;
    return active;
}

} // namespace

std::shared_ptr<ProfileStore> ActiveProfileStore()
{
    Active& active = TheActive();
    std::lock_guard lock(active.mutex);
    return active.store;
}

std::shared_ptr<ProfileStore> SetActiveProfileStore(std::shared_ptr<ProfileStore> store)
{
    if (!store)
        store = std::make_shared<RegistryStore>();
    Active& active = TheActive();
    std::lock_guard lock(active.mutex);
    // After the swap the parameter holds the previous store, which is handed back.
    active.store.swap(store);
    return store;
}
