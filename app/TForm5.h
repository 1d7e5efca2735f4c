// The main window: every control of the layout and every handler of the program.
// The handlers are defined in the folder of their subsystem (app/, browse/, panel/,
// apply/, changetimes/, iconexport/). Code outside app/ reaches the controls by their roles
// (app/ControlRoles.h).
#pragma once

#include <QMainWindow>

#include "controls/ShellItem.h"
#include "services/ChangeJournal.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QAction;
class QComboBox;
class QCheckBox;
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
class TBevel;
class TDateTimePicker;
class TFilterComboBox;
class TImage;
class TSaveDialog;
class TShellListView;
class TShellTreeView;

class TForm5 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);
    ~TForm5() override;

    // Recomputes the properties panel from the tree's folder, the list's selection and the tab.
    // It hides QWidget::update(), which nothing of ours calls on the window: a repaint of it is
    // asked for as QWidget::update().
    void update();

    // Runs a handler; an error it raises and does not catch ends it and is shown in the
    // standard error box, and the program carries on.
    void runHandler(const std::function<void()>& handler);

    // Controls placed directly on the window.
    QWidget* ClientArea;               // everything below the title bar but the status bar
    TBevel* Bevel1;                    // the line above "About" and "Exit"
    QLabel* Label1;                    // "File Folder:", above the tree
    QLabel* Label2;                    // "File List:", above the list
    TImage* Image1;                    // hidden: the placeholder picture where no icon is shown
    QFrame* S;                         // the file panel's frame (the first two tabs)
    TFilterComboBox* FilterComboBox1;  // the file-type filter below the list
    QStatusBar* StatusBar1;            // the status bar
    QLabel* StatusPanel0;              // the status bar's "Initializing...", "Ready", "Unreadable"
    QLabel* StatusPanel1;              // the status bar's path, or why "Apply!" is disabled
    QPushButton* Button9;              // "About"
    QPushButton* Button10;             // "Exit"
    QTabBar* TabControl1;              // the tabs "Single File", "Multiple Files", "Folders"
    QFrame* Panel2;                    // the folder panel's frame (the "Folders" tab)
    TShellTreeView* DirectoryListBox1; // the folder tree
    TShellListView* ShellListView1;    // the file list
    TSaveDialog* SaveDialog1;          // where an icon is saved
    QMenu* PopupMenu1;                 // the file list's menu
    QAction* Refresh1;                 // the list menu's "Refresh"
    QAction* Open1;                    // the list menu's "Open"
    QAction* Properties1;              // the list menu's "Properties"
    QAction* Undo1;                    // the list menu's "Undo Last Change", also Ctrl+Z
    // Ctrl+Z while there is nothing to undo: says so.
    QShortcut* NothingToUndoKey;
    QAction* ChangeTimes1; // the list menu's "Change Times...", also Ctrl+T

    // Panel S: the file properties.
    QLabel* Label14;      // the file panel's "Extension:"
    QLabel* Label15;      // the file panel's "Filename:"
    QLabel* Label16;      // the file panel's "." between name and extension
    TImage* Image2;       // the file panel's icon
    QLabel* Label17;      // the file panel's "Icon:"
    QLabel* Label3;       // the file panel's "Approximate File Size:"
    QLabel* Label4;       // the file panel's size, in the unit of ComboBox1
    QLabel* Panel1;       // the file panel's heading: "<name> Properties" or the selection count
    QLineEdit* Edit3;     // the file panel's name
    QLineEdit* Edit4;     // the file panel's extension
    QPushButton* Button5; // the file panel's "Save To File" (its icon)
    QGroupBox* GroupBox4; // the file panel's "Created Time"
    QGroupBox* GroupBox6; // the file panel's "Last Modified Time"
    QGroupBox* GroupBox1; // the file panel's "File Attributes"
    QPushButton* Button1; // the file panel's "Apply!"
    QPushButton* Button2; // the file panel's "Open Selected File"
    QPushButton* Button4; // the file panel's "Open Properties Dialog For Selected File"
    QComboBox* ComboBox1; // the file panel's size unit
    QGroupBox* GroupBox5; // the file panel's "Last Accessed Time"
    QPushButton* Button3; // the file panel's "Select All Files" ("Multiple Files" tab)
    QPushButton* Button6; // the file panel's created "Use Current"
    TDateTimePicker* DateTimePicker4; // the file panel's created date
    TDateTimePicker* DateTimePicker1; // the file panel's created time of day
    QPushButton* Button8;             // the file panel's modified "Use Current"
    TDateTimePicker* DateTimePicker6; // the file panel's modified date
    TDateTimePicker* DateTimePicker3; // the file panel's modified time of day
    QCheckBox* CheckBox2;             // the file panel's "Normal File"
    QRadioButton* CheckBox1;          // the file panel's "Read-Only"
    QRadioButton* CheckBox4;          // the file panel's "System File"
    QRadioButton* CheckBox3;          // the file panel's "Hidden"
    QPushButton* Button7;             // the file panel's accessed "Use Current"
    TDateTimePicker* DateTimePicker5; // the file panel's accessed date
    TDateTimePicker* DateTimePicker2; // the file panel's accessed time of day

    // Panel Panel2: the folder properties.
    QLabel* Label5;        // the folder panel's "Folder name:"
    QLabel* Label6;        // the folder panel's "Icon:"
    TImage* Image3;        // the folder panel's icon
    QLabel* Label9;        // the folder panel's "Note: Settings Will Be Applied To Folders..."
    QGroupBox* GroupBox2;  // the folder panel's "Created Time"
    QGroupBox* GroupBox3;  // the folder panel's "Last Accessed Time"
    QGroupBox* GroupBox7;  // the folder panel's "Last Modified Time"
    QLineEdit* Edit1;      // the folder panel's name, read-only
    QGroupBox* GroupBox8;  // the folder panel's "Folder Attributes"
    QPushButton* Button15; // the folder panel's "Apply!"
    QPushButton* Button16; // the folder panel's "Open Properties Dialog For Folder"
    QPushButton* Button17; // the folder panel's "Save Icon To Image File"
    TDateTimePicker* DateTimePicker7;  // the folder panel's created date
    TDateTimePicker* DateTimePicker8;  // the folder panel's created time of day
    QPushButton* Button11;             // the folder panel's created "Use Current", never enabled
    TDateTimePicker* DateTimePicker9;  // the folder panel's accessed date
    TDateTimePicker* DateTimePicker10; // the folder panel's accessed time of day
    QPushButton* Button12;             // the folder panel's accessed "Use Current", never enabled
    TDateTimePicker* DateTimePicker11; // the folder panel's modified date
    TDateTimePicker* DateTimePicker12; // the folder panel's modified time of day
    QPushButton* Button13;             // the folder panel's modified "Use Current", never enabled
    QCheckBox* CheckBox5;              // the folder panel's "Normal Folder"
    QRadioButton* CheckBox6;           // the folder panel's "Read-Only"
    QRadioButton* CheckBox7;           // the folder panel's "System Folder"
    QRadioButton* CheckBox8;           // the folder panel's "Hidden Folder"

    // The byte count of the file last shown, which a change of unit shows anew.
    std::int64_t StoredFileSize() const { return storedFileSize_; }
    void SetStoredFileSize(std::int64_t size) { storedFileSize_ = size; }
    // The file and the folder as their panels show them, when they could be read: "Apply!"
    // changes an entry only while it is still so.
    const std::optional<EntryState>& ShownFileState() const { return shownFileState_; }
    void SetShownFileState(std::optional<EntryState> state) { shownFileState_ = std::move(state); }
    const std::optional<EntryState>& ShownFolderState() const { return shownFolderState_; }
    void SetShownFolderState(std::optional<EntryState> state) {
        shownFolderState_ = std::move(state);
    }

    // Start-up and lifecycle (app/TForm5.cpp).
    void FormCreate();    // places the window, starts loading, pickers to now
    void FormActivate();  // first focus: loads again, fills the panel
    void Button9Click();  // "About"
    void Button10Click(); // "Exit"
    // Runs on the main thread, handed over by a Loader.
    void FinishLoading();

    // Browsing: the queries the other subsystems ask of the tree and the list.
    // The tree's selected node's item; null when no node is selected.
    const ShellItem* TreeFolder() const;
    // The selected row with the lowest position; null when no row is selected.
    const ShellItem* SelectedListItem() const;
    int SelectedCount() const;
    // The selected rows that are not folders, in list order; valid until the list changes.
    std::vector<const ShellItem*> SelectedFileItems() const;
    // Their full paths.
    std::vector<NativePath> SelectedFilePaths() const;
    // Re-reads the list. With `reselect` given, that file is selected again when it is still
    // listed; otherwise the lowest selected position is kept.
    void RereadList(const NativePath& reselect = {});
    void SelectEveryItem();

    // Browsing handlers (browse/BrowseHandlers.cpp).
    void DirectoryListBox1Click();                           // the tree: a click
    void DirectoryListBox1MouseDown(Qt::MouseButton button); // the tree: a mouse button pressed
    void DirectoryListBox1DblClick();                        // the tree: a double click
    void DirectoryListBox1KeyDown(int& key);                 // the tree: a key
    void DirectoryListBox1Collapsed();                       // the tree: a folder collapsed
    void DirectoryListBox1Expanded();                        // the tree: a folder expanded
    void ShellListView1Click();                              // the list: a click
    void ShellListView1Change();                             // the list: its selection changed
    void ShellListView1KeyDown(int& key);                    // the list: a key
    void FilterComboBox1Change(); // the file-type filter: a category chosen
    void PopupMenu1Popup();       // the list menu opens: which items apply
    void Refresh1Click();         // the list menu's "Refresh"
    void Open1Click();            // the list menu's "Open"
    void Properties1Click();      // the list menu's "Properties"
    void Button3Click();          // the file panel's "Select All Files"
    // Decides whether an item read into the list is listed, by the filter box's category.
    void ShellListView1AddFolder(QObject* Sender, const ShellItem& AFolder, bool& CanAdd);

    // Properties panel (panel/PanelUpdate.cpp, panel/PanelHandlers.cpp).
    // Shows `size` in Label4 in the unit that ComboBox1 names.
    void ShowFileSize(std::int64_t size);
    // Button1 to Button4 where the "Single File" and the "Multiple Files" tab want them.
    void ApplySingleFileButtonLayout();
    void ApplyMultipleFilesButtonLayout();
    void ComboBox1Change();   // the file panel's size unit
    void TabControl1Change(); // the tabs: another tab shown
    void CheckBox2Click();    // the file panel's "Normal File"
    void CheckBox5Click();    // the folder panel's "Normal Folder"
    void Button6Click();      // the file panel's created "Use Current"
    void Button7Click();      // the file panel's accessed "Use Current"
    void Button8Click();      // the file panel's modified "Use Current"
    void Button11Click();     // the folder panel's created "Use Current"
    void Button12Click();     // the folder panel's accessed "Use Current"
    void Button13Click();     // the folder panel's modified "Use Current"

    // Shell actions of the panel's buttons (panel/PanelHandlers.cpp).
    void Button2Click();  // the file panel's "Open Selected File"
    void Button4Click();  // the file panel's "Open Properties Dialog For Selected File"
    void Button16Click(); // the folder panel's "Open Properties Dialog For Folder"

    // Applying changes (apply/ApplyHandlers.cpp, apply/UndoHandlers.cpp, changetimes/).
    void Button1Click();  // the file panel's "Apply!"
    void Button15Click(); // the folder panel's "Apply!"
    // Makes `done` the change to undo, and the menu says how many entries it covers.
    void SetLastChange(CompactEntries done);
    void Undo1Click(); // the list menu's "Undo Last Change", Ctrl+Z
    // "Change Times...": the dialog that shifts, copies or takes new times for the selected files.
    void ChangeTimes1Click();
    // "Change Times..." of the folder tree's menu (Ctrl+T in the tree): for that folder's files.
    void DirectoryListBox1ChangeTimes(const ShellItem& folder);
    // A journal left behind at start-up: offers to put back what its change did.
    void OfferPutBackOfCutShortChanges();

    // Icon export (iconexport/IconExportHandlers.cpp).
    void Button5Click();  // the file panel's "Save To File"
    void Button17Click(); // the folder panel's "Save Icon To Image File"

signals:
    // The user confirmed that the program should end.
    void terminationRequested();
    // A run of FinishLoading has ended, whether its steps all succeeded or not.
    void loadingFinished();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void createFileControls();
    void createFolderControls();
    void setTabOrders();
    // Ctrl+Tab and Ctrl+PgDn show the next tab, Ctrl+Shift+Tab and Ctrl+PgUp the one before,
    // wherever the focus is.
    void addTabSwitchKeys();
    void setAccessibleNames();
    // Connects every control's event to its handler: the browsing controls' in browse/, the
    // properties panel's in panel/, the rest in app/.
    void wireEvents();
    void wireBrowsing();
    void wirePanel();
    // `action` is a handler of the window or a routine taking the window first, followed by as
    // many of the signal's arguments as it takes; it runs guarded, as runHandler says.
    template <class Action> auto guarded(Action action) {
        return [
            this, action
        ](auto&&... args) -> void requires std::invocable<Action, TForm5&, decltype(args)...> {
            runHandler([&] { std::invoke(action, *this, args...); });
        };
    }
    // Asks "Are You Sure?" and requests termination on Yes.
    void confirmTermination();
    void fitOuterSize();
    // Runs FormActivate the first time the window takes the focus, and never again.
    void activateOnce();

    bool activated_ = false;
    bool ending_ = false;
    std::int64_t storedFileSize_ = 0;
    std::optional<EntryState> shownFileState_;
    std::optional<EntryState> shownFolderState_;
    // The entries of the last change, as they were and as it left them: what "Undo Last Change"
    // puts back. Empty when there is nothing to undo.
    CompactEntries lastChange_;
    // What the status bar says of the file the file panel shows: its path, or why "Apply!" is
    // disabled. The Folders tab speaks of its folder instead.
    QString shownFileStatus_;
};
