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

FilePanel FilePanelOf(const TForm5& form) {
    return {.frame = form.S,
            .heading = form.Panel1,
            .nameCaption = form.Label15,
            .name = form.Edit3,
            .extensionCaption = form.Label14,
            .dot = form.Label16,
            .extension = form.Edit4,
            .iconCaption = form.Label17,
            .icon = form.Image2,
            .saveIcon = form.Button5,
            .sizeCaption = form.Label3,
            .size = form.Label4,
            .sizeUnit = form.ComboBox1,
            .timeGroups = {form.GroupBox4, form.GroupBox5, form.GroupBox6},
            .times = FileTimeControls(form),
            .useCurrent = {form.Button6, form.Button7, form.Button8},
            .attributeGroup = form.GroupBox1,
            .attributes = FileAttributeControls(form),
            .apply = form.Button1,
            .selectAll = form.Button3,
            .open = form.Button2,
            .properties = form.Button4};
}

FolderPanel FolderPanelOf(const TForm5& form) {
    return {.frame = form.Panel2,
            .nameCaption = form.Label5,
            .name = form.Edit1,
            .iconCaption = form.Label6,
            .icon = form.Image3,
            .saveIcon = form.Button17,
            .timeGroups = {form.GroupBox2, form.GroupBox3, form.GroupBox7},
            .times = FolderTimeControls(form),
            .useCurrent = {form.Button11, form.Button12, form.Button13},
            .note = form.Label9,
            .attributeGroup = form.GroupBox8,
            .attributes = FolderAttributeControls(form),
            .apply = form.Button15,
            .properties = form.Button16};
}

WindowControls WindowControlsOf(const TForm5& form) {
    return {.clientArea = form.ClientArea,
            .bevel = form.Bevel1,
            .treeCaption = form.Label1,
            .listCaption = form.Label2,
            .folderTree = form.DirectoryListBox1,
            .fileList = form.ShellListView1,
            .fileTypeFilter = form.FilterComboBox1,
            .tabs = form.TabControl1,
            .placeholder = form.Image1,
            .about = form.Button9,
            .exit = form.Button10,
            .statusBar = form.StatusBar1,
            .listState = form.StatusPanel0,
            .status = form.StatusPanel1,
            .saveIconDialog = form.SaveDialog1,
            .listMenu = {.menu = form.PopupMenu1,
                         .refresh = form.Refresh1,
                         .open = form.Open1,
                         .properties = form.Properties1,
                         .undo = form.Undo1,
                         .nothingToUndoKey = form.NothingToUndoKey,
                         .changeTimes = form.ChangeTimes1}};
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
