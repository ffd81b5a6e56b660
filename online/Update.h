// The program's self-update: the remote version and history beside a base address, the
// download of a new program file beside the running one and the swap that keeps the old
// one as "%s.bak".
//
// The version and the history may come over HTTP. Everything else needs an HTTPS base
// address, redirects included: the .md5 digest, the detached Ed25519 signature ".sig" of
// the program file (64 bytes) and the file itself, which must match both before it becomes
// "%s.update". Install swaps in only a file whose signature this object verified, and
// checks it again first.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/services/IUpdater.h"
#include "resources/UpdatePublicKey.h"

class Update : public IUpdater {
public:
    // Where the update server lies when the setting is empty (the settings' built-in base).
    static constexpr const wchar_t* kDefaultBaseUrl = L"https://lomvarendo.invalid/download/";
    // The largest program file taken.
    static constexpr uint64_t kMaxProgramBytes = uint64_t{256} << 20;
    static constexpr unsigned kProgressIntervalMs = 100;
    // The longest a whole download may take: a server that trickles a byte at a time
    // passes the stall limit and must not hold the program for ever.
    static constexpr unsigned kDownloadTimeoutSecs = 900;
    static constexpr size_t kSignatureBytes = 64;

    // `baseAddress` empty: the built-in default; a missing trailing '/' is added.
    // `programPath` empty: the running program.
    Update(const std::wstring& baseAddress, const std::wstring& programPath, const std::wstring& proxyHost,
           const std::wstring& proxyUser, const std::wstring& proxyPassword);

    bool IsValid() const override;
    uint32_t GetLocalVersion() const override { return m_localVersion; }
    bool GetRemoteVersion(unsigned timeoutSeconds, uint32_t* version, std::wstring* history) override;
    // Lines, not entries, are counted against `maxEntries`: the remote entries the built-in
    // history lacks, newest first.
    bool FormatHistory(std::wstring& out, const std::wstring& history, unsigned maxEntries) override;
    // The callback hears of every step, at least every kProgressIntervalMs while one runs,
    // so that a cancel is heard while the digest and the signature come too. A download
    // that takes longer than its time-out fails with kDownloadFailed.
    int Download(ProgressCallback callback, void* data) override;
    int Install() override;
    std::wstring ResultText(int code) const override { return UpdateResultText(code); }

    static std::wstring UpdateResultText(int code);
    // Whether `signature` (kSignatureBytes) is the Ed25519 signature of `bytes` under `key`.
    static bool VerifySignature(std::string_view signature, std::string_view bytes,
                                const UpdatePublicKey& key);
    // "%u.%u.%u.%u" packed from its first, second and fourth number; false when it does
    // not read.
    static bool ParseRemoteVersion(std::string_view text, uint32_t& version);

    const std::string& GetProgramPath() const { return m_programPath; }
    const std::string& GetUpdatePath() const { return m_updatePath; }
    const std::string& GetBackupPath() const { return m_backupPath; }
    const std::string& GetProgramUrl() const { return m_programUrl; }

    // Test hooks: a CA bundle in place of the system's, the publisher key in place of the
    // built-in one, a shorter stall limit, a shorter download time-out, a smaller file
    // limit, another built-in history.
    void SetCaFile(std::string path) { m_caFile = std::move(path); }
    void SetPublicKey(const UpdatePublicKey& key) { m_publicKey = key; }
    void SetStallSeconds(long seconds) { m_stallSecs = seconds; }
    void SetDownloadTimeout(unsigned seconds) { m_downloadTimeoutSecs = seconds; }
    void SetMaxProgramBytes(uint64_t bytes) { m_maxProgramBytes = bytes; }
    void SetBuiltInHistory(std::wstring text) { m_builtInHistory = std::move(text); }

private:
    struct Transfers;
    int DownloadSteps(Transfers& transfers);
    bool IsSecure() const;

    std::string m_programPath, m_updatePath, m_backupPath;
    std::wstring m_fileName; // of the program on the server
    uint32_t m_localVersion = 0;
    std::wstring m_baseAddress;
    std::string m_versionUrl, m_historyUrl, m_md5Url, m_signatureUrl, m_programUrl;
    std::string m_proxyHost, m_proxyCredentials;

    std::string m_caFile;
    std::optional<UpdatePublicKey> m_publicKey;
    long m_stallSecs;
    unsigned m_downloadTimeoutSecs = kDownloadTimeoutSecs;
    uint64_t m_maxProgramBytes = kMaxProgramBytes;
    std::optional<std::wstring> m_builtInHistory;

    // The signature of the "%s.update" this object downloaded and verified; empty when none.
    std::string m_signature;
};
