/*
 * Drives a group of one "Normal" box and three radio buttons from two sides: the box's own change,
 * and a state computed from attribute bits. Both end in the same helper, which clears the radio
 * buttons before it disables them.
 */
#include "panel/AttributeControls.h"

#include <QCheckBox>
#include <QRadioButton>

namespace {

void setRadioChecked(QRadioButton* radio, bool checked) {
    if (checked || !radio->isChecked()) {
        radio->setChecked(checked);
        return;
    }
    // A radio button of an exclusive group refuses to be unchecked on its own.
    radio->setAutoExclusive(false);
    radio->setChecked(false);
    radio->setAutoExclusive(true);
}

void setRadiosEnabled(const AttributeControls& controls, bool enabled) {
    for (QRadioButton* radio : {controls.readOnly, controls.hidden, controls.system})
        radio->setEnabled(enabled);
}

void uncheckAndDisableRadios(const AttributeControls& controls) {
    for (QRadioButton* radio : {controls.readOnly, controls.hidden, controls.system})
        setRadioChecked(radio, false);
    setRadiosEnabled(controls, false);
}

} // namespace

void FollowNormalBox(const AttributeControls& controls) {
    if (controls.normal->isChecked())
        uncheckAndDisableRadios(controls);
    else
        setRadiosEnabled(controls, true);
}

void ShowAttributeState(const AttributeControls& controls, const AttributeState& state) {
    setRadioChecked(controls.readOnly, state.readOnlyChecked);
    setRadioChecked(controls.hidden, state.hiddenChecked);
    setRadioChecked(controls.system, state.systemChecked);
    controls.normal->setChecked(state.normalChecked);
    // Done here as well as in the box's handler, since setChecked signals nothing when the box was
    // checked already.
    if (state.normalChecked) {
        uncheckAndDisableRadios(controls);
        return;
    }
    // Comes after the box is set, because its handler may just have enabled the radio buttons.
    setRadiosEnabled(controls, state.radiosEnabled);
    if (!state.readable)
        controls.normal->setEnabled(false);
}
