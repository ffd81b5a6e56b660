// An accelerator table: the entries the main window matches key presses against, in table
// order, the first match winning (the shortcut table hands them over sorted by key text).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Accel.h"

class AcceleratorTable {
public:
    explicit AcceleratorTable(std::vector<ACCEL> entries) : m_entries(std::move(entries)) {}

    // The command of the first entry for a virtual key pressed with exactly the modifiers
    // `modifiers` (FSHIFT, FCONTROL, FALT); entries without FVIRTKEY match the typed
    // character `character` instead (0: none). -1 when nothing matches.
    int Translate(uint16_t virtualKey, uint8_t modifiers, uint16_t character = 0) const;

    const std::vector<ACCEL>& GetEntries() const { return m_entries; }

private:
    std::vector<ACCEL> m_entries;
};
