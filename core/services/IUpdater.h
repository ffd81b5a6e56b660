// The program's self-update as the document's "Updates..." command drives it: the remote
// version and history, the download of a new program file beside the running one and the
// swap that keeps the old one as a backup. The online library implements it; the program
// installs its factory in the document's services.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class IUpdater {
public:
    // Result codes of Download and Install; ResultText gives their texts.
    static constexpr int kDone = 0;
    static constexpr int kCancelled = 1;
    static constexpr int kDownloadFailed = 2;
    static constexpr int kChecksumError = 3;
    static constexpr int kWriteFailed = 4;
    static constexpr int kInternalError = 5;
    static constexpr int kMissingUpdate = 6;
    static constexpr int kBackupFailed = 7;
    static constexpr int kReplaceFailed = 8;
    static constexpr int kNotSigned = 9;  // no valid publisher signature
    static constexpr int kNotSecure = 10; // the update address is not HTTPS

    // Bytes received so far, the total or 0 while unknown, the caller's data. False stops
    // the download with kCancelled.
    using ProgressCallback = bool (*)(uint32_t received, uint32_t total, void* data);

    virtual ~IUpdater() = default;

    // Both the program's file name and the base address are known.
    virtual bool IsValid() const = 0;
    // The running program's version: major << 24 | minor << 16 | build.
    virtual uint32_t GetLocalVersion() const = 0;
    // Reads the remote version (same packing, 0 when unknown) and, when asked, the
    // history text; false when the server cannot be reached or the text does not read.
    // A timeout of 0 means the transfer's default.
    virtual bool GetRemoteVersion(unsigned timeoutSeconds, uint32_t* version, std::wstring* history) = 0;
    // The history entries newer than the running version, at most `maxEntries`, newest
    // first; false when there are none.
    virtual bool FormatHistory(std::wstring& out, const std::wstring& history, unsigned maxEntries) = 0;
    virtual int Download(ProgressCallback callback, void* data) = 0;
    virtual int Install() = 0;
    // The text of a result code; empty for an unknown one.
    virtual std::wstring ResultText(int code) const = 0;
};

class IUpdaterFactory {
public:
    virtual ~IUpdaterFactory() = default;
    // An updater for the base address (the setting, or the built-in default when empty)
    // and the proxy settings; null when none can be made.
    virtual std::unique_ptr<IUpdater> CreateUpdater(const std::wstring& baseAddress,
                                                    const std::wstring& proxyHost,
                                                    const std::wstring& proxyUser,
                                                    const std::wstring& proxyPassword) = 0;
};
