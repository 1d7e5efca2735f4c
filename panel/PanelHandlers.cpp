// The properties panel's handlers: the size unit, the tabs, the "Normal" boxes, the "Use
// Current" buttons and the shell buttons.
#include "app/TForm5.h"

#include "app/Controls.h"
#include "browse/NativeNames.h"
#include "panel/AttributeControls.h"
#include "panel/PanelTabs.h"
#include "panel/PickerValues.h"
#include "services/shell/Shell.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabBar>

namespace {

void setTopAndHeight(QWidget* control, int top, int height) {
    control->move(control->x(), top);
    control->resize(control->width(), height);
}

void applyMultipleFilesButtonLayout(TForm5& f) {
    f.Button1->move(f.Button1->x(), 330);
    f.Button3->show();
    f.Button3->move(f.Button3->x(), 358);
    setTopAndHeight(f.Button2, 380, 20);
    setTopAndHeight(f.Button4, 401, 20);
}

// The panel and the button layout that belong to the tab shown.
void showPanelOfTab(TForm5& f) {
    const int tab = f.TabControl1->currentIndex();
    f.Panel2->setVisible(tab == FoldersTab);
    if (tab == SingleFileTab)
        f.ApplySingleFileButtonLayout();
    else if (tab == MultipleFilesTab)
        applyMultipleFilesButtonLayout(f);
}

// Both pickers get the whole present moment. The clock is read once: read twice, a click
// just before midnight would combine today's time with tomorrow's date.
void showNowInPair(TDateTimePicker* timePicker, TDateTimePicker* datePicker) {
    const QDateTime now = PlainNow();
    timePicker->setValue(now);
    datePicker->setValue(now);
}

} // namespace

void TForm5::ApplySingleFileButtonLayout() {
    Button1->move(Button1->x(), 330);
    Button3->hide();
    setTopAndHeight(Button2, 359, 26);
    setTopAndHeight(Button4, 387, 26);
}

void TForm5::ComboBox1Change() {
    ShowFileSize(StoredFileSize);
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
    if (CheckBox2->isChecked())
        UncheckAndDisableRadios(FileAttributeControls(*this));
    else
        EnableRadios(FileAttributeControls(*this));
}

void TForm5::CheckBox5Click() {
    if (CheckBox5->isChecked())
        UncheckAndDisableRadios(FolderAttributeControls(*this));
    else
        EnableRadios(FolderAttributeControls(*this));
}

void TForm5::Button6Click() {
    showNowInPair(DateTimePicker1, DateTimePicker4);
}

void TForm5::Button7Click() {
    showNowInPair(DateTimePicker2, DateTimePicker5);
}

void TForm5::Button8Click() {
    showNowInPair(DateTimePicker3, DateTimePicker6);
}

// The folder times are shown read-only: these three buttons are never enabled.
void TForm5::Button11Click() {}
void TForm5::Button12Click() {}
void TForm5::Button13Click() {}

void TForm5::Button2Click() {
    if (const ShellItem* item = SelectedListItem())
        OpenWithAssociatedProgram(this, TextOf(item->path));
}

void TForm5::Button4Click() {
    if (const ShellItem* item = SelectedListItem())
        ShowPropertiesOrTell(this, TextOf(item->path));
}

void TForm5::Button16Click() {
    if (const ShellItem* folder = TreeFolder(); folder && folder->hasPath())
        ShowPropertiesOrTell(this, TextOf(folder->path));
}
