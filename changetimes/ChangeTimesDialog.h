// "Change Times": new times for the selected files worked out from each file's own (a shift, a
// copy of another stamp, the date taken, a reference file), shown in a preview before anything
// is written, then made as "Apply!" makes its changes: journaled and undoable.
#pragma once

#include "apply/JournaledChanges.h"
#include "changetimes/TimesPreviewModel.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;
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
    void applyChanges();

    TForm5& form_;
    TimesPreviewModel* model_;
    // The reference file's stamps as read, or why it cannot be used.
    std::optional<StampTimes> referenceStamps_;
    QString referenceProblem_;
    bool running_ = false;
    bool stopAsked_ = false;
};
