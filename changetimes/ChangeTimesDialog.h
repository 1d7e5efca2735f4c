// "Change Times": new times for the selected files, or a folder's files (and those below it, and
// the folders themselves), worked out from each entry's own (a shift, a copy of another stamp,
// the date taken, the date in the name, a reference file, its match in another folder; for
// folders the newest inside), shown in a preview before anything is written, then made as
// "Apply!" makes its changes: journaled and undoable.
#pragma once

#include "changes/JournaledChanges.h"
#include "changetimes/TimesPreviewModel.h"
#include "changetimes/TreeWalk.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;
class TDateTimePicker;
class TForm5;
class TreeLoader;

class ChangeTimesDialog : public QDialog {
    Q_OBJECT
public:
    // On the selected files of the list.
    ChangeTimesDialog(TForm5& form, std::vector<ShownEntry> entries);
    // On a folder of the tree: the files in it that `takesFile`, read in the background.
    ChangeTimesDialog(TForm5& form, const ShownEntry& folder,
                      std::function<bool(const NativePath& path)> takesFile);

    // The rule the controls describe now.
    TimeRule currentRule() const;
    TimesPreviewModel* preview() const { return model_; }

    QCheckBox* created;
    QCheckBox* accessed;
    QCheckBox* modified;
    QRadioButton* shift;
    QRadioButton* copy;
    QRadioButton* dateTaken;
    QRadioButton* reference;
    QRadioButton* fileName;
    QRadioButton* matching;
    QComboBox* direction;
    QSpinBox* days;
    QSpinBox* hours;
    QSpinBox* minutes;
    QSpinBox* seconds;
    QSpinBox* milliseconds;
    QComboBox* copyFrom;
    QLineEdit* referencePath;
    QPushButton* browse;
    QComboBox* referenceMapping;
    // The time of day of a name that holds a date only.
    TDateTimePicker* dateOnlyTime;
    QLineEdit* matchingFolder;
    QPushButton* browseMatching;
    QLabel* explanation;
    // How many entries the change covers: files, and on a folder, folders and those skipped.
    QLabel* totals;
    // On a folder only, else null.
    QCheckBox* includeSubfolders = nullptr;
    QCheckBox* otherVolumes = nullptr;
    QCheckBox* foldersToo = nullptr;
    QComboBox* folderWay = nullptr;
    QLabel* referenceTimes;
    QTableView* table;
    QProgressBar* progress;
    QPushButton* apply;
    QPushButton* closeButton;

    // Told as an Apply goes on (how many files have been read, then changed), before the dialog
    // answers events: a test presses Cancel from here while the run goes on.
    std::function<void(std::size_t count, Stage stage)> onProgress;

    // Whether the walk of the folder's tree has ended (always so on the list's files).
    bool treeRead() const;

public slots:
    void reject() override;

private:
    void build(std::size_t count);
    // The folder's own controls and its walk.
    QWidget* treeOptions();
    void walkTree();
    void takeLevel(TreeLevel& level);
    void walkEnded();
    void showTotals();
    bool foldersFromNewestInside() const;
    void ruleChanged();
    void readReference();
    void chooseReference();
    // The ways that take the times from the file's name or from its match in another folder.
    void addNameAndMatchingWays(QWidget* way, QGridLayout* grid, int row);
    void readMatchingFolder();
    void chooseMatchingFolder();
    void applyChanges();
    // The reference file and the folder of matching files must still be as the dialog shows
    // them; when they are not, the user is told, they are read again and nothing is changed.
    bool sourceStillAsShown(const TimeRule& rule);
    // Turns the dialog into the change's progress, with Cancel, once the tree's walk has ended;
    // false when Cancel came first and the dialog has closed.
    bool startRunning();

    TForm5& form_;
    TimesPreviewModel* model_;
    // The reference file's stamps as read, or why it cannot be used.
    std::optional<StampTimes> referenceStamps_;
    QString referenceProblem_;
    // Why the folder of matching files cannot be used; empty when it can.
    QString matchingProblem_;
    bool running_ = false;
    bool stopAsked_ = false;

    std::optional<TreeWalkRules> tree_;
    TreeLoader* loader_ = nullptr;
    // The folders walked so far; they join the change, deepest first, once the walk ends.
    std::vector<ShownEntry> walkedFolders_;
    std::size_t filesFound_ = 0;
    std::size_t skippedFound_ = 0;
};
