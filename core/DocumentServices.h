// The services that higher folders give the document when they make it: the application,
// the main window, the elevation-source factory, and makers of the Top50 elevation model,
// the Preferences sheet, the progress dialog, the clipboard and the device transfers. Any
// of them may be missing: the document then does without.
#pragma once

#include <functional>
#include <memory>

#include "core/services/DocDialogs.h"
#include "core/services/GeoElevServer.h"
#include "core/services/IApplication.h"
#include "core/services/IDeviceTransfer.h"
#include "core/services/IGarminDevice.h"
#include "core/services/IMainFrame.h"
#include "core/services/IPreferencesSheet.h"
#include "core/services/IProjectClipboard.h"
#include "core/services/IPumpProgress.h"
#include "core/services/ITop50ElevationModel.h"
#include "core/services/IUpdater.h"
#include "core/services/MenuDialogs.h"

struct DocumentServices {
    IApplication* app = nullptr;
    IMainFrame* frame = nullptr;
    IElevServerFactory* elevServers = nullptr;
    std::function<std::unique_ptr<ITop50ElevationModel>()> createTop50Model;
    std::function<std::unique_ptr<IPreferencesSheet>()> createPreferencesSheet;
    // A progress dialog over the main window, hidden for the first `showDelayMs`.
    std::function<std::unique_ptr<IPumpProgress>(unsigned showDelayMs)> createProgress;
    // Makes the connections to Garmin receivers.
    IGarminDeviceFactory* devices = nullptr;
    // Runs one transfer to or from a receiver; without it the transfers return false.
    std::function<std::unique_ptr<IDeviceTransfer>()> createDeviceTransfer;
    // The system clipboard as the window layer installed at the time of the call has it;
    // without it the clipboard slots return false.
    std::function<std::unique_ptr<IProjectClipboard>()> createClipboard;
    // Makes the program's self-updater.
    IUpdaterFactory* updaters = nullptr;
    // Opens the windows of the menu commands: Geo Calculator, map tools, map lists.
    IMenuDialogs* menuDialogs = nullptr;
    // The dialogs of the document's tools; a tool whose dialog is missing is greyed.
    DocDialogs dialogs;
};
