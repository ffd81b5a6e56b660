// Replaces several elements of one container: by the elements at the same indices of a
// source container of the same kind, or by copying chosen fields of one point into the
// chosen points. Only the chosen elements are kept, as they become while the command is
// not done and as they were while it is done, so an edit of a few points of a long
// segment costs memory for those points alone.
#pragma once

#include <cstdint>

#include "core/commands/ElementCopies.h"
#include "model/items/Waypoint.h"

class CmdSetItems : public SetElementsCmd {
public:
    // The fields of a point that the field-mask form copies.
    enum Field : uint32_t {
        kName = 0x1,
        kComment = 0x2,
        kPosition = 0x4, // latitude and longitude
        kElevation = 0x8,
        kSymbol = 0x10,
        kDisplayMode = 0x20,
        kTime = 0x40,
        kHeartRate = 0x80,
        kCadence = 0x100,
        kPower = 0x200,
        kTemperature = 0x400,
    };

    // Copy form. A source of another kind, or an index that names no element of the target
    // or of the source, makes Do fail without a change.
    CmdSetItems(const std::wstring& name, IDocView* view, const MetaItem& target, const MetaItem& source,
                const IndexSet& indices);
    // Field-mask form: the chosen points of a waypoint list, route or segment take the
    // masked fields of `point`; other fields keep their values. A target of another kind
    // is assigned its own values.
    CmdSetItems(const std::wstring& name, IDocView* view, const MetaItem& target, const IndexSet& indices,
                const Waypoint& point, uint32_t mask);

    // Copies the masked fields of `from` into `to`.
    static void CopyFields(Waypoint& to, const Waypoint& from, uint32_t mask);
};
