/*
 * Fetches the remote version and history, downloads a new program file and swaps it for the
 * installed one. The constructor derives the paths and addresses, and the later calls only read
 * them. Download runs three requests on one curl handle, for digest, signature and program file,
 * and leaves the checked file on disk and its signature in m_signature. Install accepts nothing
 * without that signature, so it must follow a successful Download on the same object. The result
 * codes of both are also the indexes of the texts that UpdateResultText returns.
 */
#include "online/Update.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <memory>
#include <system_error>

#include <curl/curl.h>
#include <sodium.h>

#include "model/text/FilePaths.h"
#include "model/text/NumberScan.h"
#include "model/text/TextEncoding.h"
#include "model/text/VersionInfo.h"
#include "online/GeoServerBase.h"
#include "online/Md5.h"
#include "online/detail/VersionHistory.h"
#include "platform/AtomicFile.h"
#include "platform/FileBytes.h"
#include "platform/FileDescriptor.h"
#include "platform/FileSystem.h"
#include "platform/NativePath.h"
#include "platform/RegularFile.h"

namespace {

// Indexed by result code, so the order must follow the codes of IUpdater. The static_assert below
// compares only the count, 11 texts for a kNotSecure of 10; two swapped texts would still compile.
const wchar_t* const kResultTexts[] = {
    L"Process finished successfully.",
    L"Process canceled by user request.",
    L"Process failed to download the update.",
    L"Process failed due to a checksum error.",
    L"Process failed due to write to file.",
    L"Process failed due to an internal error.",
    L"Process failed due to missing update file.",
    L"Process failed to backup the current version.",
    L"Process failed to update the current version.",
    L"Process failed because the update is not signed by the publisher.",
    L"Process failed because the update address is not secure (HTTPS).",
};
static_assert(std::size(kResultTexts) == IUpdater::kNotSecure + 1);

// The .md5 and .sig files are a line at most; the version and history texts are small.
constexpr size_t kDigestLimit = 1024;
constexpr size_t kTextLimit = size_t{1} << 20;
// The download's steps: the digest, the signature, the program file.
constexpr int kProgramStep = 2;
// How long the download loop waits for the network before it looks at the clock again.
constexpr int kPollMs = 20;

// Fits curl's signed 64-bit counts into the callback's 32 bits: -1, curl's mark for an unknown
// length, becomes 0, and 5 GiB becomes 4294967295 instead of wrapping to 1 GiB.
uint32_t Clamp32(curl_off_t value)
{
    return value <= 0 ? 0 : static_cast<uint32_t>(std::min<curl_off_t>(value, UINT32_MAX));
}

// The program file as it arrives: written to the temporary file and fed to the digest,
// up to the limit.
struct ProgramSink {
    FileDescriptor* fd = nullptr;
    Md5 digest;
    uint64_t received = 0;
    uint64_t limit = 0;
    bool tooLarge = false;
    bool writeFailed = false;

    // Called by curl for each piece that arrives. A return value other than the piece's size makes
    // curl end the transfer with a write error, which is how the zeros below stop the download.
    static size_t Write(char* data, size_t size, size_t count, void* target)
    {
        auto* sink = static_cast<ProgramSink*>(target);
        const size_t bytes = size * count;
        // received never passes limit, so the subtraction cannot wrap. With a limit of 100 and 90
        // bytes received, a piece of 10 is taken and one of 11 refused.
        if (bytes > sink->limit - sink->received) {
            sink->tooLarge = true;
            return 0;
        }
        if (!sink->fd->WriteAll(data, bytes)) {
            sink->writeFailed = true;
            return 0;
        }
        // Reached only after the write succeeded, so digest, count and file describe the same
        // bytes.
        sink->digest.Update(data, bytes);
        sink->received += bytes;
        return bytes;
    }
};

// Folds ASCII letters only, whatever the locale. The sizes are compared first because std::equal
// with three iterators would read past the end of a shorter b.
bool EqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

// Returns a part of the caller's text without copying it, so the result is good only as long as
// that text is. Blanks alone give an empty view.
std::string_view TrimBlanks(std::string_view text)
{
    auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
    };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

// The handles of one download and what its steps report.
struct Update::Transfers {
    CurlMultiHandle multi;
    CurlHandle easy;
    ProgressCallback callback = nullptr;
    void* data = nullptr;
    // -1 matches no step, so the first step is reported without waiting for the interval.
    int lastStep = -1;
    uint64_t lastReportMs = 0;
    uint64_t deadlineMs = 0; // of the whole download
};

Update::Update(const std::wstring& baseAddress, const std::wstring& programPath,
               const std::wstring& proxyHost, const std::wstring& proxyUser,
               const std::wstring& proxyPassword)
    : m_stallSecs(GeoServerBase::kStallSecs)
{
    // When no program path can be found the three paths stay empty, which IsValid reports later;
    // the constructor itself does not fail.
    const std::wstring program = programPath.empty() ? GetModulePath() : programPath;
    if (!program.empty()) {
        m_programPath = NativePath(program).string();
        m_updatePath = m_programPath + ".update";
        m_backupPath = m_programPath + ".bak";
    }
    std::wstring description;
    ReadVersionInfo(description, &m_localVersion, nullptr, nullptr, &m_fileName);
    if (m_fileName.empty())
        m_fileName = ExtractFileTitle(program);

    m_baseAddress = baseAddress.empty() ? std::wstring(kDefaultBaseUrl) : baseAddress;
    // The default has replaced an empty address by now, so back() has a character to look at.
    if (m_baseAddress.back() != L'/')
        m_baseAddress += L'/';
    const std::string base = WideToAnsiString(m_baseAddress);
    const std::string name = UrlEncode(m_fileName);
    // A base of "x/dl" and the name "app" give "x/dl/app.version" and, for the program file
    // itself, "x/dl/app".
    m_versionUrl = base + name + ".version";
    m_historyUrl = base + name + ".history";
    m_md5Url = base + name + ".md5";
    m_signatureUrl = base + name + ".sig";
    m_programUrl = base + name;

    m_proxyHost = WideToAnsiString(proxyHost);
    // Credentials are kept only with both a proxy host and a user; a password without a user is
    // dropped, and a user without a password gets no colon.
    if (!m_proxyHost.empty() && !proxyUser.empty()) {
        m_proxyCredentials = WideToAnsiString(proxyUser);
        if (!proxyPassword.empty())
            m_proxyCredentials += ':' + WideToAnsiString(proxyPassword);
    }
    // Without a built-in key m_publicKey stays unset, and unless SetPublicKey fills it,
    // DownloadSteps ends with kNotSigned before it asks for the program file.
    UpdatePublicKey key;
    if (FindUpdatePublicKey(key))
        m_publicKey = key;
}

bool Update::IsValid() const
{
    return !m_fileName.empty() && !m_baseAddress.empty() && !m_programPath.empty();
}

// Every address starts with the same base, so the version's stands for them all. Redirects are not
// seen here; SetUpdateOptions restricts those.
bool Update::IsSecure() const
{
    return EqualNoCase(std::string_view(m_versionUrl).substr(0, 8), "https://");
}

std::wstring Update::UpdateResultText(int code)
{
    if (code < 0 || code >= static_cast<int>(std::size(kResultTexts)))
        return {};
    return kResultTexts[code];
}

// The size is checked first because libsodium is given no signature length and reads 64 bytes
// regardless. sodium_init returns 1 when it has already run, so calling it each time does no harm;
// only a negative result is a failure.
bool Update::VerifySignature(std::string_view signature, std::string_view bytes, const UpdatePublicKey& key)
{
    return signature.size() == kSignatureBytes && sodium_init() >= 0 &&
           crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                       reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                       key.data()) == 0;
}

// Needs all four numbers with single dots between them, but does not look at what follows the
// fourth, such as a line break. On failure version keeps its value.
bool Update::ParseRemoteVersion(std::string_view text, uint32_t& version)
{
    const std::wstring wide = AnsiToWideString(text);
    int64_t numbers[4] = {};
    size_t pos = 0;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (pos >= wide.size() || wide[pos] != L'.')
                return false;
            ++pos;
        }
        if (!ScanInteger(wide, pos, 10, numbers[i]))
            return false;
    }
    version = (WrapToUnsigned(numbers[0]) & 0xFF) << 24 | (WrapToUnsigned(numbers[1]) & 0xFF) << 16 |
              (WrapToUnsigned(numbers[3]) & 0xFFFF);
    return true;
}

namespace {

// The options of every request of the updater; `secure` allows HTTPS alone, redirects too.
CURLcode SetUpdateOptions(CURL* handle, bool secure, const std::string& caFile, long stallSecs,
                          const std::string& proxyHost, const std::string& proxyCredentials)
{
    // The common options come first so that those set below override them. The helper keeps the
    // first error and skips every later option, so one check at the end covers them all.
    CURLcode code = SetCommonCurlOptions(handle);
    auto set = [&](CURLoption option, auto value) {
        if (code == CURLE_OK)
            code = curl_easy_setopt(handle, option, value);
    };
    if (secure) {
        set(CURLOPT_PROTOCOLS_STR, "https");
        set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
    }
    if (!caFile.empty())
        set(CURLOPT_CAINFO, caFile.c_str());
    set(CURLOPT_LOW_SPEED_TIME, stallSecs);
    // An empty proxy keeps http_proxy and its kin out of the request.
    set(CURLOPT_PROXY, proxyHost.c_str());
    if (!proxyHost.empty() && !proxyCredentials.empty())
        set(CURLOPT_PROXYUSERPWD, proxyCredentials.c_str());
    return code;
}

// Points the handle at a new address and reply while its other options stay, which lets one handle
// serve several requests. curl copies the address but keeps the pointer to the reply, so the reply
// must outlive the transfer.
CURLcode SetTextTarget(CURL* handle, const std::string& url, HttpReply& reply)
{
    CURLcode code = curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    if (code == CURLE_OK)
        code = curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &HttpReply::Write);
    if (code == CURLE_OK)
        code = curl_easy_setopt(handle, CURLOPT_WRITEDATA, static_cast<void*>(&reply));
    // Lets curl refuse a reply whose announced length is over the limit before its body arrives.
    if (code == CURLE_OK)
        code = curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(reply.GetLimit()));
    return code;
}

} // namespace

bool Update::GetRemoteVersion(unsigned timeoutSeconds, uint32_t* version, std::wstring* history)
{
    // Cleared first, so a caller that ignores the result finds 0 rather than an old version.
    if (version)
        *version = 0;
    if (!IsValid())
        return false;
    CurlHandle handle(curl_easy_init());
    if (!handle)
        return false;
    HttpReply reply(kTextLimit);
    CURLcode code =
        SetUpdateOptions(handle.get(), false, m_caFile, m_stallSecs, m_proxyHost, m_proxyCredentials);
    // curl applies this limit to each request by itself: with 10 seconds, version and history
    // together may take up to 20. A value of 0 leaves the handle's setting alone.
    if (code == CURLE_OK && timeoutSeconds != 0)
        code = curl_easy_setopt(handle.get(), CURLOPT_TIMEOUT, static_cast<long>(timeoutSeconds));
    if (code == CURLE_OK)
        code = SetTextTarget(handle.get(), m_versionUrl, reply);
    if (code != CURLE_OK || curl_easy_perform(handle.get()) != CURLE_OK)
        return false;
    uint32_t packed = 0;
    const bool parsed = ParseRemoteVersion(reply.GetBytes(), packed);
    if (parsed && version)
        *version = packed;
    // The history is fetched even when the version did not parse, and its failure only leaves the
    // text empty; the return value speaks for the version alone.
    if (history) {
        history->clear();
        reply.Clear();
        if (SetTextTarget(handle.get(), m_historyUrl, reply) == CURLE_OK &&
            curl_easy_perform(handle.get()) == CURLE_OK)
            *history = AnsiToWideString(reply.GetBytes());
    }
    return parsed;
}

bool Update::FormatHistory(std::wstring& out, const std::wstring& history, unsigned maxEntries)
{
    // The optional is tested, not its content, so a replacement text that is empty still stands in
    // for the built-in history.
    const std::wstring builtIn = m_builtInHistory ? *m_builtInHistory : LoadVersionHistoryText();
    return online::detail::FormatVersionNews(out, history, builtIn, maxEntries);
}

int Update::Download(ProgressCallback callback, void* data)
{
    if (!IsValid())
        return kInternalError;
    // Nothing but the news comes over a plain connection.
    if (!IsSecure())
        return kNotSecure;
    // An earlier download's signature must not remain while its file is being replaced, or Install
    // would hold a signature for another file.
    m_signature.clear();
    Transfers transfers;
    transfers.callback = callback;
    transfers.data = data;
    // One deadline for all three steps together: 900 seconds add 900000 ms to the current tick.
    // Widening before the multiplication keeps large time-outs from overflowing 32 bits.
    transfers.deadlineMs = GeoServerBase::TickMs() + uint64_t{m_downloadTimeoutSecs} * 1000;
    const int code = DownloadSteps(transfers);
    // The easy handle is closed before the multi handle it was used with, the order libcurl asks
    // for.
    transfers.easy.reset();
    transfers.multi.reset();
    // Any failure or cancel also removes an update file left by an earlier download, so file and
    // signature disappear together.
    if (code != kDone) {
        m_signature.clear();
        RemoveFile(m_updatePath);
    }
    return code;
}

// Each step returns at the first failure with its own code; cleaning up is left to Download.
int Update::DownloadSteps(Transfers& transfers)
{
    transfers.multi.reset(curl_multi_init());
    transfers.easy.reset(curl_easy_init());
    CURL* easy = transfers.easy.get();
    if (!transfers.multi || !easy ||
        SetUpdateOptions(easy, true, m_caFile, m_stallSecs, m_proxyHost, m_proxyCredentials) != CURLE_OK)
        return kInternalError;

    enum class End { Done, Failed, Cancelled, Internal };
    // Runs the transfer set up on the easy handle to its end or the download's deadline,
    // without blocking for longer than a poll; the caller's callback hears of every step.
    auto run = [&](int step, CURLcode& result) {
        // Stays CURLE_OK unless curl reports the transfer's end, so after a time-out or cancel it
        // cannot be mistaken for an HTTP error.
        result = CURLE_OK;
        if (curl_multi_add_handle(transfers.multi.get(), easy) != CURLM_OK)
            return End::Internal;
        // The default for each break below that sets nothing else: a curl error, a passed deadline
        // or a transfer that stopped without a message.
        End end = End::Failed;
        for (;;) {
            int running = 0;
            if (curl_multi_perform(transfers.multi.get(), &running) != CURLM_OK)
                break;
            bool finished = false;
            int left = 0;
            // The message belongs to curl and does not outlive the handle's removal below, so the
            // result is copied out of it.
            while (CURLMsg* message = curl_multi_info_read(transfers.multi.get(), &left)) {
                if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
                    finished = true;
                    result = message->data.result;
                }
            }
            if (finished) {
                // Looked at before the deadline, so a transfer that has just finished counts even
                // if time ran out meanwhile.
                end = result == CURLE_OK ? End::Done : End::Failed;
                break;
            }
            if (running == 0)
                break;
            const uint64_t now = GeoServerBase::TickMs();
            if (now >= transfers.deadlineMs)
                break;
            // A new step is reported on its first pass, later ones only after more than 100 ms:
            // after a report at 1000 the next is due from 1101.
            if (transfers.callback &&
                (step != transfers.lastStep || now - transfers.lastReportMs > kProgressIntervalMs)) {
                transfers.lastStep = step;
                transfers.lastReportMs = now;
                // The counts are the program file's; the small files before it count 0.
                curl_off_t received = 0;
                curl_off_t total = 0;
                if (step == kProgramStep) {
                    curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &received);
                    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
                }
                if (!transfers.callback(Clamp32(received), Clamp32(total), transfers.data)) {
                    end = End::Cancelled;
                    break;
                }
            }
            // Returns as soon as there is network activity and after 20 ms at the latest, so
            // deadline and cancel are checked even when the server is silent.
            if (curl_multi_poll(transfers.multi.get(), nullptr, 0, kPollMs, nullptr) != CURLM_OK)
                break;
        }
        // Every way out of the loop passes here. The next step adds the same easy handle again,
        // which curl refuses while it is still attached.
        curl_multi_remove_handle(transfers.multi.get(), easy);
        return end;
    };
    auto failure = [](End end) {
        return end == End::Cancelled ? kCancelled : end == End::Internal ? kInternalError : kDownloadFailed;
    };

    // The digest.
    HttpReply expected(kDigestLimit);
    CURLcode result = CURLE_OK;
    if (SetTextTarget(easy, m_md5Url, expected) != CURLE_OK)
        return kInternalError;
    if (End end = run(0, result); end != End::Done)
        return failure(end);

    // The signature: a missing one means the update is not the publisher's.
    HttpReply signature(kDigestLimit);
    if (SetTextTarget(easy, m_signatureUrl, signature) != CURLE_OK)
        return kInternalError;
    if (End end = run(1, result); end != End::Done) {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        // Only an answer that the file does not exist means unsigned; a lost connection or a
        // server error such as 503 remains a download failure.
        if (end == End::Failed && result == CURLE_HTTP_RETURNED_ERROR && (status == 404 || status == 410))
            return kNotSigned;
        return failure(end);
    }
    // Checked before the program file is requested, so a hopeless update costs no large transfer.
    // The signature is raw bytes: 64 plus a line break makes 65 and is refused.
    if (signature.GetBytes().size() != kSignatureBytes || !m_publicKey)
        return kNotSigned;

    // The program file, into a name of its own beside the program that becomes the update's
    // only once the file is checked and on disk; anything short of that removes it.
    int code = kWriteFailed; // unless the step that failed tells otherwise
    const bool stored = WriteFileAtomically(m_updatePath, [&](const std::filesystem::path& temporary) {
        FileDescriptor fd = OpenForWriting(temporary, WriteOpen::Truncate);
        if (!fd.IsOpen())
            return false;
        ProgramSink sink;
        sink.fd = &fd;
        sink.limit = m_maxProgramBytes;
        // The handle still carries the signature's address, target and size limit, so all four
        // options have to be replaced.
        if (curl_easy_setopt(easy, CURLOPT_URL, m_programUrl.c_str()) != CURLE_OK ||
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &ProgramSink::Write) != CURLE_OK ||
            curl_easy_setopt(easy, CURLOPT_WRITEDATA, static_cast<void*>(&sink)) != CURLE_OK ||
            curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_maxProgramBytes)) !=
                CURLE_OK) {
            code = kInternalError;
            return false;
        }
        if (End end = run(kProgramStep, result); end != End::Done) {
            // curl reports a failed disk write as a failed transfer; the sink's flag tells the two
            // apart. A file over the limit counts as a failed download.
            code = sink.writeFailed ? kWriteFailed : failure(end);
            return false;
        }
        // Closed before the file is read back, since an error in writing may show only at the
        // close; code is still kWriteFailed then.
        if (!fd.Close())
            return false;

        // The .md5 text may have blanks around the digest but nothing else; a file name after it
        // would make the sizes differ and fail the check.
        if (!EqualNoCase(sink.digest.GetHexDigest(), TrimBlanks(expected.GetBytes()))) {
            code = kChecksumError;
            return false;
        }
        // What is checked is what lies on disk, read back whole.
        FileBytes bytes;
        // received is at most the limit, so with room for one byte more a file that has grown
        // shows up as a different size.
        if (!bytes.Read(temporary, m_maxProgramBytes + 1) || bytes.GetSize() != sink.received)
            return false;
        if (!VerifySignature(signature.GetBytes(), bytes.GetBytes(), *m_publicKey)) {
            code = kNotSigned;
            return false;
        }
        return true;
    });
    if (!stored)
        return code;
    // Set only once the file has its final name, so a signature held here means the update was put
    // in place.
    m_signature = signature.GetBytes();
    return kDone;
}

int Update::Install()
{
    if (!IsValid())
        return kInternalError;
    FileStatus update;
    if (!GetFileStatus(m_updatePath, update) || update.type != FileStatus::Type::Regular)
        return kMissingUpdate;
    // Only the file this object verified, and only as it still is.
    FileBytes bytes;
    // The key is tested before it is dereferenced. Asking for one byte more than the limit lets a
    // file that is too large be noticed rather than pass as cut to size.
    if (m_signature.empty() || !m_publicKey || !bytes.Read(m_updatePath, m_maxProgramBytes + 1) ||
        bytes.GetSize() > m_maxProgramBytes ||
        !VerifySignature(m_signature, bytes.GetBytes(), *m_publicKey)) {
        // After this a new Download is needed; calling Install again does not bring the file back.
        RemoveFile(m_updatePath);
        m_signature.clear();
        return kNotSigned;
    }
    // The new program runs with the old one's permissions.
    std::error_code ec;
    FileStatus program;
    if (GetFileStatus(m_programPath, program))
        std::filesystem::permissions(m_updatePath, static_cast<std::filesystem::perms>(program.permissions),
                                     ec);

    // Frees the backup name for the rename. Then "app" becomes "app.bak" and "app.update" becomes
    // "app"; a running program can usually be renamed where it could not be overwritten.
    RemoveFile(m_backupPath);
    if (std::filesystem::rename(m_programPath, m_backupPath, ec); !ec) {
        if (std::filesystem::rename(m_updatePath, m_programPath, ec); !ec) {
            m_signature.clear();
            return kDone;
        }
        // The program's name is vacant at this point, so the old file is moved back. The signature
        // is kept, and Install can be tried again.
        std::filesystem::rename(m_backupPath, m_programPath, ec);
        return kReplaceFailed;
    }
    // No rename: copies, each whole or not at all, never a write into the running program.
    FileBytes old;
    if (!old.Read(m_programPath) || !WriteFileAtomically(m_backupPath, old.GetBytes()))
        return kBackupFailed;
    // Writes the bytes whose signature was checked above, not a second reading of the file.
    if (!WriteFileAtomically(m_programPath, bytes.GetBytes()))
        return kReplaceFailed;
    RemoveFile(m_updatePath);
    m_signature.clear();
    return kDone;
}
