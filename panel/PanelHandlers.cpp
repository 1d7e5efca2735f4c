// The properties panel's handlers: the size unit, the tabs, the "Normal" boxes, the "Use
// Current" buttons and the shell buttons.
#include "app/TForm5.h"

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
    for (QWidget* control : f.S->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        control->setVisible(tab != FoldersTab);
    f.Panel2->setVisible(tab == FoldersTab);
    if (tab == SingleFileTab)
        f.ApplySingleFileButtonLayout();
    else if (tab == MultipleFilesTab)
        f.ApplyMultipleFilesButtonLayout();
}

} // namespace

void TForm5::ApplySingleFileButtonLayout() {
    Button1->move(Button1->x(), 330);
    Button3->hide();
    setTopAndHeight(Button2, 359, 26);
    setTopAndHeight(Button4, 387, 26);
}

void TForm5::ApplyMultipleFilesButtonLayout() {
    Button1->move(Button1->x(), 330);
    Button3->show();
    Button3->move(Button3->x(), 358);
    setTopAndHeight(Button2, 380, 20);
    setTopAndHeight(Button4, 401, 20);
}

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

void TForm5::CheckBox2Click() {
    FollowNormalBox(FileAttributeControls(*this));
}

void TForm5::CheckBox5Click() {
    FollowNormalBox(FolderAttributeControls(*this));
}

void TForm5::Button6Click() {
    ShowNowInPair(FileTimeControls(*this).created);
}

void TForm5::Button7Click() {
    ShowNowInPair(FileTimeControls(*this).accessed);
}

void TForm5::Button8Click() {
    ShowNowInPair(FileTimeControls(*this).modified);
}

// The folder times are shown read-only: these three buttons are never enabled.
void TForm5::Button11Click() {}
void TForm5::Button12Click() {}
void TForm5::Button13Click() {}

// The panel's shell buttons do what the list's menu items do.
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
