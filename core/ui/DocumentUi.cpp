#include "core/ui/DocumentUi.h"

#include <memory>
#include <utility>

#include "core/ui/CDlgCmdList.h"
#include "core/ui/DeviceTransfer.h"
#include "core/ui/ProjectClipboard.h"

void AddDocumentUi(DocumentServices& services)
{
    // Made for each use, so that the clipboard is the one of the layer installed then.
    services.createClipboard = []() -> std::unique_ptr<IProjectClipboard> {
        return std::make_unique<ProjectClipboard>();
    };
    services.createDeviceTransfer = []() -> std::unique_ptr<IDeviceTransfer> {
        return std::make_unique<DeviceTransfer>();
    };
    services.dialogs.cmdList = [](CmdProcessor& processor, int commandId,
                                  CmdListHooks hooks) -> std::unique_ptr<IDlgCmdList> {
        return std::make_unique<CDlgCmdList>(processor, commandId, std::move(hooks));
    };
}
