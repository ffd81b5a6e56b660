// What the point editor does apart from its widgets: the texts it shows for a point, which
// fields are enabled, and reading the texts back on OK with the first failing check.
// A text still as it was shown keeps the point's exact value, so that OK without a change
// neither rounds an elevation nor moves a point to the precision of its format.
#pragma once

#include <array>
#include <string>

#include "core/services/DocDialogs.h"
#include "model/items/Waypoint.h"

class WptEditForm {
public:
    enum Field : unsigned {
        kName = 0x001,
        kComment = 0x002,
        kPosition = 0x004,
        kElevation = 0x008,
        kSymbol = 0x010,
        kDisplayMode = 0x020,
        kTime = 0x040,
        kHeartRate = 0x080,
        kCadence = 0x100,
        kPower = 0x200,
        kTemperature = 0x400,
        kAllFields = 0xFFF,
        kSeveralPoints = 0x8000,
    };
    static constexpr int kFieldCount = 11;
    // The field bits in the dialog's order.
    static constexpr std::array<unsigned, kFieldCount> kFields = {
        kName, kComment,   kPosition, kElevation, kSymbol,     kDisplayMode,
        kTime, kHeartRate, kCadence,  kPower,     kTemperature};

    // The texts of the edit fields; symbol and display mode as numbers (-1 "Default").
    struct Texts {
        std::wstring name;
        std::wstring comment;
        std::wstring position;
        std::wstring elevation;
        int symbol = -1;
        int displayMode = -1;
        std::wstring time;
        std::wstring heartRate;
        std::wstring cadence;
        std::wstring power;
        std::wstring temperature;
    };

    WptEditForm(const Waypoint& point, const WptEditOptions& options);

    bool IsSeveral() const { return (m_options.fieldMask & kSeveralPoints) != 0; }
    bool IsInMask(unsigned field) const { return (m_options.fieldMask & field) != 0; }
    // A control is enabled when its field is in the mask and, for several points, ticked.
    bool IsEnabled(unsigned field, unsigned ticked) const;
    const Texts& GetShown() const { return m_shown; }
    // " [m]" or " [ft]"; " [°C]" or " [°F]".
    std::wstring ElevationUnit() const;
    std::wstring TemperatureUnit() const;

    // Reads the enabled fields (the others stay the point's) into `out`: on success true
    // with the result mask (several points: 0x8000 and the ticked fields; one point: 0xFFF
    // when anything changed, else 0 and `out` untouched). On failure false with the field
    // and its message.
    bool Read(const Texts& texts, unsigned ticked, Waypoint& out, unsigned& resultMask, unsigned& failedField,
              std::wstring& message) const;

    // The comment as an edit control shows it (CR LF line ends), and back.
    static std::wstring CommentToControl(const std::wstring& comment);
    static std::wstring CommentFromControl(const std::wstring& text);
    // One whole unsigned number in `minimum`..`maximum`, nothing else.
    static bool ParseWhole(const std::wstring& text, unsigned minimum, unsigned maximum, unsigned& value);

private:
    Waypoint m_point;
    WptEditOptions m_options;
    Texts m_shown;
};
