// What each control of the properties panels stands for: the picker pair of each time stamp, the
// controls of each attribute group and the tabs. Code that fills a panel or reads it back finds
// its controls here, never by number.
#pragma once

#include <cstdint>

class QAbstractButton;
class QCheckBox;
class QRadioButton;
class TDateTimePicker;
class TForm5;

// The tabs of TabControl1, by index.
enum PanelTab { SingleFileTab = 0, MultipleFilesTab = 1, FoldersTab = 2 };

PanelTab CurrentTab(const TForm5& form);

// One time stamp: the date picker holds its date, the time picker its time of day.
struct PickerPair {
    TDateTimePicker* date;
    TDateTimePicker* time;
};

struct TimeControls {
    PickerPair created;
    PickerPair accessed;
    PickerPair modified;
};

TimeControls FileTimeControls(const TForm5& form);
// Shown only: the folder panel never writes times.
TimeControls FolderTimeControls(const TForm5& form);

// The "Normal" box and the three radio buttons of one attribute group.
struct AttributeControls {
    QCheckBox* normal;
    QRadioButton* readOnly;
    QRadioButton* hidden;
    QRadioButton* system;
};

AttributeControls FileAttributeControls(const TForm5& form);
AttributeControls FolderAttributeControls(const TForm5& form);

enum class AttributeChoice { Normal, ReadOnly, Hidden, System };

// The attribute bits that a choice stands for, and the control that makes it.
std::uint32_t BitsOf(AttributeChoice choice);
const QAbstractButton* ControlOf(const AttributeControls& controls, AttributeChoice choice);
