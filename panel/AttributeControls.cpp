#include "panel/AttributeControls.h"

#include "app/TForm5.h"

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

} // namespace

AttributeControls FileAttributeControls(const TForm5& form) {
    return {form.CheckBox2, form.CheckBox1, form.CheckBox3, form.CheckBox4};
}

AttributeControls FolderAttributeControls(const TForm5& form) {
    return {form.CheckBox5, form.CheckBox6, form.CheckBox8, form.CheckBox7};
}

void UncheckAndDisableRadios(const AttributeControls& controls) {
    for (QRadioButton* radio : {controls.readOnly, controls.hidden, controls.system})
        setRadioChecked(radio, false);
    setRadiosEnabled(controls, false);
}

void EnableRadios(const AttributeControls& controls) {
    setRadiosEnabled(controls, true);
}

void ShowAttributeState(const AttributeControls& controls, const AttributeState& state) {
    setRadioChecked(controls.readOnly, state.readOnlyChecked);
    setRadioChecked(controls.hidden, state.hiddenChecked);
    setRadioChecked(controls.system, state.systemChecked);
    controls.normal->setChecked(state.normalChecked);
    if (state.normalChecked) {
        UncheckAndDisableRadios(controls);
        return;
    }
    setRadiosEnabled(controls, state.radiosEnabled);
    if (!state.readable)
        controls.normal->setEnabled(false);
}
