/*
 * Tests Update from the download to the swapped program, and its text functions on their own. The
 * fixture serves one folder through an HTTPS and a plain HTTP server, with a digest and a
 * signature made by command-line tools. A test changes the served files or the object's settings,
 * runs Download and then Install on the same object, and checks the result codes, the names left
 * in the program folder and the requests the servers logged. Install depends on that order: it
 * accepts only a file its own object has downloaded and verified.
 */
#include "online/Update.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/text/TextEncoding.h"
#include "model/text/VersionInfo.h"
#include "online/LoopbackServerTestUtil.h"

namespace onlinetest {
namespace {

namespace fs = std::filesystem;

// The name the program has on the update server (its version resource's file name).
const char kServedName[] = "lomvarendo";

// Quotes a path for the shell. The path must hold no single quote of its own, which would end the
// quoting early.
std::string Quote(const fs::path& path)
{
    return "'" + path.string() + "'";
}

// The same size and seed give the same bytes, so a run can be repeated.
std::string RandomBytes(size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

// The update folder the server offers, made with the tools a publisher would use: a key
// pair from openssl, the program signed with it, its digest from md5sum; and the program
// folder with the running program.
class UpdateFixture : public ::testing::Test {
protected:
    // Runs before every test, so each has its own keys, servers and folders. The certificate must
    // exist before the HTTPS server starts with it. Both servers offer the same folder, so a
    // request that strays to plain HTTP would find the files there and show up in that server's
    // log.
    void SetUp() override
    {
        m_newProgram = RandomBytes(1 << 20, 7);
        ASSERT_TRUE(MakeKey(m_keys / "publisher.pem", m_publicKey));
        ASSERT_TRUE(MakeLoopbackCertificate(m_keys.Path(), m_cert, m_certKey));
        m_https = std::make_unique<LoopbackServer>(m_served.Path(), m_cert, m_certKey);
        m_http = std::make_unique<LoopbackServer>(m_served.Path(), "", "");
        ASSERT_TRUE(m_https->IsRunning());
        ASSERT_TRUE(m_http->IsRunning());
        Reset();
    }

    // The served files signed and with their digest (upper case, a line break after it as
    // md5sum writes it), and the old program in its folder, mode 0750.
    void Reset()
    {
        // The program is written first, because the signature and the digest are computed from the
        // served file.
        lvtest::WriteFileBytes(m_served / kServedName, m_newProgram);
        ASSERT_TRUE(Sign(m_keys / "publisher.pem"));
        ASSERT_EQ(lvtest::RunCommand("md5sum " + Quote(m_served / kServedName) +
                                     " | cut -c1-32 | tr a-f A-F > " +
                                     Quote(m_served / (std::string(kServedName) + ".md5"))),
                  0);
        lvtest::WriteFileBytes(Program(), kOldProgram);
        ::chmod(Program().c_str(), 0750);
    }

    // An Ed25519 key pair; `publicKey` the raw 32 bytes.
    static bool MakeKey(const fs::path& pem, UpdatePublicKey& publicKey)
    {
        const fs::path der = pem.string() + ".pub";
        if (lvtest::RunCommand("openssl genpkey -algorithm ed25519 -out " + Quote(pem) +
                               " && openssl pkey -in " + Quote(pem) + " -pubout -outform DER -out " +
                               Quote(der)) != 0)
            return false;
        const std::string bytes = lvtest::ReadFileBytes(der);
        if (bytes.size() < publicKey.size())
            return false;
        // The DER form of an Ed25519 public key is a short header followed by the raw key, so the
        // last 32 bytes are the key. The size check above keeps the start of the copy inside the
        // string.
        std::copy(bytes.end() - static_cast<long>(publicKey.size()), bytes.end(), publicKey.begin());
        return true;
    }

    // Signs the served program as it is at this moment; a later change to the file makes the
    // signature wrong. Ed25519 signs the message itself and not a digest of it, hence -rawin. The
    // result is 64 raw bytes.
    bool Sign(const fs::path& pem)
    {
        return lvtest::RunCommand("openssl pkeyutl -sign -rawin -inkey " + Quote(pem) + " -in " +
                                  Quote(m_served / kServedName) + " -out " +
                                  Quote(m_served / (std::string(kServedName) + ".sig"))) == 0;
    }

    fs::path Program() const { return m_programDir / "prog"; }

    // Each call gives a fresh object that has verified nothing yet. The test certificate signs
    // itself, so it has to be named as the authority or the HTTPS connection would be refused.
    std::unique_ptr<Update> Make(const std::string& base)
    {
        auto update = std::make_unique<Update>(Utf8ToWide(base), Program().wstring(), L"", L"", L"");
        update->SetCaFile(m_cert);
        update->SetPublicKey(m_publicKey);
        return update;
    }

    // The tests compare the whole set of names, so a forgotten temporary file fails them too.
    std::set<std::string> ProgramFolder() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_programDir.Path()))
            names.insert(entry.path().filename().string());
        return names;
    }

    static constexpr const char* kOldProgram = "#!/bin/sh\necho old\n";
    lvtest::TempDir m_served, m_keys, m_programDir;
    std::string m_newProgram;
    UpdatePublicKey m_publicKey{};
    std::string m_cert, m_certKey;
    // Declared last and so destroyed first: the servers stop before the folder they serve is
    // destroyed.
    std::unique_ptr<LoopbackServer> m_https, m_http;
};

TEST_F(UpdateFixture, SignedUpdateInstallsAndKeepsTheOldProgram)
{
    auto update = Make(m_https->Url("/files/plain"));
    struct Report {
        uint32_t received, total;
        std::chrono::steady_clock::time_point at;
    };
    std::vector<Report> reports;
    // The lambda captures nothing; the vector reaches it through `data`. Returning true lets the
    // download go on.
    auto record = [](uint32_t received, uint32_t total, void* data) {
        static_cast<std::vector<Report>*>(data)->push_back(
            {received, total, std::chrono::steady_clock::now()});
        return true;
    };
    ASSERT_EQ(update->Download(record, &reports), IUpdater::kDone);
    // Download only puts the verified file beside the program. The program itself is replaced by
    // Install.
    EXPECT_EQ(ProgramFolder(), (std::set<std::string>{"prog", "prog.update"}));
    ASSERT_EQ(update->Install(), IUpdater::kDone);

    EXPECT_EQ(lvtest::RunCommand("cmp -s " + Quote(Program()) + " " + Quote(m_served / kServedName)), 0);
    EXPECT_EQ(lvtest::ReadFileBytes(m_programDir / "prog.bak"), kOldProgram);
    struct stat info {};
    ASSERT_EQ(::stat(Program().c_str(), &info), 0);
    // The new program takes over the mode of the old one, so it can be run by the same users as
    // before.
    EXPECT_EQ(info.st_mode & 07777, 0750u);
    EXPECT_EQ(ProgramFolder(), (std::set<std::string>{"prog", "prog.bak"}));

    // Requests in order; the callback heard of the transfer, never more often than the
    // interval within one step.
    std::vector<std::string> targets;
    for (const LoggedRequest& request : m_https->Requests())
        targets.push_back(request.target);
    // The two small files are fetched before the large one. The base address was given without its
    // final '/', and the paths show that it was added.
    EXPECT_EQ(targets, (std::vector<std::string>{"/files/plain/lomvarendo.md5", "/files/plain/lomvarendo.sig",
                                                 "/files/plain/lomvarendo"}));
    ASSERT_FALSE(reports.empty());
    for (size_t i = 1; i < reports.size(); ++i) {
        EXPECT_GE(reports[i].received, reports[i - 1].received);
        // Two neighbouring reports are held to the interval only when they have the same known
        // total. A changed total means another step has begun, and 0 means the size is not known.
        if (reports[i - 1].total == reports[i].total && reports[i].total != 0) {
            EXPECT_GE(reports[i].at - reports[i - 1].at,
                      std::chrono::milliseconds(Update::kProgressIntervalMs));
        }
    }
}

TEST_F(UpdateFixture, EveryFailureLeavesTheProgramAlone)
{
    const std::string md5 = std::string(kServedName) + ".md5";
    const std::string sig = std::string(kServedName) + ".sig";
    UpdatePublicKey otherKey{};
    ASSERT_TRUE(MakeKey(m_keys / "other.pem", otherKey));
    // The permission bits of a folder do not stop root, so the last row needs another way to fail
    // when the tests run as root.
    const bool root = ::geteuid() == 0;
    // Each row names the fault, the code Download must return and a function that brings the fault
    // about. The functions run inside the loop, after Reset, which would otherwise undo their
    // changes to the served files.
    struct Row {
        const char* name;
        int code;
        std::function<std::unique_ptr<Update>()> prepare;
    } rows[] = {
        {"wrong digest", IUpdater::kChecksumError,
         [&] {
             // A well-formed digest that does not fit the program, so the comparison fails and not
             // the parsing.
             lvtest::WriteFileBytes(m_served / md5, "0123456789ABCDEF0123456789ABCDEF\n");
             return Make(m_https->Url("/files/plain/"));
         }},
        {"no digest", IUpdater::kDownloadFailed,
         [&] {
             fs::remove(m_served / md5);
             return Make(m_https->Url("/files/plain/"));
         }},
        {"no signature", IUpdater::kNotSigned,
         [&] {
             // The digest still fits, so the missing signature is the only thing wrong.
             fs::remove(m_served / sig);
             return Make(m_https->Url("/files/plain/"));
         }},
        {"short signature", IUpdater::kNotSigned,
         [&] {
             // One byte short of an Ed25519 signature.
             lvtest::WriteFileBytes(m_served / sig, std::string(63, 'x'));
             return Make(m_https->Url("/files/plain/"));
         }},
        {"another key", IUpdater::kNotSigned,
         [&] {
             auto update = Make(m_https->Url("/files/plain/"));
             update->SetPublicKey(otherKey);
             return update;
         }},
        {"flipped byte with its digest", IUpdater::kNotSigned,
         [&] {
             std::string bytes = m_newProgram;
             // Flips the lowest bit of the middle byte, so the size stays the same.
             bytes[bytes.size() / 2] ^= 1;
             lvtest::WriteFileBytes(m_served / kServedName, bytes);
             // With the digest made anew the checksum passes and only the signature can tell. This
             // digest stays in lower case, unlike the one from Reset, so both cases have to be
             // accepted.
             lvtest::RunCommand("md5sum " + Quote(m_served / kServedName) + " | cut -c1-32 > " +
                                Quote(m_served / md5));
             return Make(m_https->Url("/files/plain/"));
         }},
        {"plain http", IUpdater::kNotSecure, [&] { return Make(m_http->Url("/files/plain/")); }},
        {"redirect to http", IUpdater::kDownloadFailed,
         [&] {
             // The port of the plain server is part of the path and tells the HTTPS server where
             // to redirect the request for the program.
             return Make(
                 m_https->Url("/files/tohttp-" + std::to_string(m_http->Port()) + "-" + kServedName + "/"));
         }},
        {"over-size", IUpdater::kDownloadFailed,
         [&] {
             auto update = Make(m_https->Url("/files/plain/"));
             // One byte below the real size, the tightest limit that must still refuse the
             // program.
             update->SetMaxProgramBytes(m_newProgram.size() - 1);
             return update;
         }},
        {"stall", IUpdater::kDownloadFailed,
         [&] {
             auto update = Make(m_https->Url(std::string("/files/stall-") + kServedName + "/"));
             update->SetStallSeconds(1);
             return update;
         }},
        {"no file can be made beside the program", IUpdater::kWriteFailed,
         [&] {
             // Root writes into a read-only folder; a name too long for a temporary
             // beside it fails the same step.
             if (root) {
                 // 250 characters fit the usual limit of 255 for a file name, but with ".update"
                 // added it would be 257.
                 const fs::path longName = m_programDir / std::string(250, 'p');
                 fs::rename(Program(), longName);
                 // Make always points at Program(), which has just been renamed, so the object is
                 // put together here.
                 auto update = std::make_unique<Update>(L"" + Utf8ToWide(m_https->Url("/files/plain/")),
                                                        longName.wstring(), L"", L"", L"");
                 update->SetCaFile(m_cert);
                 update->SetPublicKey(m_publicKey);
                 return update;
             }
             ::chmod(m_programDir.Path().c_str(), 0555);
             return Make(m_https->Url("/files/plain/"));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Reset();
        const auto update = row.prepare();
        // Counted after prepare and before Download, so that only requests made by the download
        // itself can change it.
        const size_t httpRequests = m_http->Requests().size();
        EXPECT_EQ(update->Download(nullptr, nullptr), row.code);
        // A failed download leaves nothing that Install could take, whatever the reason was.
        EXPECT_EQ(update->Install(), IUpdater::kMissingUpdate);
        ::chmod(m_programDir.Path().c_str(), 0755);
        // Gives the program its usual name back, so the two checks below hold for every row. The
        // folder has to be writable again before this.
        if (fs::exists(m_programDir / std::string(250, 'p')))
            fs::rename(m_programDir / std::string(250, 'p'), Program());
        EXPECT_EQ(lvtest::ReadFileBytes(Program()), kOldProgram);
        EXPECT_EQ(ProgramFolder(), (std::set<std::string>{"prog"}));
        // Nothing reached the plain server.
        EXPECT_EQ(m_http->Requests().size(), httpRequests);
    }
}

// Cancels from inside the callback once half of the program, 524288 of 1048576 bytes, has arrived.
TEST_F(UpdateFixture, CancelAtHalfRemovesTheDownload)
{
    auto update = Make(m_https->Url("/files/slow/"));
    struct Progress {
        uint32_t half;
        uint32_t last = 0, total = 0;
    } progress{static_cast<uint32_t>(m_newProgram.size() / 2)};
    auto cancelAtHalf = [](uint32_t received, uint32_t total, void* data) {
        auto* p = static_cast<Progress*>(data);
        p->last = received;
        p->total = total;
        // False cancels the download. `last` therefore keeps the count of the report that
        // cancelled.
        return received < p->half;
    };
    EXPECT_EQ(update->Download(cancelAtHalf, &progress), IUpdater::kCancelled);
    EXPECT_GE(progress.last, progress.half);
    // The transfer really stopped: no later report brought the full size.
    EXPECT_LT(progress.last, m_newProgram.size());
    EXPECT_EQ(progress.total, m_newProgram.size());
    EXPECT_EQ(ProgramFolder(), (std::set<std::string>{"prog"}));
}

// A server that sends one byte a second never trips the stall limit (under 1 byte/s).
TEST_F(UpdateFixture, TrickleEndsAtTheTimeOutAndCancelIsHeardInEveryStep)
{
    using Clock = std::chrono::steady_clock;
    auto update = Make(m_https->Url(std::string("/files/trickle-") + kServedName + "/"));
    // Limits the whole transfer to two seconds, which ends it even though bytes keep coming.
    update->SetDownloadTimeout(2);
    auto start = Clock::now();
    EXPECT_EQ(update->Download(nullptr, nullptr), IUpdater::kDownloadFailed);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(20)); // not the megabyte's 12 days
    EXPECT_EQ(update->Install(), IUpdater::kMissingUpdate);
    EXPECT_EQ(lvtest::ReadFileBytes(Program()), kOldProgram);
    EXPECT_EQ(ProgramFolder(), (std::set<std::string>{"prog"}));

    // The digest trickles: the callback hears of it and its cancel ends the download.
    update = Make(m_https->Url(std::string("/files/trickle-") + kServedName + ".md5/"));
    int calls = 0;
    auto cancel = [](uint32_t received, uint32_t total, void* data) {
        ++*static_cast<int*>(data);
        // While the digest is on its way both numbers are 0, so the very first report returns
        // false and cancels.
        return received != 0 || total != 0; // nothing of the program file yet
    };
    EXPECT_EQ(update->Download(cancel, &calls), IUpdater::kCancelled);
    // After a refusal the callback is not called again, not even for the steps that would have
    // followed.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ProgramFolder(), (std::set<std::string>{"prog"}));
}

TEST_F(UpdateFixture, InstallTakesOnlyWhatThisObjectVerified)
{
    // A file planted beside the program, even the publisher's own, is not installed by an
    // object that did not download it.
    lvtest::WriteFileBytes(m_programDir / "prog.update", m_newProgram);
    // The planted file is refused and also removed, as the next check shows. With no file there at
    // all the code would be kMissingUpdate.
    EXPECT_EQ(Make(m_https->Url("/files/plain/"))->Install(), IUpdater::kNotSigned);
    EXPECT_EQ(ProgramFolder(), (std::set<std::string>{"prog"}));

    // Nor one changed after the download.
    auto update = Make(m_https->Url("/files/plain/"));
    ASSERT_EQ(update->Download(nullptr, nullptr), IUpdater::kDone);
    std::string changed = m_newProgram;
    // One bit changes and the length stays, so a look at the size would not notice. Install has to
    // verify the content again and cannot rely on the check made by Download.
    changed[0] ^= 1;
    lvtest::WriteFileBytes(m_programDir / "prog.update", changed);
    EXPECT_EQ(update->Install(), IUpdater::kNotSigned);
    EXPECT_EQ(lvtest::ReadFileBytes(Program()), kOldProgram);
    EXPECT_EQ(ProgramFolder(), (std::set<std::string>{"prog"}));
    // The refused file was deleted, so a second try finds nothing to install.
    EXPECT_EQ(update->Install(), IUpdater::kMissingUpdate);
}

TEST_F(UpdateFixture, NoBackupNoSwap)
{
    // A folder where the backup goes takes neither the renamed program nor a copy.
    fs::create_directories(m_programDir / "prog.bak" / "inside");
    // The folder at the backup's place is not empty, so it can be neither replaced by a rename nor
    // removed as an empty folder.
    auto update = Make(m_https->Url("/files/plain/"));
    ASSERT_EQ(update->Download(nullptr, nullptr), IUpdater::kDone);
    EXPECT_EQ(update->Install(), IUpdater::kBackupFailed);
    EXPECT_EQ(lvtest::ReadFileBytes(Program()), kOldProgram);
    // Without a backup the old program stays in place, and the downloaded file stays as well,
    // unlike one that fails verification.
    EXPECT_EQ(ProgramFolder(), (std::set<std::string>{"prog", "prog.bak", "prog.update"}));
}

TEST_F(UpdateFixture, RemoteVersionAndNews)
{
    const fs::path version = m_served / "lomvarendo.version";
    const fs::path history = m_served / "lomvarendo.history";
    lvtest::WriteFileBytes(history, "2021-04-01\r\n- faster maps\r\n- new search\r\n"
                                    "2021-03-01\r\n- first release\r\n");
    // The first number goes to the top byte, the second to the next, and the fourth to the low 16
    // bits; the third is not packed. 2.5.7.1234 gives (2 << 24) + (5 << 16) + 1234, and 65537
    // keeps only its low 16 bits, which is 1.
    struct Row {
        std::string versionText;
        bool read;
        uint32_t packed;
    } rows[] = {
        {"2.5.7.1234\n", true, (2u << 24) + (5u << 16) + 1234},
        {"1.0.0.65537", true, (1u << 24) + 1},
        {"2.5.7", false, 0},
        {"x.5.7.1", false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.versionText);
        lvtest::WriteFileBytes(version, row.versionText);
        // The news come over plain HTTP too; the base gets its '/'.
        auto update = Make(m_http->Url("/files/plain"));
        // Starts at 99 so that the rows that cannot be read show that the result is set to 0.
        uint32_t packed = 99;
        std::wstring text;
        EXPECT_EQ(update->GetRemoteVersion(10, &packed, &text), row.read);
        EXPECT_EQ(packed, row.packed);
        // The history arrives even when the version text cannot be read. Only a missing version
        // file stops the request for it, as the part after the loop shows.
        EXPECT_EQ(WideToUtf8(text), lvtest::ReadFileBytes(history));
        EXPECT_EQ(m_http->Requests().back().target, "/files/plain/lomvarendo.history");
    }
    // No version, no history asked for.
    fs::remove(version);
    const size_t before = m_http->Requests().size();
    std::wstring text = L"old";
    uint32_t packed = 99;
    EXPECT_FALSE(Make(m_http->Url("/files/plain/"))->GetRemoteVersion(10, &packed, &text));
    EXPECT_EQ(packed, 0u);
    // Just one request more, the one for the version.
    EXPECT_EQ(m_http->Requests().size(), before + 1);

    // The news: what the built-in history lacks, newest first, cut at the line limit.
    auto update = Make(m_http->Url("/files/plain/"));
    // The date is written with '_' here and with '-' in the served history, yet both mean the same
    // entry. Only the April entry is news.
    update->SetBuiltInHistory(L"2021_03_01\n- first release\n");
    const std::wstring remote = Utf8ToWide(lvtest::ReadFileBytes(history));
    std::wstring news;
    EXPECT_TRUE(update->FormatHistory(news, remote, 25));
    EXPECT_EQ(news, L"- faster maps\r\n- new search");
    // The April entry has two lines; the limit of 1 shows the first and counts the other.
    EXPECT_TRUE(update->FormatHistory(news, remote, 1));
    EXPECT_EQ(news, L"- faster maps\n... and 1 more improvements.\n");
    // With no built-in history both entries are news, three lines in all. The limit of 2 leaves
    // one to be counted.
    update->SetBuiltInHistory(L"");
    EXPECT_TRUE(update->FormatHistory(news, remote, 2));
    EXPECT_EQ(news, L"- faster maps\r\n- new search\n... and 1 more improvements.\n");
    update->SetBuiltInHistory(remote);
    // When every entry is known already the result is false, and the text from the call before is
    // cleared.
    EXPECT_FALSE(update->FormatHistory(news, remote, 25));
    EXPECT_EQ(news, L"");
}

// Feeds small histories to FormatHistory with an empty built-in history, so every entry found
// counts as news. No server is needed.
TEST(UpdateTest, HistoryEntriesAndTheirDateLines)
{
    Update update(L"https://example.invalid/u", L"/nonexistent/prog", L"", L"", L"");
    update.SetBuiltInHistory(L"");
    struct Row {
        std::wstring history;
        std::wstring news;
    } rows[] = {
        // LF alone, one more character after the date, '_' as separator.
        {L"2020-01-01\nA\n2020_02_01x\nB\n", L"B\nA"},
        // Two more characters make no date line: the text belongs to the entry above.
        {L"2020-01-01\nA\n2020-02-01xy\nB\n", L"A\n2020-02-01xy\nB"},
        // The later entry of a date wins; text before the first date is no entry.
        {L"intro\n2020-01-01\nA\n2020-01-01\nA2\n", L"A2"},
        // An entry shorter than 11 characters from its date is left out.
        {L"2020-01-01\n", L""},
        {L"", L""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(WideToUtf8(row.history));
        std::wstring news = L"old";
        // A limit of 0 means no cut: the two lines of the first row both appear, the entry with
        // the later date first although it comes second in the text.
        EXPECT_EQ(update.FormatHistory(news, row.history, 0), !row.news.empty());
        // The text starts as "old", so the empty rows prove that it is cleared and not just left
        // alone.
        EXPECT_EQ(news, row.news);
    }
}

TEST(UpdateTest, AddressesAndResultTexts)
{
    Update update(L"https://example.invalid/u", L"/opt/lv/prog", L"", L"", L"");
    EXPECT_TRUE(update.IsValid());
    // The base address gets its missing '/' and then the name the program has on the server, not
    // the local name "prog".
    EXPECT_EQ(update.GetProgramUrl(), "https://example.invalid/u/lomvarendo");
    EXPECT_EQ(update.GetUpdatePath(), "/opt/lv/prog.update");
    EXPECT_EQ(update.GetBackupPath(), "/opt/lv/prog.bak");
    std::wstring description;
    uint32_t local = 0;
    ReadVersionInfo(description, &local);
    EXPECT_EQ(update.GetLocalVersion(), local);
    // The running program by default; the built-in server without a setting.
    Update running(L"", L"", L"", L"", L"");
    // An empty program path means the running executable, which Linux shows as the link
    // /proc/self/exe.
    EXPECT_EQ(running.GetProgramPath(), fs::read_symlink("/proc/self/exe").string());
    EXPECT_EQ(running.GetProgramUrl(), WideToUtf8(Update::kDefaultBaseUrl) + "lomvarendo");

    EXPECT_EQ(update.ResultText(0), L"Process finished successfully.");
    EXPECT_EQ(update.ResultText(9), L"Process failed because the update is not signed by the publisher.");
    EXPECT_EQ(update.ResultText(10), L"Process failed because the update address is not secure (HTTPS).");
    // Codes outside the known results, above or below, give an empty text.
    EXPECT_EQ(update.ResultText(11), L"");
    EXPECT_EQ(update.ResultText(-1), L"");
}

} // namespace
} // namespace onlinetest
