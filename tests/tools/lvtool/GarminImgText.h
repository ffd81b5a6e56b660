// What the img-* subcommands share: number and text forms of their output, and the walk
// over the maps of a container.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>
#include <string_view>

#include "Lvtool.h"
#include "garmin/img/GarminImgFileComplete.h"
#include "model/text/TextEncoding.h"

namespace lvtool::img {

inline std::string Fixed(double value, int digits)
{
    char buffer[40];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, digits);
    return std::string(buffer, result.ptr);
}

// The shortest text that reads back as the same double.
inline std::string Exact(double value)
{
    char buffer[40];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

inline std::string Hex(uint32_t value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%x", value);
    return buffer;
}

// UTF-8, with control characters (highway-shield codes, separators) as \xNN.
inline std::string Text(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text) {
        if (c < 0x20 || c == L'\\') {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned>(c));
            out += escape;
        } else {
            out += WideToUtf8(std::wstring_view(&c, 1));
        }
    }
    return out;
}

// Prints damage MAP PART REASON for each record; the number of records.
inline size_t PrintDamage(const ImgDamageList& damage)
{
    for (const ImgDamage& d : damage) {
        std::string line = "damage\t";
        AppendEscaped(line, d.map);
        line += "\t";
        AppendEscaped(line, d.part);
        line += "\t";
        AppendEscaped(line, WideToUtf8(d.reason));
        std::printf("%s\n", line.c_str());
    }
    return damage.size();
}

// The exit status of a command that read a container: 0, or 1 with a message when parts
// of it were skipped, so that an empty answer is not taken for an empty map.
inline int DamageStatus(const std::string& path, size_t damaged)
{
    if (damaged == 0)
        return 0;
    return Fail(path + ": the map is damaged; " + std::to_string(damaged) + " part" +
                (damaged == 1 ? "" : "s") + " skipped");
}

// Opens FILE with the whole-file reader and calls visit(image) for each of its maps; the
// damage of the container and its maps is printed after them and fails the command.
template <typename Visit> int ForEachMap(const std::string& path, Visit&& visit)
{
    GarminImgFileComplete file;
    if (!file.Open(path))
        return Fail(path + ": " + WideToUtf8(GetImgErrorText(file.GetError())));
    ImgDamageList damage = file.GetDamage();
    for (auto factory = file.CreateFactory(); factory->HasCurrent(); factory->Next()) {
        if (auto image = factory->CreateSubImage()) {
            visit(*image);
            damage.insert(damage.end(), image->GetDamage().begin(), image->GetDamage().end());
        }
    }
    return DamageStatus(path, PrintDamage(damage));
}

} // namespace lvtool::img
