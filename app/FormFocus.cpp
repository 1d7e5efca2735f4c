// Keyboard order and the names a screen reader speaks for every control.
#include "app/Accessibility.h"
#include "app/ControlRoles.h"
#include "app/TForm5.h"
#include "controls/Controls.h"
#include "controls/FilterComboBox.h"
#include "controls/ShellListView.h"
#include "controls/ShellTreeView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTabBar>

namespace {

void nameTimePair(const PickerPair& pair, const QString& stamp) {
    pair.date->setAccessibleName(stamp + QStringLiteral(" date"));
    pair.time->setAccessibleName(stamp + QStringLiteral(" time"));
}

} // namespace

void TForm5::setTabOrders() {
    // Within each parent the focus moves by ascending tab number; a container's place in
    // its parent's order is where the focus enters its own controls.
    const QList<QWidget*> chain = {
        FilterComboBox1, TabControl1, Button9, Button10,
        // S
        Edit3, Edit4, Button5, Button6, DateTimePicker4, DateTimePicker1, Button8, DateTimePicker6,
        DateTimePicker3, CheckBox2, CheckBox1, CheckBox4, CheckBox3, Button1, Button2, Button4,
        ComboBox1, Button7, DateTimePicker5, DateTimePicker2, Button3,
        // Panel2
        DateTimePicker7, DateTimePicker8, Button11, DateTimePicker9, DateTimePicker10, Button12,
        DateTimePicker11, DateTimePicker12, Button13, Edit1, CheckBox5, CheckBox6, CheckBox7,
        CheckBox8, Button15, Button16, Button17,
        // the tree and the list
        DirectoryListBox1, ShellListView1};
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

void TForm5::addTabSwitchKeys() {
    const std::pair<QKeyCombination, int> keys[] = {
        {Qt::CTRL | Qt::Key_Tab, 1},
        {Qt::CTRL | Qt::Key_PageDown, 1},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, -1},
        {Qt::CTRL | Qt::Key_PageUp, -1},
    };
    for (const auto& [key, step] : keys) {
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this,
                [this, step = step] {
                    const int count = TabControl1->count();
                    TabControl1->setCurrentIndex((TabControl1->currentIndex() + step + count) %
                                                 count);
                });
    }
}

void TForm5::setAccessibleNames() {
    // A control with a caption is spoken by it; the others get a name from their group
    // and role, and labels name the fields they stand beside.
    const std::pair<QWidget*, const char*> names[] = {
        {DirectoryListBox1, "Folder tree"},
        {ShellListView1, "File list"},
        {FilterComboBox1, "File type"},
        {TabControl1, "Properties tabs"},
        {S, "File properties"},
        {Panel2, "Folder properties"},
        {StatusBar1, "Status"},
        {Image2, "File icon"},
        {Image3, "Folder icon"},
        {Edit3, "File name"},
        {Edit4, "Extension"},
        {ComboBox1, "Size unit"},
        {Edit1, "Folder name"},
        {Button6, "Use Current Created Time"},
        {Button7, "Use Current Last Accessed Time"},
        {Button8, "Use Current Last Modified Time"},
        {Button11, "Use Current Folder Created Time"},
        {Button12, "Use Current Folder Last Accessed Time"},
        {Button13, "Use Current Folder Last Modified Time"},
        {Button1, "Apply!"},
        {Button15, "Apply! to folder"},
    };
    for (const auto& [control, name] : names)
        control->setAccessibleName(QString::fromLatin1(name));
    for (const auto& [times, panel] :
         {std::pair(FileTimeControls(*this), QString()),
          std::pair(FolderTimeControls(*this), QStringLiteral("Folder "))}) {
        nameTimePair(times.created, panel + QStringLiteral("Created Time"));
        nameTimePair(times.accessed, panel + QStringLiteral("Last Accessed Time"));
        nameTimePair(times.modified, panel + QStringLiteral("Last Modified Time"));
    }
    // Labels that show a value are spoken by their text, which Qt announces as it changes;
    // what the value is goes in the description.
    const std::pair<QLabel*, const char*> values[] = {
        {StatusPanel0, "Status"},
        {StatusPanel1, "Path that Apply! changes"},
        {Label4, "Approximate file size"},
    };
    for (const auto& [label, what] : values)
        label->setAccessibleDescription(QString::fromLatin1(what));

    // The boxes are named by their purpose (see ExposeToScreenReaders); the size unit's own
    // text field is named for it too.
    ComboBox1->lineEdit()->setAccessibleName(QStringLiteral("Size unit"));
    PopupMenu1->setAccessibleName(QStringLiteral("File list menu"));
    // The dot between the name and the extension says nothing read on its own.
    MarkAsDecoration(Label16);

    Label1->setBuddy(DirectoryListBox1);
    Label2->setBuddy(ShellListView1);
    Label15->setBuddy(Edit3);
    Label14->setBuddy(Edit4);
    Label3->setBuddy(ComboBox1);
    Label17->setBuddy(Image2);
    Label5->setBuddy(Edit1);
    Label6->setBuddy(Image3);
}
