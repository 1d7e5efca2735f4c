/*
 * Turns attribute bits into what the controls show, choosing one radio button by priority.
 */
#include "panel/AttributeState.h"

#include "services/FileAttributes.h"

AttributeState AttributeStateOf(std::uint32_t bits) {
    if (bits == attr::Invalid)
        return {};
    AttributeState state;
    state.readable = true;
    state.systemChecked = (bits & attr::System) != 0;
    // With System and Hidden both set, only systemChecked becomes true; bits other than these
    // three have no influence.
    state.hiddenChecked = !state.systemChecked && (bits & attr::Hidden) != 0;
    state.readOnlyChecked =
        !state.systemChecked && !state.hiddenChecked && (bits & attr::ReadOnly) != 0;
    const bool someSet = (bits & (attr::ReadOnly | attr::Hidden | attr::System)) != 0;
    state.normalChecked = !someSet;
    state.radiosEnabled = someSet;
    return state;
}
