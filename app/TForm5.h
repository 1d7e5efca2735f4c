// The main window: every control of the layout and every handler of the program.
// The handlers are defined in the folder of their subsystem (app/, browse/, panel/,
// apply/, iconexport/).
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
    void update();

    // Runs a handler; an error it raises and does not catch ends it and is shown in the
    // standard error box, and the program carries on.
    void runHandler(const std::function<void()>& handler);

    // Controls placed directly on the window.
    QWidget* ClientArea;
    TBevel* Bevel1;
    QLabel* Label1;
    QLabel* Label2;
    TImage* Image1;
    QFrame* S;
    TFilterComboBox* FilterComboBox1;
    QStatusBar* StatusBar1;
    QLabel* StatusPanel0;
    QLabel* StatusPanel1;
    QPushButton* Button9;
    QPushButton* Button10;
    QTabBar* TabControl1;
    QFrame* Panel2;
    TShellTreeView* DirectoryListBox1;
    TShellListView* ShellListView1;
    TSaveDialog* SaveDialog1;
    QMenu* PopupMenu1;
    QAction* Refresh1;
    QAction* Open1;
    QAction* Properties1;
    QAction* Undo1;
    // Ctrl+Z while there is nothing to undo: says so.
    QShortcut* NothingToUndoKey;
    QAction* ChangeTimes1;

    // Panel S: the file properties.
    QLabel* Label14;
    QLabel* Label15;
    QLabel* Label16;
    TImage* Image2;
    QLabel* Label17;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Panel1;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QPushButton* Button5;
    QGroupBox* GroupBox4;
    QGroupBox* GroupBox6;
    QGroupBox* GroupBox1;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button4;
    QComboBox* ComboBox1;
    QGroupBox* GroupBox5;
    QPushButton* Button3;
    QPushButton* Button6;
    TDateTimePicker* DateTimePicker4;
    TDateTimePicker* DateTimePicker1;
    QPushButton* Button8;
    TDateTimePicker* DateTimePicker6;
    TDateTimePicker* DateTimePicker3;
    QCheckBox* CheckBox2;
    QRadioButton* CheckBox1;
    QRadioButton* CheckBox4;
    QRadioButton* CheckBox3;
    QPushButton* Button7;
    TDateTimePicker* DateTimePicker5;
    TDateTimePicker* DateTimePicker2;

    // Panel Panel2: the folder properties.
    QLabel* Label5;
    QLabel* Label6;
    TImage* Image3;
    QLabel* Label9;
    QGroupBox* GroupBox2;
    QGroupBox* GroupBox3;
    QGroupBox* GroupBox7;
    QLineEdit* Edit1;
    QGroupBox* GroupBox8;
    QPushButton* Button15;
    QPushButton* Button16;
    QPushButton* Button17;
    TDateTimePicker* DateTimePicker7;
    TDateTimePicker* DateTimePicker8;
    QPushButton* Button11;
    TDateTimePicker* DateTimePicker9;
    TDateTimePicker* DateTimePicker10;
    QPushButton* Button12;
    TDateTimePicker* DateTimePicker11;
    TDateTimePicker* DateTimePicker12;
    QPushButton* Button13;
    QCheckBox* CheckBox5;
    QRadioButton* CheckBox6;
    QRadioButton* CheckBox7;
    QRadioButton* CheckBox8;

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

    // Start-up and lifecycle.
    void FormCreate();
    void FormActivate();
    void Button9Click();
    void Button10Click();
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

    // Browsing handlers.
    void DirectoryListBox1Click();
    void DirectoryListBox1MouseDown(Qt::MouseButton button);
    void DirectoryListBox1DblClick();
    void DirectoryListBox1KeyDown(int& key);
    void DirectoryListBox1Collapsed();
    void DirectoryListBox1Expanded();
    void ShellListView1Click();
    void ShellListView1Change();
    void ShellListView1KeyDown(int& key);
    void FilterComboBox1Change();
    void PopupMenu1Popup();
    void Refresh1Click();
    void Open1Click();
    void Properties1Click();
    void Button3Click();
    // Decides whether an item read into the list is listed, by the filter box's category.
    void ShellListView1AddFolder(QObject* Sender, const ShellItem& AFolder, bool& CanAdd);

    // Properties panel.
    // Shows `size` in Label4 in the unit that ComboBox1 names.
    void ShowFileSize(std::int64_t size);
    // Button1 to Button4 where the "Single File" and the "Multiple Files" tab want them.
    void ApplySingleFileButtonLayout();
    void ApplyMultipleFilesButtonLayout();
    void ComboBox1Change();
    void TabControl1Change();
    void CheckBox2Click();
    void CheckBox5Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();
    void Button11Click();
    void Button12Click();
    void Button13Click();

    // Shell actions of the panel's buttons.
    void Button2Click();
    void Button4Click();
    void Button16Click();

    // Applying changes.
    void Button1Click();
    void Button15Click();
    // Makes `done` the change to undo, and the menu says how many entries it covers.
    void SetLastChange(CompactEntries done);
    void Undo1Click();
    // "Change Times...": the dialog that shifts, copies or takes new times for the selected files.
    void ChangeTimes1Click();
    // "Change Times..." of the folder tree's menu (Ctrl+T in the tree): for that folder's files.
    void DirectoryListBox1ChangeTimes(const ShellItem& folder);
    // A journal left behind at start-up: offers to put back what its change did.
    void OfferPutBackOfCutShortChanges();

    // Icon export.
    void Button5Click();
    void Button17Click();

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
