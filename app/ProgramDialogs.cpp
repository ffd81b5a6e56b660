#include "app/ProgramDialogs.h"

#include <QPointer>
#include <QWidget>

#include "core/ui/CDlgInput.h"

DocDialogs ProgramDocDialogs(QWidget* mainWindow)
{
    DocDialogs dialogs;
    QPointer<QWidget> owner(mainWindow);
    dialogs.input = [owner]() -> std::unique_ptr<IDlgInput> {
        return std::make_unique<CDlgInput>(owner.data());
    };
    return dialogs;
}
