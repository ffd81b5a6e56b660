/*
 * Turns the program's arguments into a start command, file names and options. ParseCommandLine
 * strips the '-' and hands over one parameter at a time through the virtual ParseParam.
 * CAppCmdLineInfo takes its own two options and their values out of the stream, with m_waiting
 * remembering which value is due, and leaves the rest to the base class. The final parameter must
 * reach ParseLast by whichever path it takes, because the start command is settled there.
 */
#include "app/CAppCmdLineInfo.h"

#include <filesystem>

#include "model/text/WideChars.h"
#include "platform/NativePath.h"

namespace {

bool SameNoCase(std::wstring_view a, std::wstring_view b)
{
    return FoldCase(a) == FoldCase(b);
}

} // namespace

void CCommandLineInfo::ParseParam(std::wstring_view param, bool flag, bool last)
{
    if (flag)
        ParseParamFlag(param);
    else
        ParseParamNotFlag(param);
    ParseLast(last);
}

void CCommandLineInfo::ParseParamFlag(std::wstring_view param)
{
    // The short flags match exactly, so "-P" is not "-p"; the register flags ignore case. An
    // unknown flag changes nothing.
    if (param == L"pt") {
        m_nShellCommand = ShellCommand::FilePrintTo;
    } else if (param == L"p") {
        m_nShellCommand = ShellCommand::FilePrint;
    } else if (SameNoCase(param, L"Unregister") || SameNoCase(param, L"Unregserver")) {
        m_nShellCommand = ShellCommand::AppUnregister;
    } else if (SameNoCase(param, L"Register") || SameNoCase(param, L"Regserver")) {
        m_nShellCommand = ShellCommand::AppRegister;
    } else if (param == L"dde") {
        m_nShellCommand = ShellCommand::FileDDE;
    } else if (param == L"Embedding") {
        m_bRunEmbedded = true;
        m_bShowSplash = false;
    } else if (param == L"Automation") {
        m_bRunAutomated = true;
        m_bShowSplash = false;
    }
}

void CCommandLineInfo::ParseParamNotFlag(std::wstring_view param)
{
    // Names fill the fields in order. With "-pt map.gpx Laser" the file is map.gpx and the printer
    // Laser. Without an earlier -pt, a second name is ignored.
    if (m_strFileName.empty())
        m_strFileName = param;
    else if (m_nShellCommand == ShellCommand::FilePrintTo && m_strPrinterName.empty())
        m_strPrinterName = param;
    else if (m_nShellCommand == ShellCommand::FilePrintTo && m_strDriverName.empty())
        m_strDriverName = param;
    else if (m_nShellCommand == ShellCommand::FilePrintTo && m_strPortName.empty())
        m_strPortName = param;
}

void CCommandLineInfo::ParseLast(bool last)
{
    if (!last)
        return;
    // Only the default command changes, so "-p map.gpx" still prints.
    if (m_nShellCommand == ShellCommand::FileNew && !m_strFileName.empty())
        m_nShellCommand = ShellCommand::FileOpen;
    m_bShowSplash = m_bShowSplash && !m_bRunEmbedded && !m_bRunAutomated;
}

void CAppCmdLineInfo::ParseParam(std::wstring_view param, bool flag, bool last)
{
    if (flag) {
        // A flag where a value was due: the option is dropped.
        if (m_waiting == Option::IniFile)
            m_iniFileSeen = false;
        else if (m_waiting == Option::LogFile)
            m_logFileSeen = false;
        // "-IniFile -p" thus forgets the ini file and still handles -p as a flag.
        m_waiting = Option::None;
        if (SameNoCase(param, L"IniFile")) {
            m_iniFileSeen = true;
            if (!last)
                m_waiting = Option::IniFile;
            // This branch bypasses the base ParseParam, so it has to finish the parse itself.
            ParseLast(last);
        } else if (SameNoCase(param, L"LogFile")) {
            m_logFileSeen = true;
            if (!last)
                m_waiting = Option::LogFile;
            ParseLast(last);
        } else {
            CCommandLineInfo::ParseParam(param, flag, last);
        }
        return;
    }
    if (m_waiting != Option::None) {
        (m_waiting == Option::IniFile ? m_iniFile : m_logFile) = param;
        m_waiting = Option::None;
        ParseLast(last);
        return;
    }
    CCommandLineInfo::ParseParam(param, flag, last);
}

void ParseCommandLine(const std::vector<std::wstring>& args, CCommandLineInfo& info)
{
    for (size_t i = 0; i < args.size(); ++i) {
        std::wstring_view param = args[i];
        // A lone "-" becomes an empty flag, which matches no option.
        const bool flag = !param.empty() && param[0] == L'-';
        if (flag)
            param.remove_prefix(1);
        info.ParseParam(param, flag, i + 1 == args.size());
    }
}

std::vector<std::wstring> ProgramArguments(int argc, char** argv)
{
    std::vector<std::wstring> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(WidePath(std::filesystem::path(argv[i])));
    return args;
}
