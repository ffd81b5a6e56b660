// The "Test" buttons of the service pages: the request runs on a worker inside the modal
// progress dialog, so that a server that does not answer leaves the window responsive
// and the user a Cancel.
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace shell {

// Whether the user pressed Cancel; a request hands it to its server as the cancel hook.
using ServiceTestCancelled = std::function<bool()>;

// Runs `test` on the dialog's worker; its result, or false when the user cancelled (a
// request still running then ends on its own and its result is dropped). `test` runs on
// another thread: it must own or share everything it touches.
bool RunServiceTest(QWidget* parent, const std::wstring& caption,
                    std::function<bool(const ServiceTestCancelled& cancelled)> test);

} // namespace shell
