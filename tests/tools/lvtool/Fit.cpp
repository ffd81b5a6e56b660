// FIT files: fit-dump.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "Lvtool.h"
#include "formats/fit/Decode.h"
#include "formats/fit/MesgListeners.h"
#include "model/text/TextEncoding.h"
#include "platform/FileBytes.h"

namespace {

// Decodes a FIT file and prints its fields as tab-separated lines. The decoder calls the listener
// for each message, and the listener appends to one string that is printed after decoding ends.
// Damage therefore does not lose the lines gathered before it: they are printed first, and the
// failure is reported afterwards.
const char kFitDumpUsage[] =
    "fit-dump FILE   (one line per field of every data message, in file order: message name, field name, "
    "value in the field's unit; elements of an array joined by ',', \"invalid\" for an element without a "
    "value; names unknown to the profile as mesg_N and field_N. A file that fails the "
    "integrity test (CRC, data size) is still decoded, with a warning on standard error)";

// Without a format or precision, to_chars writes the shortest text that reads back as the same
// double, so 0.1 gives "0.1", whatever the locale.
std::string Number(double value)
{
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

class Printer : public fit::MesgListener {
public:
    // The message name is repeated on every line so that each line can be read alone; a message
    // without fields adds nothing.
    void OnMesg(fit::Mesg& mesg) override
    {
        const std::string name = mesg.GetInfo() ? mesg.GetName() : "mesg_" + std::to_string(mesg.GetNum());
        for (int i = 0; i < mesg.GetNumFields(); ++i) {
            const fit::Field& field = *mesg.GetFieldByIndex(i);
            m_out += name;
            m_out += '\t';
            m_out += field.GetInfo() ? field.GetName() : "field_" + std::to_string(field.GetNum());
            m_out += '\t';
            m_out += Value(field);
            m_out += '\n';
        }
    }

    std::string m_out;

private:
    static std::string Value(const fit::Field& field)
    {
        // A string field is printed as one text, not element by element. Other types go through
        // double, and an invalid element keeps its place in the list, as in "1,invalid,3".
        if (field.GetType() == fit::kString) {
            std::string text;
            lvtool::AppendEscaped(text, WideToUtf8(field.GetSTRINGValue()));
            return text;
        }
        std::string text;
        for (uint8_t e = 0; e < field.GetNumValues(); ++e) {
            if (e > 0)
                text += ',';
            text += field.IsValueValid(e) ? Number(field.GetFLOAT64Value(e)) : "invalid";
        }
        return text;
    }
};

int FitDump(const lvtool::Args& args)
{
    if (args.size() != 1)
        return lvtool::Usage(kFitDumpUsage);
    FileBytes file;
    if (!file.Read(args[0]))
        return lvtool::Fail(args[0] + ": cannot open");
    const std::string_view bytes = file.GetBytes();
    if (!fit::Decode::IsFIT(bytes))
        return lvtool::Fail(args[0] + ": not a FIT file");
    Printer printer;
    std::string error;
    // The exception is only noted here, because m_out still holds the lines decoded before it and
    // they must be printed before the command fails.
    try {
        fit::Decode().Read(bytes, printer);
    } catch (const fit::RuntimeException& e) {
        error = e.what();
    }
    // Only a warning: a failed test alone leaves the exit status at 0.
    if (!fit::Decode::CheckIntegrity(bytes))
        std::fprintf(stderr, "lvtool: %s: the integrity test fails (CRC or data size)\n", args[0].c_str());
    std::fwrite(printer.m_out.data(), 1, printer.m_out.size(), stdout);
    if (!error.empty())
        return lvtool::Fail(args[0] + ": " + error);
    return 0;
}

} // namespace

// Registers the short form; the full text appears when the arguments are wrong.
LV_TOOL_COMMAND("fit-dump", "fit-dump FILE", FitDump);
