/*
 * Runs the whole update dialogue in one blocking call: ask the server for its version, put the
 * question, download, install, report. Run owns the updater and the progress dialog and lends the
 * dialog to OnDownloadProgress, which shows the state and answers whether to go on. Each step
 * starts only if the one before succeeded, and nothing is downloaded without a Yes.
 */
#include "core/DocUpdateCheck.h"

#include <cstdint>
#include <memory>
#include <string>

#include "core/CAppDoc.h"
#include "core/DocumentServices.h"
#include "core/WaitCursor.h"
#include "model/settings/Settings.h"
#include "model/text/Format.h"
#include "model/text/TitleTexts.h"
#include "model/text/VersionInfo.h"
#include "resources/CommandIds.h"

namespace {

// The server's history may be long: at most this many entries go into the question.
constexpr unsigned kMaxHistoryEntries = 25;
constexpr unsigned kVersionTimeoutSeconds = 10;
constexpr unsigned kProgressShowDelayMs = 1000;

// Without a frame nobody can answer: No to the question.
BoxAnswer NoFrameAnswer(BoxButtons buttons)
{
    // Run goes on only for Yes, so Cancel ends it before the download. The Ok for plain messages
    // is ignored by their callers.
    return buttons == BoxButtons::YesNoCancel ? BoxAnswer::Cancel : BoxAnswer::Ok;
}

// Handed to the updater as an untyped pointer. It owns neither pointer and lives on Run's stack,
// so it may be used only until Download returns.
struct DownloadProgress {
    IPumpProgress* dialog;
    IMainFrame* frame;
    std::wstring title;
};

bool OnDownloadProgress(uint32_t done, uint32_t total, void* data)
{
    auto* progress = static_cast<DownloadProgress*>(data);
    IPumpProgress* dialog = progress->dialog;
    // Without a dialog there is nothing to show and no way to cancel, so the download simply
    // continues.
    if (!dialog)
        return true;
    if (total != 0) {
        // The conversion comes before the multiplication, as done * 100 in 32 bits would overflow
        // beyond about 42.9 million bytes. For 2500000 of 10000000 the text reads 2.5 / 10.0 MByte
        // (25%). A total of 0 must not get here, as it is the divisor.
        const double percent = static_cast<double>(done) * 100 / total;
        dialog->SetText(StrFormat(L"%.1lf / %.1lf MByte (%.0lf%%) completed.", done / 1000000.0,
                                  total / 1000000.0, percent),
                        static_cast<int>(percent));
    } else {
        dialog->SetMessage(L"Preparing download ...");
    }
    // Pump returns true once Cancel was pressed. With no frame to ask for confirmation, the
    // download then stops at once.
    if (!dialog->Pump())
        return true;
    // Cancel pressed: OK stops the download, Cancel goes on with it.
    if (progress->frame &&
        progress->frame->MessageBox(L"Press OK to cancel operation.", progress->title, BoxIcon::Warning,
                                    BoxButtons::OkCancel) == BoxAnswer::Cancel)
        return true;
    return false;
}

} // namespace

DocUpdateCheck::DocUpdateCheck(const CAppDoc& doc, const DocumentServices& services)
    : m_doc(doc), m_services(services)
{
}

void DocUpdateCheck::Run()
{
    IMainFrame* frame = m_doc.GetFrame();
    const Settings& settings = m_doc.GetSettings();
    const WaitCursor wait(frame);

    const std::wstring title = JoinTitle(GetAppName(), m_doc.GetCommandName(kCmdUpdates));
    const auto box = [&](const std::wstring& text, BoxIcon icon, BoxButtons buttons = BoxButtons::Ok) {
        return frame ? frame->MessageBox(text, title, icon, buttons) : NoFrameAnswer(buttons);
    };
    // An address in the settings takes precedence over the built-in one. Both are members that
    // outlive this call, so the reference stays valid.
    const std::wstring& base =
        settings.m_UpdateBaseUrl.empty() ? settings.m_UpdateBuiltinBase : settings.m_UpdateBaseUrl;
    std::unique_ptr<IUpdater> updater;
    if (m_services.updaters)
        updater = m_services.updaters->CreateUpdater(base, settings.m_ProxyHost, settings.m_ProxyUser,
                                                     settings.m_ProxyPass);
    uint32_t remote = 0;
    std::wstring history;
    // A missing updater is reported with the same message as a failed connection.
    if (!updater || !updater->GetRemoteVersion(kVersionTimeoutSeconds, &remote, &history)) {
        box(L"Failed to connect to update server.\nPlease verify your Internet connection and proxy "
            L"settings.",
            BoxIcon::Information);
        return;
    }
    const uint32_t local = updater->GetLocalVersion();
    // An equal version is no update: local 5 and remote 5 end here, remote 6 goes on.
    if (remote == 0 || remote <= local) {
        box(L"No update available", BoxIcon::Information);
        return;
    }
    std::wstring question = StrFormat(
        L"A new version is available, would you like to update now?\nCurrent version:\t%s\nNew version:\t%s",
        FormatVersion(local).c_str(), FormatVersion(remote).c_str());
    std::wstring news;
    if (updater->FormatHistory(news, history, kMaxHistoryEntries))
        question += StrFormat(L"\n\nWhat's new:\n%s", news.c_str());
    if (box(question, BoxIcon::Information, BoxButtons::YesNoCancel) != BoxAnswer::Yes)
        return;

    std::unique_ptr<IPumpProgress> dialog;
    if (m_services.createProgress)
        dialog = m_services.createProgress(kProgressShowDelayMs);
    // This must precede filling the DownloadProgress below, which copies the raw pointer: a dialog
    // that did not start is then passed as null instead of dangling.
    if (dialog && !dialog->Start(title, L"Appearance\\DlgProgress", 0))
        dialog.reset();
    DownloadProgress progress{dialog.get(), frame, title};
    int result = updater->Download(&OnDownloadProgress, &progress);
    // Install runs only after a complete download, and its result replaces the first one, so the
    // messages below cover both steps.
    if (result == IUpdater::kDone)
        result = updater->Install();
    // Stopped before the result is shown, so that the closing message does not compete with the
    // progress dialog.
    if (dialog)
        dialog->Stop();

    if (result == IUpdater::kDone)
        box(L"The update succeeded, please restart the application.", BoxIcon::Information);
    else if (result != IUpdater::kCancelled)
        box(updater->ResultText(result), BoxIcon::Warning);
}
