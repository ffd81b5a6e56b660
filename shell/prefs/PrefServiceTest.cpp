#include "shell/prefs/PrefServiceTest.h"

#include <utility>

#include <QWidget>

#include "platform/gui/UPDialog.h"
#include "platform/qt/WindowHandle.h"

namespace shell {

bool RunServiceTest(QWidget* parent, const std::wstring& caption, std::function<bool()> test)
{
    CUPDialog dialog(
        parent ? HandleFromWidget(parent->window()) : nullptr,
        [test = std::move(test)](UPDialogState&) { return test(); }, nullptr, caption, true);
    return dialog.DoModal() == UPDialogEnd::Done;
}

} // namespace shell
