// lvtool: the command-line test driver. Each source file of this folder registers its
// subcommands with LV_TOOL_COMMAND; output is tab-separated text on standard output,
// errors go to standard error with a non-zero exit status.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/NativePath.h"

namespace lvtool {

using Args = std::vector<std::string>; // the arguments after the subcommand's name
using CommandFn = int (*)(const Args& args);

struct Registrar {
    Registrar(const char* name, const char* usage, CommandFn fn);
};

// What runs a command line whose verb this executable lacks (it returns only when it
// cannot); null where every verb is at hand.
using HandOverFn = void (*)(char** argv);
// The tool's main(): sets the C locale for numbers and runs the verb named by argv[1];
// with no verb or an unknown one, hands the command line over or lists the verbs.
int Main(int argc, char** argv, HandOverFn handOver);

// Prints "usage: lvtool <usage>" to standard error and returns 2.
int Usage(const char* usage);
// Prints "lvtool: <message>" to standard error and returns 1.
int Fail(const std::string& message);
// Appends the text with tabs, line breaks and backslashes as \t \n \r \\, so that a text
// stays in its column and on its line.
void AppendEscaped(std::string& out, std::string_view text);
// A file or folder name from the command line or a script as the wide path the program
// opens, byte for byte: a name that is not UTF-8 (Latin-1 from an old archive) reaches the
// file system unchanged, where decoding it as text would replace its stray bytes.
inline std::wstring PathArg(const std::string& arg)
{
    return WidePath(std::filesystem::path(arg));
}

} // namespace lvtool

#define LV_TOOL_CONCAT2(a, b) a##b
#define LV_TOOL_CONCAT(a, b) LV_TOOL_CONCAT2(a, b)
#define LV_TOOL_COMMAND(name, usage, fn)                                                                     \
    static ::lvtool::Registrar LV_TOOL_CONCAT(lvtoolRegistrar_, __LINE__)(name, usage, fn)
