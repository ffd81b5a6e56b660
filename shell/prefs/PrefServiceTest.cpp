/*
 * Runs a caller's test inside a modal progress dialog and returns true only when the dialog ends
 * as done.
 */
#include "shell/prefs/PrefServiceTest.h"

#include <utility>

#include <QWidget>

#include "platform/gui/UPDialog.h"
#include "platform/qt/WindowHandle.h"

namespace shell {

bool RunServiceTest(QWidget* parent, const std::wstring& caption,
                    std::function<bool(const ServiceTestCancelled& cancelled)> test)
{
    CUPDialog dialog(
        parent ? HandleFromWidget(parent->window()) : nullptr,
        [test = std::move(test)](UPDialogState& state) {
            // Refers to the dialog's state, so the test must not keep this hook after it returns.
            const ServiceTestCancelled cancelled = [&state] { return state.IsCancelled(); };
            return test(cancelled);
        },
        nullptr, caption, true);
    return dialog.DoModal() == UPDialogEnd::Done;
}

} // namespace shell
