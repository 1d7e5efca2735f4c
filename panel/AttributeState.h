// How an item's attribute bits show in the "Normal" box and the three radio buttons.
#pragma once

#include <cstdint>

struct AttributeState {
    bool readable = false;
    // At most one radio button is checked: system, else hidden, else read-only.
    bool readOnlyChecked = false;
    bool hiddenChecked = false;
    bool systemChecked = false;
    bool normalChecked = false;
    bool radiosEnabled = false;
};

// Bits that could not be read (attr::Invalid) show nothing as set and leave every control off,
// since nothing could be written back there either.
AttributeState AttributeStateOf(std::uint32_t bits);
