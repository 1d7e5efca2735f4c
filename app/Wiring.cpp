// Every connection of a control's event to the handler that answers it, in one place. Each
// handler runs guarded: an error it raises and does not catch is shown in the standard error box
// and the program carries on.
#include "app/TForm5.h"

#include "browse/BrowseActions.h"
#include "browse/DropToShow.h"
#include "browse/FilterComboBox.h"
#include "browse/ShellListView.h"
#include "browse/ShellTreeView.h"
#include "panel/AttributeControls.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>

#include <concepts>
#include <functional>

void TForm5::wireEvents() {
    // `action` is a handler of the window or a routine taking the window first, followed by as
    // many of the signal's arguments as it takes.
    auto guarded = [this](auto action) {
        return [ this, action ](auto&&... args)
                   -> void requires std::invocable<decltype(action), TForm5&, decltype(args)...> {
            runHandler([&] { std::invoke(action, *this, args...); });
        };
    };

    connect(Button9, &QPushButton::clicked, this, guarded(&TForm5::Button9Click));
    connect(Button10, &QPushButton::clicked, this, guarded(&TForm5::Button10Click));

    // The folder tree.
    connect(DirectoryListBox1, &TShellTreeView::click, this,
            guarded(&TForm5::DirectoryListBox1Click));
    connect(DirectoryListBox1, &TShellTreeView::mouseDown, this,
            guarded(&TForm5::DirectoryListBox1MouseDown));
    connect(DirectoryListBox1, &TShellTreeView::dblClick, this,
            guarded(&TForm5::DirectoryListBox1DblClick));
    connect(DirectoryListBox1, &TShellTreeView::keyDown, this,
            guarded(&TForm5::DirectoryListBox1KeyDown));
    connect(DirectoryListBox1, &QTreeView::collapsed, this,
            guarded(&TForm5::DirectoryListBox1Collapsed));
    connect(DirectoryListBox1, &QTreeView::expanded, this,
            guarded(&TForm5::DirectoryListBox1Expanded));
    // The panel names the folder that its "Apply!" changes, however the tree came to it.
    connect(DirectoryListBox1, &TShellTreeView::selectedFolderChanged, this,
            guarded(&TForm5::update));
    connect(DirectoryListBox1, &TShellTreeView::openRequested, this, guarded(&OpenTreeFolder));
    connect(DirectoryListBox1, &TShellTreeView::propertiesRequested, this,
            guarded(&ShowTreeFolderProperties));
    connect(DirectoryListBox1, &TShellTreeView::changeTimesRequested, this,
            guarded(&TForm5::DirectoryListBox1ChangeTimes));

    // The file list; it follows the tree on its own.
    ShellListView1->followTree(*DirectoryListBox1);
    ShellListView1->onAddFolder = [this](const ShellItem& item, bool& canAdd) {
        runHandler([&] { ShellListView1AddFolder(ShellListView1, item, canAdd); });
    };
    connect(ShellListView1, &TShellListView::click, this, guarded(&TForm5::ShellListView1Click));
    connect(ShellListView1, &TShellListView::change, this, guarded(&TForm5::ShellListView1Change));
    connect(ShellListView1, &TShellListView::keyDown, this,
            guarded(&TForm5::ShellListView1KeyDown));
    connect(ShellListView1, &TShellListView::openRequested, this, guarded(&TForm5::Open1Click));
    connect(ShellListView1, &TShellListView::propertiesRequested, this,
            guarded(&TForm5::Properties1Click));
    connect(ShellListView1, &TShellListView::parentRequested, this, guarded(&ShowParentFolder));
    connect(ShellListView1, &TShellListView::readFailed, this, guarded(&ShowListUnreadable));
    connect(ShellListView1, &TShellListView::readRecovered, this, guarded(&ShowListReadable));
    connect(ShellListView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        PopupMenu1->popup(ShellListView1->viewport()->mapToGlobal(at));
    });
    connect(FilterComboBox1, &QComboBox::activated, this, guarded(&TForm5::FilterComboBox1Change));
    connect(PopupMenu1, &QMenu::aboutToShow, this, guarded(&TForm5::PopupMenu1Popup));
    connect(Refresh1, &QAction::triggered, this, guarded(&TForm5::Refresh1Click));
    connect(Open1, &QAction::triggered, this, guarded(&TForm5::Open1Click));
    connect(Properties1, &QAction::triggered, this, guarded(&TForm5::Properties1Click));
    connect(Undo1, &QAction::triggered, this, guarded(&TForm5::Undo1Click));
    connect(NothingToUndoKey, &QShortcut::activated, this, guarded(&TForm5::Undo1Click));
    connect(ChangeTimes1, &QAction::triggered, this, guarded(&TForm5::ChangeTimes1Click));
    // Ctrl+T works whenever files are selected, not only once the menu has been shown.
    connect(ShellListView1, &TShellListView::change, this, guarded(&TForm5::PopupMenu1Popup));
    connect(Button3, &QPushButton::clicked, this, guarded(&TForm5::Button3Click));
    ShowDropsOn(*this);

    // The properties panel.
    connect(ComboBox1, &QComboBox::currentTextChanged, this, guarded(&TForm5::ComboBox1Change));
    connect(TabControl1, &QTabBar::currentChanged, this, guarded(&TForm5::TabControl1Change));
    // A check box reports every change of its state, also one made by the program.
    connect(CheckBox2, &QCheckBox::toggled, this, guarded(&TForm5::CheckBox2Click));
    connect(CheckBox5, &QCheckBox::toggled, this, guarded(&TForm5::CheckBox5Click));
    ChooseRadiosByArrows(FileAttributeControls(*this));
    ChooseRadiosByArrows(FolderAttributeControls(*this));
    connect(Button6, &QPushButton::clicked, this, guarded(&TForm5::Button6Click));
    connect(Button7, &QPushButton::clicked, this, guarded(&TForm5::Button7Click));
    connect(Button8, &QPushButton::clicked, this, guarded(&TForm5::Button8Click));
    connect(Button11, &QPushButton::clicked, this, guarded(&TForm5::Button11Click));
    connect(Button12, &QPushButton::clicked, this, guarded(&TForm5::Button12Click));
    connect(Button13, &QPushButton::clicked, this, guarded(&TForm5::Button13Click));
    connect(Button2, &QPushButton::clicked, this, guarded(&TForm5::Button2Click));
    connect(Button4, &QPushButton::clicked, this, guarded(&TForm5::Button4Click));
    connect(Button16, &QPushButton::clicked, this, guarded(&TForm5::Button16Click));

    // Applying changes and saving icons.
    connect(Button1, &QPushButton::clicked, this, guarded(&TForm5::Button1Click));
    connect(Button15, &QPushButton::clicked, this, guarded(&TForm5::Button15Click));
    connect(Button5, &QPushButton::clicked, this, guarded(&TForm5::Button5Click));
    connect(Button17, &QPushButton::clicked, this, guarded(&TForm5::Button17Click));
}
