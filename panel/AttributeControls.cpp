/*
 * Keeps a "Normal" box and its three radio buttons consistent, and lets the arrow keys choose
 * among the radios. Showing a state and toggling the box share the same helpers, so a checked box
 * leaves the radios cleared and disabled either way. The widgets themselves hold what is chosen;
 * the key filter adds only a flag for the key press it is passing on.
 */
#include "panel/AttributeControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QRadioButton>

namespace {

class ArrowsChooseRadios : public QObject {
public:
    ArrowsChooseRadios(const AttributeControls& controls, QObject* parent)
        : QObject(parent), controls_(controls) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (passing_ || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool arrow = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down ||
                           key->key() == Qt::Key_Left || key->key() == Qt::Key_Right;
        if (!arrow || key->modifiers() != Qt::NoModifier)
            return false;
        // The button moves the focus as it always does; the radio reached is then chosen.
        passing_ = true;
        // This comes back through the same filter, where passing_ lets it through to the button.
        // Returning true afterwards keeps the button from handling the key twice.
        QCoreApplication::sendEvent(watched, event);
        passing_ = false;
        QWidget* reached = QApplication::focusWidget();
        // If focus stayed put or went to the "Normal" box, nothing is clicked.
        for (QRadioButton* radio : {controls_.readOnly, controls_.hidden, controls_.system})
            if (radio == reached && radio != watched && radio->isEnabled() && !radio->isChecked())
                radio->click();
        return true;
    }

private:
    // A copy, so the caller's struct need not outlive the filter.
    AttributeControls controls_;
    bool passing_ = false;
};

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
    if (state.normalChecked) {
        // Setting a box that was already checked signals no change, so the radios are cleared here
        // as well.
        uncheckAndDisableRadios(controls);
        return;
    }
    // Must follow the change of the box: unchecking it can run FollowNormalBox, which enables the
    // radios whatever the state says.
    setRadiosEnabled(controls, state.radiosEnabled);
    if (!state.readable)
        controls.normal->setEnabled(false);
}

void ChooseRadiosByArrows(const AttributeControls& controls) {
    // One filter serves all four controls, and the box owns it as its parent. Each call installs
    // another.
    auto* chooser = new ArrowsChooseRadios(controls, controls.normal);
    controls.normal->installEventFilter(chooser);
    for (QRadioButton* radio : {controls.readOnly, controls.hidden, controls.system})
        radio->installEventFilter(chooser);
}
