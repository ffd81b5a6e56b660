// Runs one of the document's dialogs through its maker.
#pragma once

#include <memory>
#include <utility>

#include "core/services/DocDialogs.h"

namespace core::detail {

// Makes the dialog and runs it; false when it is not installed or ends with Cancel.
template <class Face, class... Args> bool RunModal(const DocDialogs::Maker<Face>& maker, Args&&... args)
{
    if (!maker)
        return false;
    std::unique_ptr<Face> dialog = maker();
    return dialog && dialog->DoModal(std::forward<Args>(args)...);
}

} // namespace core::detail
