#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CAppCmdLineInfo.h"
#include "platform/NativePath.h"

namespace {

using Shell = CCommandLineInfo::ShellCommand;

struct Row {
    std::vector<std::wstring> args;
    Shell shell;
    std::wstring file;
    bool iniSeen;
    std::wstring ini;
    bool logSeen;
    std::wstring log;
    bool splash;
};

} // namespace

TEST(CommandLine, Table)
{
    const Row rows[] = {
        {{}, Shell::FileNew, L"", false, L"", false, L"", true},
        // An absolute path is a file, not a flag.
        {{L"/home/u/a.gpx"}, Shell::FileOpen, L"/home/u/a.gpx", false, L"", false, L"", true},
        {{L"-IniFile", L"/tmp/t.ini", L"/a.gpx"},
         Shell::FileOpen,
         L"/a.gpx",
         true,
         L"/tmp/t.ini",
         false,
         L"",
         true},
        // The option names compare without regard to case.
        {{L"-inifile", L"t.ini"}, Shell::FileNew, L"", true, L"t.ini", false, L"", true},
        {{L"-LOGFILE", L"x.log", L"a.gpx"}, Shell::FileOpen, L"a.gpx", false, L"", true, L"x.log", true},
        // IniFile as the last parameter waits for nothing, and the file before it opens.
        {{L"/a.gpx", L"-IniFile"}, Shell::FileOpen, L"/a.gpx", true, L"", false, L"", true},
        // A flag where the value was due drops the waiting option.
        {{L"-IniFile", L"-LogFile", L"l.txt"}, Shell::FileNew, L"", false, L"", true, L"l.txt", true},
        {{L"-IniFile", L"-p", L"a.gpx"}, Shell::FilePrint, L"a.gpx", false, L"", false, L"", true},
        {{L"-LogFile", L"-IniFile", L"t.ini"}, Shell::FileNew, L"", true, L"t.ini", false, L"", true},
        // The standard flags.
        {{L"-Embedding"}, Shell::FileNew, L"", false, L"", false, L"", false},
        {{L"-pt", L"a.gpx", L"printer"}, Shell::FilePrintTo, L"a.gpx", false, L"", false, L"", true},
        {{L"-unknown", L"b.gpx"}, Shell::FileOpen, L"b.gpx", false, L"", false, L"", true},
    };
    for (const Row& row : rows) {
        std::wstring joined;
        for (const std::wstring& a : row.args)
            joined += a + L' ';
        SCOPED_TRACE(testing::Message() << std::string(joined.begin(), joined.end()));
        CAppCmdLineInfo info;
        ParseCommandLine(row.args, info);
        EXPECT_EQ(info.m_nShellCommand, row.shell);
        EXPECT_EQ(info.m_strFileName, row.file);
        EXPECT_EQ(info.m_iniFileSeen, row.iniSeen);
        EXPECT_EQ(info.m_iniFile, row.ini);
        EXPECT_EQ(info.m_logFileSeen, row.logSeen);
        EXPECT_EQ(info.m_logFile, row.log);
        EXPECT_EQ(info.m_bShowSplash, row.splash);
        EXPECT_EQ(info.m_waiting, CAppCmdLineInfo::Option::None);
    }
}

// Arguments keep their bytes: a Latin-1 file name opens the same file it names, UTF-8 and
// ASCII arguments read as their text.
TEST(CommandLine, ArgumentsKeepTheirBytes)
{
    std::string latin1 = "/tmp/caf\xe9.gpx", utf8 = "/tmp/caf\xc3\xa9.gpx", flag = "-IniFile";
    char* argv[] = {flag.data(), flag.data(), latin1.data(), utf8.data()};
    const std::vector<std::wstring> args = ProgramArguments(4, argv);
    ASSERT_EQ(args.size(), 3u);
    EXPECT_EQ(args[0], L"-IniFile");
    EXPECT_EQ(NativePath(args[1]).native(), latin1);
    EXPECT_EQ(args[2], L"/tmp/caf\u00e9.gpx");
    CAppCmdLineInfo info;
    ParseCommandLine({args[1]}, info);
    EXPECT_EQ(NativePath(info.m_strFileName).native(), latin1);
}
