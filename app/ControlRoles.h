// What each control of the window stands for: the two properties panels, control by control, and
// the window's own controls (the tree, the list, the tabs, the status bar, the list's menu). Code
// outside the window's layout finds its controls here, by role, never by number.
#pragma once

#include <cstdint>

class QAbstractButton;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QShortcut;
class QStatusBar;
class QTabBar;
class QWidget;
class TBevel;
class TDateTimePicker;
class TFilterComboBox;
class TForm5;
class TImage;
class TSaveDialog;
class TShellListView;
class TShellTreeView;

// The tabs of TabControl1, by index.
enum PanelTab { SingleFileTab = 0, MultipleFilesTab = 1, FoldersTab = 2 };

PanelTab CurrentTab(const TForm5& form);

// One time stamp: the date picker holds its date, the time picker its time of day.
struct PickerPair {
    TDateTimePicker* date;
    TDateTimePicker* time;
};

// One control (or pair) for each of the three times, in the panels' order.
template <class Control> struct PerTime {
    Control created;
    Control accessed;
    Control modified;
};

using TimeControls = PerTime<PickerPair>;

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

// The panel of the "Single File" and "Multiple Files" tabs.
struct FilePanel {
    QFrame* frame;
    // "<name> Properties", the selection count, or "Please Select A File From The List".
    QLabel* heading;
    QLabel* nameCaption;
    QLineEdit* name;
    QLabel* extensionCaption;
    // The dot between the name and the extension.
    QLabel* dot;
    QLineEdit* extension;
    QLabel* iconCaption;
    TImage* icon;
    // "Save To File": the icon into an image file.
    QPushButton* saveIcon;
    QLabel* sizeCaption;
    // The size in the unit that `sizeUnit` names.
    QLabel* size;
    QComboBox* sizeUnit;
    PerTime<QGroupBox*> timeGroups;
    TimeControls times;
    PerTime<QPushButton*> useCurrent;
    QGroupBox* attributeGroup;
    AttributeControls attributes;
    QPushButton* apply;
    // "Select All Files", on the "Multiple Files" tab only.
    QPushButton* selectAll;
    // "Open Selected File" and "Open Properties Dialog For Selected File".
    QPushButton* open;
    QPushButton* properties;
};

FilePanel FilePanelOf(const TForm5& form);

// The panel of the "Folders" tab: the tree's folder.
struct FolderPanel {
    QFrame* frame;
    QLabel* nameCaption;
    // Shown, never typed over.
    QLineEdit* name;
    QLabel* iconCaption;
    TImage* icon;
    // "Save Icon To Image File".
    QPushButton* saveIcon;
    // The times are shown only: these are never enabled.
    PerTime<QGroupBox*> timeGroups;
    TimeControls times;
    PerTime<QPushButton*> useCurrent;
    // "Note: Settings Will Be Applied To Folders And Not There Contents".
    QLabel* note;
    QGroupBox* attributeGroup;
    AttributeControls attributes;
    QPushButton* apply;
    // "Open Properties Dialog For Folder".
    QPushButton* properties;
};

FolderPanel FolderPanelOf(const TForm5& form);

// The file list's context menu.
struct ListMenu {
    QMenu* menu;
    QAction* refresh;
    QAction* open;
    QAction* properties;
    // "Undo Last Change (n)", also Ctrl+Z.
    QAction* undo;
    // Ctrl+Z while there is nothing to undo: says so.
    QShortcut* nothingToUndoKey;
    // "Change Times...", also Ctrl+T.
    QAction* changeTimes;
};

// The controls placed directly on the window, around the panels.
struct WindowControls {
    QWidget* clientArea;
    // The line above "About" and "Exit".
    TBevel* bevel;
    QLabel* treeCaption;
    QLabel* listCaption;
    TShellTreeView* folderTree;
    TShellListView* fileList;
    // The file-type filter below the list.
    TFilterComboBox* fileTypeFilter;
    QTabBar* tabs;
    // Hidden; holds the picture the panels show where they show no icon.
    TImage* placeholder;
    QPushButton* about;
    QPushButton* exit;
    QStatusBar* statusBar;
    // "Initializing...", "Ready" or "Unreadable": the state of the list's reading.
    QLabel* listState;
    // The path that "Apply!" changes, or why it is disabled; the progress of a change.
    QLabel* status;
    // Where an icon is saved.
    TSaveDialog* saveIconDialog;
    ListMenu listMenu;
};

WindowControls WindowControlsOf(const TForm5& form);

enum class AttributeChoice { Normal, ReadOnly, Hidden, System };

// The attribute bits that a choice stands for, and the control that makes it.
std::uint32_t BitsOf(AttributeChoice choice);
const QAbstractButton* ControlOf(const AttributeControls& controls, AttributeChoice choice);
