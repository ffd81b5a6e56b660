// The command line: the file to open and the standard flags, plus the program's own
// options "-IniFile PATH" (the settings file) and "-LogFile PATH" (accepted, not used).
// Only a parameter starting with '-' is a flag: "/home/a.gpx" is a file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The standard part of the command line: what to do at start, and the file.
class CCommandLineInfo {
public:
    enum class ShellCommand {
        FileNew,
        FileOpen,
        FilePrint,
        FilePrintTo,
        FileDDE,
        AppRegister,
        AppUnregister
    };

    virtual ~CCommandLineInfo() = default;

    // One parameter, its '-' removed when `flag`; `last` for the last one.
    virtual void ParseParam(std::wstring_view param, bool flag, bool last);

    bool m_bShowSplash = true;
    bool m_bRunEmbedded = false;
    bool m_bRunAutomated = false;
    ShellCommand m_nShellCommand = ShellCommand::FileNew;
    std::wstring m_strFileName;
    std::wstring m_strPrinterName;
    std::wstring m_strDriverName;
    std::wstring m_strPortName;

protected:
    void ParseParamFlag(std::wstring_view param);
    void ParseParamNotFlag(std::wstring_view param);
    // After the last parameter: a file name alone means Open; embedding and automation
    // starts show no splash.
    void ParseLast(bool last);
};

class CAppCmdLineInfo : public CCommandLineInfo {
public:
    enum class Option { None, IniFile, LogFile };

    void ParseParam(std::wstring_view param, bool flag, bool last) override;

    std::wstring m_iniFile;
    bool m_iniFileSeen = false;
    std::wstring m_logFile;
    bool m_logFileSeen = false;
    Option m_waiting = Option::None;
};

// Parses the program's arguments (without the program name) in order.
void ParseCommandLine(const std::vector<std::wstring>& args, CCommandLineInfo& info);

// The program's arguments after its name as wide text. A file name keeps its bytes even
// where it is not UTF-8 (a Latin-1 name from an old archive): read as text, its stray bytes
// would become U+FFFD and name a file that is not there.
std::vector<std::wstring> ProgramArguments(int argc, char** argv);
