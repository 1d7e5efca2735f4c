/*
 * Gathers the form's numbered controls into small structs by role, and turns an attribute choice
 * into its bits or its control. The structs own nothing: they copy the form's pointers, so the
 * controls must be created first and must outlive them.
 */
#include "app/ControlRoles.h"

#include "app/TForm5.h"
#include "services/FileAttributes.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTabBar>

PanelTab CurrentTab(const TForm5& form) {
    // Holds as long as createControls adds the tabs in the enum's order.
    return static_cast<PanelTab>(form.TabControl1->currentIndex());
}

TimeControls FileTimeControls(const TForm5& form) {
    // Order is created, accessed, modified, with the date before the time: DateTimePicker4 is the
    // created date, DateTimePicker1 its time.
    return {{form.DateTimePicker4, form.DateTimePicker1},
            {form.DateTimePicker5, form.DateTimePicker2},
            {form.DateTimePicker6, form.DateTimePicker3}};
}

TimeControls FolderTimeControls(const TForm5& form) {
    return {{form.DateTimePicker7, form.DateTimePicker8},
            {form.DateTimePicker9, form.DateTimePicker10},
            {form.DateTimePicker11, form.DateTimePicker12}};
}

AttributeControls FileAttributeControls(const TForm5& form) {
    return {form.CheckBox2, form.CheckBox1, form.CheckBox3, form.CheckBox4};
}

AttributeControls FolderAttributeControls(const TForm5& form) {
    // CheckBox8 is hidden and CheckBox7 system, so the numbers run backwards here.
    return {form.CheckBox5, form.CheckBox6, form.CheckBox8, form.CheckBox7};
}

std::uint32_t BitsOf(AttributeChoice choice) {
    switch (choice) {
    case AttributeChoice::ReadOnly:
        return attr::ReadOnly;
    case AttributeChoice::Hidden:
        return attr::Hidden;
    case AttributeChoice::System:
        return attr::System;
    case AttributeChoice::Normal:
        break;
    }
    return attr::Normal;
}

const QAbstractButton* ControlOf(const AttributeControls& controls, AttributeChoice choice) {
    switch (choice) {
    case AttributeChoice::ReadOnly:
        return controls.readOnly;
    case AttributeChoice::Hidden:
        return controls.hidden;
    case AttributeChoice::System:
        return controls.system;
    case AttributeChoice::Normal:
        break;
    }
    return controls.normal;
}
