// "Change Times": new times for the selected files worked out from each file's own (a shift, a
// copy of another stamp, the date taken, the date in the name, a reference file, each file's
// match in another folder), shown in a preview before anything is written, then made as
// "Apply!" makes its changes: journaled and undoable.
#pragma once

#include "apply/JournaledChanges.h"
#include "changetimes/TimesPreviewModel.h"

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

class ChangeTimesDialog : public QDialog {
    Q_OBJECT
public:
    ChangeTimesDialog(TForm5& form, std::vector<ShownEntry> entries);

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
    QLabel* referenceTimes;
    QTableView* table;
    QProgressBar* progress;
    QPushButton* apply;
    QPushButton* close;

    // Told as an Apply goes on (how many files have been read, then changed), before the dialog
    // answers events: a test presses Cancel from here while the run goes on.
    std::function<void(std::size_t count, Stage stage)> onProgress;

public slots:
    void reject() override;

private:
    void ruleChanged();
    void readReference();
    void chooseReference();
    // The ways that take the times from the file's name or from its match in another folder.
    void addNameAndMatchingWays(QWidget* way, QGridLayout* grid, int row);
    void readMatchingFolder();
    void chooseMatchingFolder();
    void applyChanges();

    TForm5& form_;
    TimesPreviewModel* model_;
    // The reference file's stamps as read, or why it cannot be used.
    std::optional<StampTimes> referenceStamps_;
    QString referenceProblem_;
    // Why the folder of matching files cannot be used; empty when it can.
    QString matchingProblem_;
    bool running_ = false;
    bool stopAsked_ = false;
};
