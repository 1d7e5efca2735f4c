// The properties panel's handlers: the size unit, the tabs, the "Normal" boxes, the "Use
// Current" buttons and the shell buttons.
#include "app/TForm5.h"

#include "app/ControlRoles.h"
#include "controls/Controls.h"
#include "controls/MessageBoxes.h"
#include "panel/AttributeControls.h"
#include "panel/PickerValues.h"
#include "services/shell/PathText.h"
#include "services/shell/Shell.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabBar>

namespace {

void setTopAndHeight(QWidget* control, int top, int height) {
    control->move(control->x(), top);
    control->resize(control->width(), height);
}

// The panel and the button layout that belong to the tab shown.
void showPanelOfTab(TForm5& f) {
    const PanelTab tab = CurrentTab(f);
    // The folder panel covers the file panel, whose frame still shows around it; the file
    // panel's controls are hidden, not only covered, so that neither the keyboard nor a screen
    // reader reaches them. The button layouts below show again what the file tab shows.
    for (QWidget* control :
         FilePanelOf(f).frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        control->setVisible(tab != FoldersTab);
    FolderPanelOf(f).frame->setVisible(tab == FoldersTab);
    if (tab == SingleFileTab)
        f.ApplySingleFileButtonLayout();
    else if (tab == MultipleFilesTab)
        f.ApplyMultipleFilesButtonLayout();
}

} // namespace

void TForm5::ApplySingleFileButtonLayout() {
    const FilePanel file = FilePanelOf(*this);
    file.apply->move(file.apply->x(), 330);
    file.selectAll->hide();
    setTopAndHeight(file.open, 359, 26);
    setTopAndHeight(file.properties, 387, 26);
}

void TForm5::ApplyMultipleFilesButtonLayout() {
    const FilePanel file = FilePanelOf(*this);
    file.apply->move(file.apply->x(), 330);
    file.selectAll->show();
    file.selectAll->move(file.selectAll->x(), 358);
    setTopAndHeight(file.open, 380, 20);
    setTopAndHeight(file.properties, 401, 20);
}

// The file panel's size unit: the stored size again in the unit now named.
void TForm5::ComboBox1Change() {
    ShowFileSize(storedFileSize_);
}

void TForm5::TabControl1Change() {
    // The panel follows the tab even when the refresh fails; the error still ends the handler.
    try {
        update();
    } catch (...) {
        showPanelOfTab(*this);
        throw;
    }
    showPanelOfTab(*this);
}

// "Normal File" and "Normal Folder".
void TForm5::CheckBox2Click() {
    FollowNormalBox(FileAttributeControls(*this));
}

void TForm5::CheckBox5Click() {
    FollowNormalBox(FolderAttributeControls(*this));
}

// The file panel's "Use Current" of each time.
void TForm5::Button6Click() {
    ShowNowInPair(FileTimeControls(*this).created);
}

void TForm5::Button7Click() {
    ShowNowInPair(FileTimeControls(*this).accessed);
}

void TForm5::Button8Click() {
    ShowNowInPair(FileTimeControls(*this).modified);
}

// The folder panel's "Use Current" of each time: the folder times are shown read-only, and these
// three buttons are never enabled.
void TForm5::Button11Click() {}
void TForm5::Button12Click() {}
void TForm5::Button13Click() {}

// "Open Selected File", "Open Properties Dialog For Selected File" and "... For Folder": the
// panel's shell buttons do what the list's menu items do.
void TForm5::Button2Click() {
    Open1Click();
}

void TForm5::Button4Click() {
    Properties1Click();
}

void TForm5::Button16Click() {
    if (const ShellItem* folder = TreeFolder(); folder && folder->hasPath())
        ShowPropertiesOrTell(this, TextOf(folder->path));
}
