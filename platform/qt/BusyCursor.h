// The wait cursor over the application for the life of the object, around a dialog's long
// call: an early return or an exception cannot leave the cursor busy. Nests.
#pragma once

#include <utility>

class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    // The call's result, made under the wait cursor; the cursor is back before the caller
    // shows it.
    template <class Call> static auto Run(Call&& call)
    {
        const BusyCursor busy;
        return std::forward<Call>(call)();
    }
};
