// The "Normal" box and the three radio buttons of one attribute group.
#pragma once

#include "panel/AttributeState.h"

class QCheckBox;
class QRadioButton;
class TForm5;

struct AttributeControls {
    QCheckBox* normal;
    QRadioButton* readOnly;
    QRadioButton* hidden;
    QRadioButton* system;
};

AttributeControls FileAttributeControls(const TForm5& form);
AttributeControls FolderAttributeControls(const TForm5& form);

// What the "Normal" boxes do when their state changes.
void UncheckAndDisableRadios(const AttributeControls& controls);
void EnableRadios(const AttributeControls& controls);

// Sets the radio buttons, then the "Normal" box, whose own click handler runs when it changes.
// An unreadable state leaves all four unchecked and disabled.
void ShowAttributeState(const AttributeControls& controls, const AttributeState& state);
