/*
 * Keeps the table of commands and runs the one that argv[1] names. Registrar constructors fill the
 * table, and Main passes the remaining arguments to the entry's function and returns its result as
 * the exit code.
 */
#include <clocale>
#include <cstdio>
#include <map>
#include <string>

#include "Lvtool.h"

namespace lvtool {
namespace {

struct Entry {
    const char* usage;
    CommandFn fn;
};

std::map<std::string, Entry>& Commands()
{
    // Built on first use, so a Registrar constructed during static initialisation finds it ready,
    // whatever the order of the source files.
    static std::map<std::string, Entry> commands;
    return commands;
}

} // namespace

Registrar::Registrar(const char* name, const char* usage, CommandFn fn)
{
    Commands()[name] = Entry{usage, fn};
}

int Usage(const char* usage)
{
    std::fprintf(stderr, "usage: lvtool %s\n", usage);
    return 2;
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "lvtool: %s\n", message.c_str());
    return 1;
}

int Main(int argc, char** argv, HandOverFn handOver)
{
    std::setlocale(LC_ALL, "");
    // Undoes the user's locale for numbers, keeping the decimal point a dot.
    std::setlocale(LC_NUMERIC, "C");
    auto& commands = Commands();
    const bool known = argc >= 2 && commands.find(argv[1]) != commands.end();
    // If handOver returns, the command list below is still printed.
    if (!known && handOver)
        handOver(argv);
    if (!known) {
        std::fprintf(stderr, "usage: lvtool COMMAND ARGS...\ncommands:\n");
        for (const auto& [name, entry] : commands)
            std::fprintf(stderr, "  %s\n", entry.usage);
        return 2;
    }
    Args args(argv + 2, argv + argc);
    return commands[argv[1]].fn(args);
}

} // namespace lvtool
