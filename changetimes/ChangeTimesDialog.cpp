#include "changetimes/ChangeTimesDialog.h"

#include "app/ControlRoles.h"
#include "app/TForm5.h"
#include "apply/ChangeReport.h"
#include "apply/ChangeToUndo.h"
#include "changetimes/TimesPlan.h"
#include "changetimes/TreeLoader.h"
#include "controls/Controls.h"
#include "controls/MessageBoxes.h"
#include "controls/ShellListView.h"
#include "services/PhotoDate.h"
#include "services/shell/PathText.h"
#include "services/shell/Shell.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include <filesystem>

namespace {

// While a run lasts, the dialog answers (Cancel, the progress bar) this often.
const qint64 answerEveryMs = 50;

const StampKind stampOfIndex[] = {StampKind::Created, StampKind::Accessed, StampKind::Modified};

QString stampTitle(StampKind stamp) {
    return stamp == StampKind::Created    ? QStringLiteral("Created")
           : stamp == StampKind::Accessed ? QStringLiteral("Last Accessed")
                                          : QStringLiteral("Last Modified");
}

QSpinBox* offsetPart(QWidget* parent, const char* name, int maximum) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setAccessibleName(QLatin1String(name));
    box->setRange(0, maximum);
    return box;
}

QComboBox* stampChooser(QWidget* parent, const QString& name, const QString& prefix = {}) {
    auto* box = new QComboBox(parent);
    box->setAccessibleName(name);
    for (const StampKind stamp : stampOfIndex)
        box->addItem(prefix + stampTitle(stamp), static_cast<int>(stamp));
    return box;
}

QString stampsText(const StampTimes& times) {
    QStringList parts;
    for (const StampKind stamp : stampOfIndex) {
        const std::optional<UtcMilliseconds> value = StampOf(times, stamp);
        parts << QStringLiteral("%1 %2").arg(stampTitle(stamp), value ? LocalTimeText(*value, true)
                                                                      : QStringLiteral("unknown"));
    }
    return parts.join(QStringLiteral(", "));
}

// The reference file's stamps, a link followed to the file it points to; or why it cannot be
// used.
std::optional<StampTimes> readReferenceAt(const QString& text, QString& problem,
                                          QString& followed) {
    problem.clear();
    followed.clear();
    if (text.isEmpty()) {
        problem = QStringLiteral("Choose a reference file.");
        return std::nullopt;
    }
    const NativePath path = NativePathOf(text);
    std::error_code error;
    const std::filesystem::path target = std::filesystem::canonical(path, error);
    EntryState state;
    if (!error)
        ReadEntryState(target.native(), state, error);
    if (error) {
        problem = QStringLiteral("The reference file cannot be read: %1.")
                      .arg(QString::fromStdString(error.message()));
        return std::nullopt;
    }
    if (state.kind == EntryKind::Folder) {
        problem = QStringLiteral("The reference is a folder: choose a file.");
        return std::nullopt;
    }
    if (std::filesystem::is_symlink(path, error))
        followed = TextOf(target.native());
    return StampTimesOf(state);
}

// Why the folder of matching files at `text` cannot be used; empty when it can. A link to a
// folder stands for the folder.
QString matchingFolderProblem(const QString& text) {
    if (text.isEmpty())
        return QStringLiteral("Choose the folder of the matching files.");
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::canonical(NativePathOf(text), error);
    EntryState state;
    if (!error)
        ReadEntryState(folder.native(), state, error);
    if (error)
        return QStringLiteral("The folder of the matching files cannot be read: %1.")
            .arg(QString::fromStdString(error.message()));
    if (state.kind != EntryKind::Folder)
        return QStringLiteral("The folder of the matching files is not a folder: choose one.");
    return {};
}

bool sameStamps(const StampTimes& a, const StampTimes& b) {
    return a.created == b.created && a.modified == b.modified && a.accessed == b.accessed;
}

QString countOf(std::size_t count, const char* one, const char* many) {
    return count == 1 ? QStringLiteral("1 %1").arg(QLatin1String(one))
                      : QStringLiteral("%1 %2").arg(count).arg(QLatin1String(many));
}

} // namespace

ChangeTimesDialog::ChangeTimesDialog(TForm5& form, std::vector<ShownEntry> entries)
    : QDialog(&form), form_(form) {
    const std::size_t count = entries.size();
    model_ = new TimesPreviewModel(std::move(entries), this);
    build(count);
}

ChangeTimesDialog::ChangeTimesDialog(TForm5& form, const ShownEntry& folder,
                                     std::function<bool(const NativePath& path)> takesFile)
    : QDialog(&form), form_(form),
      tree_(TreeWalkRules{folder, false, false, std::move(takesFile)}) {
    model_ = new TimesPreviewModel({}, this);
    loader_ = new TreeLoader(this);
    connect(loader_, &TreeLoader::levelRead, this, &ChangeTimesDialog::takeLevel);
    connect(loader_, &TreeLoader::walkEnded, this, &ChangeTimesDialog::walkEnded);
    build(0);
    walkTree();
}

void ChangeTimesDialog::build(std::size_t count) {
    setObjectName(QStringLiteral("ChangeTimesDialog"));
    setWindowTitle(QStringLiteral("Change Times"));

    auto* stamps = new QGroupBox(QStringLiteral("Stamps to change"), this);
    created = new QCheckBox(QStringLiteral("&Created"), stamps);
    accessed = new QCheckBox(QStringLiteral("Last &Accessed"), stamps);
    modified = new QCheckBox(QStringLiteral("Last &Modified"), stamps);
    modified->setChecked(true);
    auto* stampsRow = new QHBoxLayout(stamps);
    for (QCheckBox* box : {created, accessed, modified})
        stampsRow->addWidget(box);
    stampsRow->addStretch();

    auto* way = new QGroupBox(QStringLiteral("New times"), this);
    shift = new QRadioButton(QStringLiteral("&Shift by the offset"), way);
    copy = new QRadioButton(QStringLiteral("C&opy from"), way);
    dateTaken = new QRadioButton(QStringLiteral("&Date taken, plus the offset"), way);
    reference = new QRadioButton(QStringLiteral("From a &reference file"), way);
    shift->setChecked(true);
    fileName = new QRadioButton(QStringLiteral("From the file &name"), way);
    matching = new QRadioButton(QStringLiteral("From matc&hing files in"), way);
    auto* ways = new QButtonGroup(this);
    for (QRadioButton* button : {shift, copy, dateTaken, reference, fileName, matching})
        ways->addButton(button);
    if (!ReadsDateTaken()) {
        dateTaken->setEnabled(false);
        dateTaken->setToolTip(QStringLiteral("This build does not read the date taken."));
    }

    direction = new QComboBox(way);
    direction->setAccessibleName(QStringLiteral("Direction of the offset"));
    direction->addItems({QStringLiteral("+ later"), QStringLiteral("- earlier")});
    days = offsetPart(way, "Days", 3'652'425);
    hours = offsetPart(way, "Hours", 23);
    minutes = offsetPart(way, "Minutes", 59);
    seconds = offsetPart(way, "Seconds", 59);
    milliseconds = offsetPart(way, "Milliseconds", 999);
    auto* offsetLabel = new QLabel(QStringLiteral("O&ffset:"), way);
    offsetLabel->setBuddy(direction);
    auto* offsetRow = new QHBoxLayout;
    offsetRow->addWidget(direction);
    for (const auto& [box, unit] :
         {std::pair{days, "days"}, std::pair{hours, "h"}, std::pair{minutes, "min"},
          std::pair{seconds, "s"}, std::pair{milliseconds, "ms"}}) {
        offsetRow->addWidget(box);
        offsetRow->addWidget(new QLabel(QLatin1String(unit), way));
    }
    offsetRow->addStretch();

    copyFrom = stampChooser(way, QStringLiteral("Stamp to copy from"));
    copyFrom->setCurrentIndex(2);
    auto* copyRow = new QHBoxLayout;
    copyRow->addWidget(copyFrom);
    copyRow->addWidget(new QLabel(QStringLiteral("of the same file"), way));
    copyRow->addStretch();

    referencePath = new QLineEdit(way);
    referencePath->setAccessibleName(QStringLiteral("Reference file"));
    browse = new QPushButton(QStringLiteral("&Browse..."), way);
    browse->setAutoDefault(false);
    referenceMapping = new QComboBox(way);
    referenceMapping->setAccessibleName(QStringLiteral("Which of the reference file's stamps"));
    referenceMapping->addItem(QStringLiteral("each stamp from its same stamp"));
    for (const StampKind stamp : stampOfIndex)
        referenceMapping->addItem(QStringLiteral("all from its %1").arg(stampTitle(stamp)),
                                  static_cast<int>(stamp));
    auto* referenceRow = new QHBoxLayout;
    referenceRow->addWidget(referencePath, 1);
    referenceRow->addWidget(browse);
    referenceRow->addWidget(referenceMapping);
    referenceTimes = new QLabel(way);
    referenceTimes->setTextFormat(Qt::PlainText);

    auto* wayGrid = new QGridLayout(way);
    wayGrid->addWidget(shift, 0, 0);
    wayGrid->addWidget(offsetLabel, 0, 1, Qt::AlignRight);
    wayGrid->addLayout(offsetRow, 0, 2);
    wayGrid->addWidget(dateTaken, 1, 0);
    wayGrid->addWidget(copy, 2, 0);
    wayGrid->addLayout(copyRow, 2, 2);
    wayGrid->addWidget(reference, 3, 0);
    wayGrid->addLayout(referenceRow, 3, 2);
    wayGrid->addWidget(referenceTimes, 4, 2);
    addNameAndMatchingWays(way, wayGrid, 5);
    wayGrid->setColumnStretch(2, 1);

    explanation = new QLabel(this);
    explanation->setWordWrap(true);
    explanation->setTextFormat(Qt::PlainText);

    table = new QTableView(this);
    table->setObjectName(QStringLiteral("Preview"));
    table->setAccessibleName(QStringLiteral("Preview"));
    table->setModel(model_);
    table->setTabKeyNavigation(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setWordWrap(false);
    // Fixed sizes: nothing is measured over all the rows.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    const int timeWidth =
        fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00.000")) + 12;
    table->setColumnWidth(TimesPreviewModel::FileColumn, 160);
    for (int column = TimesPreviewModel::CreatedBefore; column <= TimesPreviewModel::ModifiedAfter;
         ++column)
        table->setColumnWidth(column, timeWidth);
    table->horizontalHeader()->setStretchLastSection(true);

    progress = new QProgressBar(this);
    progress->setAccessibleName(QStringLiteral("Progress"));
    progress->setRange(0, static_cast<int>(count));
    progress->hide();
    apply = new QPushButton(QStringLiteral("A&pply"), this);
    apply->setDefault(true);
    closeButton = new QPushButton(QStringLiteral("C&lose"), this);
    closeButton->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    totals = new QLabel(countOf(count, "file", "files"), this);
    totals->setAccessibleName(QStringLiteral("Totals"));
    buttons->addWidget(totals);
    buttons->addWidget(progress, 1);
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(stamps);
    if (tree_)
        layout->addWidget(treeOptions());
    layout->addWidget(way);
    layout->addWidget(explanation);
    layout->addWidget(table, 1);
    layout->addLayout(buttons);
    resize(1000, 560);

    for (QCheckBox* box : {created, accessed, modified})
        connect(box, &QCheckBox::toggled, this, &ChangeTimesDialog::ruleChanged);
    for (QRadioButton* button : {shift, copy, dateTaken, reference, fileName, matching})
        connect(button, &QRadioButton::toggled, this, &ChangeTimesDialog::ruleChanged);
    for (QSpinBox* box : {days, hours, minutes, seconds, milliseconds})
        connect(box, &QSpinBox::valueChanged, this, &ChangeTimesDialog::ruleChanged);
    for (QComboBox* box : {direction, copyFrom, referenceMapping})
        connect(box, &QComboBox::currentIndexChanged, this, &ChangeTimesDialog::ruleChanged);
    connect(referencePath, &QLineEdit::textChanged, this, &ChangeTimesDialog::readReference);
    connect(browse, &QPushButton::clicked, this, &ChangeTimesDialog::chooseReference);
    connect(apply, &QPushButton::clicked, this, &ChangeTimesDialog::applyChanges);
    connect(closeButton, &QPushButton::clicked, this, &ChangeTimesDialog::reject);
    readReference();
}

void ChangeTimesDialog::addNameAndMatchingWays(QWidget* way, QGridLayout* grid, int row) {
    dateOnlyTime = new TDateTimePicker(TDateTimePicker::Kind::Time, way);
    dateOnlyTime->setAccessibleName(QStringLiteral("Time of a name with a date alone"));
    dateOnlyTime->setValue(QDateTime(QDate(2000, 1, 1), QTime(12, 0)));
    auto* dateOnlyLabel = new QLabel(QStringLiteral("Time of a name with a date alon&e:"), way);
    dateOnlyLabel->setBuddy(dateOnlyTime);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(dateOnlyLabel);
    nameRow->addWidget(dateOnlyTime);
    nameRow->addStretch();

    matchingFolder = new QLineEdit(way);
    matchingFolder->setAccessibleName(QStringLiteral("Folder of the matching files"));
    browseMatching = new QPushButton(QStringLiteral("Bro&wse..."), way);
    browseMatching->setAccessibleName(
        QStringLiteral("Browse for the folder of the matching files"));
    browseMatching->setAutoDefault(false);
    auto* matchingRow = new QHBoxLayout;
    matchingRow->addWidget(matchingFolder, 1);
    matchingRow->addWidget(browseMatching);

    grid->addWidget(fileName, row, 0);
    grid->addLayout(nameRow, row, 2);
    grid->addWidget(matching, row + 1, 0);
    grid->addLayout(matchingRow, row + 1, 2);
    connect(dateOnlyTime, &QDateTimeEdit::dateTimeChanged, this, &ChangeTimesDialog::ruleChanged);
    connect(matchingFolder, &QLineEdit::textChanged, this, &ChangeTimesDialog::readMatchingFolder);
    connect(browseMatching, &QPushButton::clicked, this, &ChangeTimesDialog::chooseMatchingFolder);
    matchingProblem_ = matchingFolderProblem({});
}

void ChangeTimesDialog::readMatchingFolder() {
    matchingProblem_ = matchingFolderProblem(matchingFolder->text());
    ruleChanged();
}

void ChangeTimesDialog::chooseMatchingFolder() {
    QFileDialog dialog(this, QStringLiteral("Folder of the Matching Files"),
                       matchingFolder->text());
    SetUpFileDialog(dialog, QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        matchingFolder->setText(QDir::toNativeSeparators(dialog.selectedFiles().first()));
}

QWidget* ChangeTimesDialog::treeOptions() {
    auto* box =
        new QGroupBox(QStringLiteral("In the folder %1").arg(NameOf(tree_->base.path)), this);
    includeSubfolders = new QCheckBox(QStringLiteral("&Include subfolders"), box);
    otherVolumes = new QCheckBox(QStringLiteral("Enter other &volumes"), box);
    otherVolumes->setToolTip(
        QStringLiteral("Also the folders below that are another disk or mount"));
    otherVolumes->setEnabled(false);
    foldersToo = new QCheckBox(QStringLiteral("Change the folders' own &times too"), box);
    folderWay = new QComboBox(box);
    folderWay->setAccessibleName(QStringLiteral("Folders' new times"));
    folderWay->addItems(
        {QStringLiteral("the same way as the files"), QStringLiteral("From the newest inside")});
    folderWay->setEnabled(false);
    auto* wayLabel = new QLabel(QStringLiteral("Folders &get:"), box);
    wayLabel->setBuddy(folderWay);
    auto* rows = new QGridLayout(box);
    rows->addWidget(includeSubfolders, 0, 0);
    rows->addWidget(otherVolumes, 0, 1);
    rows->addWidget(foldersToo, 1, 0);
    auto* wayRow = new QHBoxLayout;
    wayRow->addWidget(wayLabel);
    wayRow->addWidget(folderWay);
    wayRow->addStretch();
    rows->addLayout(wayRow, 1, 1);
    rows->setColumnStretch(1, 1);
    connect(includeSubfolders, &QCheckBox::toggled, this, [this](bool on) {
        otherVolumes->setEnabled(on);
        walkTree();
    });
    connect(otherVolumes, &QCheckBox::toggled, this, &ChangeTimesDialog::walkTree);
    connect(foldersToo, &QCheckBox::toggled, this, [this](bool on) {
        folderWay->setEnabled(on);
        walkTree();
    });
    connect(folderWay, &QComboBox::currentIndexChanged, this, &ChangeTimesDialog::ruleChanged);
    return box;
}

void ChangeTimesDialog::walkTree() {
    tree_->subfolders = includeSubfolders->isChecked();
    tree_->otherVolumes = otherVolumes->isChecked();
    walkedFolders_.clear();
    filesFound_ = 0;
    skippedFound_ = 0;
    model_->clear();
    loader_->start(*tree_);
    showTotals();
}

void ChangeTimesDialog::takeLevel(TreeLevel& level) {
    filesFound_ += level.files.size();
    model_->addEntries(std::move(level.files), level.levelFilesLeft);
    const std::size_t relativeFrom = RelativeFromOf(tree_->base.path);
    for (const FolderNotWalked& skipped : level.skipped)
        model_->addSkipped(TextOf(skipped.path.substr(relativeFrom)),
                           QString::fromStdString(skipped.why));
    skippedFound_ += level.skipped.size();
    std::move(level.folders.begin(), level.folders.end(), std::back_inserter(walkedFolders_));
    showTotals();
}

void ChangeTimesDialog::walkEnded() {
    // Deepest first: a folder comes after everything it holds.
    if (foldersToo->isChecked())
        model_->addEntries({walkedFolders_.rbegin(), walkedFolders_.rend()});
    showTotals();
    ruleChanged();
}

void ChangeTimesDialog::showTotals() {
    const QString counts = QStringLiteral("%1, %2, %3 skipped")
                               .arg(countOf(filesFound_, "file", "files"),
                                    countOf(walkedFolders_.size(), "folder", "folders"))
                               .arg(skippedFound_);
    totals->setText(treeRead() ? counts : QStringLiteral("Reading: %1 so far").arg(counts));
}

bool ChangeTimesDialog::treeRead() const {
    return !loader_ || loader_->finished();
}

bool ChangeTimesDialog::foldersFromNewestInside() const {
    return foldersToo && foldersToo->isChecked() && folderWay->currentIndex() == 1;
}

TimeRule ChangeTimesDialog::currentRule() const {
    TimeRule rule;
    rule.stamps = {created->isChecked(), accessed->isChecked(), modified->isChecked()};
    rule.source = copy->isChecked()        ? TimeSource::Copy
                  : dateTaken->isChecked() ? TimeSource::DateTaken
                  : reference->isChecked() ? TimeSource::Reference
                  : fileName->isChecked()  ? TimeSource::FileName
                  : matching->isChecked()  ? TimeSource::Matching
                                           : TimeSource::Shift;
    rule.offsetMilliseconds =
        OffsetMilliseconds(direction->currentIndex() == 1, days->value(), hours->value(),
                           minutes->value(), seconds->value(), milliseconds->value());
    rule.copyFrom = static_cast<StampKind>(copyFrom->currentData().toInt());
    if (referenceStamps_)
        rule.reference = *referenceStamps_;
    if (referenceMapping->currentIndex() > 0)
        rule.referenceAllFrom = static_cast<StampKind>(referenceMapping->currentData().toInt());
    const QTime dateOnly = dateOnlyTime->value().time();
    rule.dateOnly = {dateOnly.hour(), dateOnly.minute(), dateOnly.second()};
    rule.matchingFolder = NativePathOf(matchingFolder->text());
    if (rule.source == TimeSource::Reference && !referenceStamps_)
        rule.unusable = referenceProblem_.toStdString();
    if (rule.source == TimeSource::Matching)
        rule.unusable = matchingProblem_.toStdString();
    return rule;
}

void ChangeTimesDialog::ruleChanged() {
    const TimeRule rule = currentRule();
    const bool offsetUsed =
        rule.source == TimeSource::Shift || rule.source == TimeSource::DateTaken;
    for (QWidget* part :
         std::initializer_list<QWidget*>{direction, days, hours, minutes, seconds, milliseconds})
        part->setEnabled(offsetUsed && !running_);
    copyFrom->setEnabled(rule.source == TimeSource::Copy && !running_);
    for (QWidget* part : std::initializer_list<QWidget*>{referencePath, browse, referenceMapping})
        part->setEnabled(rule.source == TimeSource::Reference && !running_);
    dateOnlyTime->setEnabled(rule.source == TimeSource::FileName && !running_);
    for (QWidget* part : std::initializer_list<QWidget*>{matchingFolder, browseMatching})
        part->setEnabled(rule.source == TimeSource::Matching && !running_);
    switch (rule.source) {
    case TimeSource::Shift:
        explanation->setText(QStringLiteral(
            "Each file keeps its own times, moved by the offset in elapsed time: a shift across a "
            "night the clocks change is still exactly the offset."));
        break;
    case TimeSource::Copy:
        explanation->setText(QStringLiteral("Each chosen stamp takes the file's own %1 time.")
                                 .arg(copyFrom->currentText()));
        break;
    case TimeSource::DateTaken:
        explanation->setText(QStringLiteral(
            "The date the photo was taken, from its EXIF metadata (DateTimeOriginal, else "
            "DateTimeDigitized), in the time zone it names or else in local time, plus the "
            "offset. A file without one is skipped."));
        break;
    case TimeSource::Reference:
        explanation->setText(referenceProblem_.isEmpty()
                                 ? QStringLiteral("The reference file's times.")
                                 : referenceProblem_);
        break;
    case TimeSource::FileName:
        explanation->setText(QStringLiteral(
            "The date and time written in the file's name, in local time: IMG_20210314_101112, "
            "PXL_20250711_154426209, Screenshot_2023-04-15-14-30-22, 2023-04-15 14.30.22; a "
            "name with a date alone (IMG-20220121-WA0004) at the time of day chosen for it. A "
            "name without a real date is skipped."));
        break;
    case TimeSource::Matching:
        explanation->setText(matchingProblem_.isEmpty()
                                 ? QStringLiteral("Each file takes the chosen stamps of the file "
                                                  "of the same name in that folder; a file "
                                                  "without one, or whose match is a folder or a "
                                                  "link, is skipped.")
                                 : matchingProblem_);
        break;
    }
    const bool usable = rule.unusable.empty();
    apply->setEnabled(rule.stamps.any() && usable && !running_);
    model_->setRule(rule, foldersFromNewestInside());
    table->setColumnHidden(TimesPreviewModel::CreatedAfter, !rule.stamps.created);
    table->setColumnHidden(TimesPreviewModel::AccessedAfter, !rule.stamps.accessed);
    table->setColumnHidden(TimesPreviewModel::ModifiedAfter, !rule.stamps.modified);
}

void ChangeTimesDialog::readReference() {
    QString followed;
    referenceStamps_ = readReferenceAt(referencePath->text(), referenceProblem_, followed);
    if (referenceStamps_)
        referenceTimes->setText(followed.isEmpty()
                                    ? stampsText(*referenceStamps_)
                                    : QStringLiteral("A link: the times of %1: %2")
                                          .arg(followed, stampsText(*referenceStamps_)));
    else
        referenceTimes->clear();
    ruleChanged();
}

void ChangeTimesDialog::chooseReference() {
    QFileDialog dialog(this, QStringLiteral("Reference File"), referencePath->text());
    SetUpFileDialog(dialog, QFileDialog::DontResolveSymlinks);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The path as the user types it, with the system's separators.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        referencePath->setText(QDir::toNativeSeparators(dialog.selectedFiles().first()));
}

void ChangeTimesDialog::reject() {
    if (running_)
        stopAsked_ = true;
    else
        QDialog::reject();
}

bool ChangeTimesDialog::sourceStillAsShown(const TimeRule& rule) {
    if (rule.source == TimeSource::Reference) {
        // What the user saw must still be what the reference file holds.
        QString problem, followed;
        const std::optional<StampTimes> now =
            readReferenceAt(referencePath->text(), problem, followed);
        if (!now || !sameStamps(*now, rule.reference)) {
            ShowErrorBox(this, now ? QStringLiteral("The reference file was changed since it was "
                                                    "read: its times are shown again; nothing "
                                                    "was changed")
                                   : problem + QStringLiteral(" Nothing was changed"));
            readReference();
            return false;
        }
    }
    if (rule.source == TimeSource::Matching) {
        const QString problem = matchingFolderProblem(matchingFolder->text());
        if (!problem.isEmpty()) {
            ShowErrorBox(this, problem + QStringLiteral(" Nothing was changed"));
            readMatchingFolder();
            return false;
        }
    }
    return true;
}

bool ChangeTimesDialog::startRunning() {
    running_ = true;
    stopAsked_ = false;
    for (QWidget* part : std::initializer_list<QWidget*>{
             created, accessed, modified, shift, copy, dateTaken, reference, fileName, matching,
             includeSubfolders, otherVolumes, foldersToo, folderWay})
        if (part)
            part->setEnabled(false);
    ruleChanged();
    closeButton->setText(QStringLiteral("Cancel"));
    progress->show();
    if (treeRead())
        return true;
    // The change covers the whole tree: the walk ends first, the dialog answering.
    progress->setRange(0, 0);
    progress->setFormat(QStringLiteral("Reading the folders"));
    while (!treeRead() && !stopAsked_)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!stopAsked_)
        return true;
    loader_->stop();
    running_ = false;
    QDialog::reject();
    return false;
}

void ChangeTimesDialog::applyChanges() {
    if (running_ || !apply->isEnabled())
        return;
    const TimeRule rule = currentRule();
    if (!sourceStillAsShown(rule) || !startRunning())
        return;
    const std::vector<ShownEntry>& entries = model_->entries();
    progress->setRange(0, static_cast<int>(entries.size()));
    progress->setValue(0);

    ApplyReport report;
    for (const auto& [name, why] : model_->skipped())
        report.fail(name, why);
    TimesPlan plan(rule, entries, foldersFromNewestInside(), report);
    QElapsedTimer sinceAnswered;
    sinceAnswered.start();
    const auto keepAnswering = [&](std::size_t count, Stage stage, const QString& format) {
        if (onProgress)
            onProgress(count, stage);
        if (sinceAnswered.elapsed() < answerEveryMs)
            return;
        progress->setFormat(format);
        progress->setValue(static_cast<int>(count));
        QApplication::processEvents();
        sinceAnswered.restart();
    };
    const std::optional<ChangeMade> changed = MakeChangeToUndo(
        form_, this, entries, std::ref(plan), report,
        [&](std::size_t count, Stage stage) {
            keepAnswering(count, stage,
                          stage == Stage::Reading ? QStringLiteral("Reading %v of %m")
                                                  : QStringLiteral("Changing %v of %m"));
        },
        [this] { return stopAsked_; });
    running_ = false;
    if (!changed) {
        QDialog::reject();
        return;
    }
    WindowControlsOf(form_).fileList->refreshAfterWrite();
    accept();
    if (stopAsked_)
        ShowPlainMessage(&form_,
                         QStringLiteral("Cancelled: %1 of %2 files were changed; the others were "
                                        "left as they are. \"Undo Last Change\" puts back the "
                                        "changed ones.")
                             .arg(changed->count)
                             .arg(entries.size()));
    ShowApplyReport(&form_, report);
}
