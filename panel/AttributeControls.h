// What an attribute group's controls show, and how they follow its "Normal" box.
#pragma once

#include "app/ControlRoles.h"
#include "panel/AttributeState.h"

// What a "Normal" box does when its state changes: checked, it unchecks and disables the radio
// buttons of its group; unchecked, it enables them.
void FollowNormalBox(const AttributeControls& controls);

// Sets the radio buttons, then the "Normal" box, whose own click handler runs when it changes.
// An unreadable state leaves all four unchecked and disabled.
void ShowAttributeState(const AttributeControls& controls, const AttributeState& state);

// The arrow keys, moving the focus within the group, choose the radio button they reach (Qt's
// own arrows choose only when the button left was chosen).
void ChooseRadiosByArrows(const AttributeControls& controls);
