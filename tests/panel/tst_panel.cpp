// The properties panel without a selection: the size label, the tabs, the toggles and the
// "Use Current" buttons.
#include "app/ControlRoles.h"
#include "app/TForm5.h"
#include "controls/Controls.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

namespace {

// A window whose start-up hand-over has run, so that none is left pending when it goes away.
struct ReadyForm : TForm5 {
    // The wait runs the event loop until the status text changes. On a timeout the failure is
    // recorded and only this constructor is left early, so the test's own body still goes on.
    ReadyForm() { QTRY_COMPARE_WITH_TIMEOUT(StatusPanel0->text(), QStringLiteral("Ready"), 5000); }
};

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row with its own new form.
class TestPanel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sizeLabelFollowsTheUnit_data();
    void sizeLabelFollowsTheUnit();
    void typingAUnitShowsItOnceComplete();
    void unitBoxMatchesExactlyWhatIsTyped();
    void tabsMoveTheFileButtons();
    void foldersTabCoversTheFilePanelAndKeepsTheLayout();
    void normalBoxClearsAndGreysItsRadios_data();
    void normalBoxClearsAndGreysItsRadios();
    void useCurrentSetsOnlyItsPair_data();
    void useCurrentSetsOnlyItsPair();
};

void TestPanel::initTestCase() {
    // The default locale affects only QLocale objects created later, so it is set before the first
    // form exists. It keeps number texts the same on every machine.
    QLocale::setDefault(QLocale::c());
}

void TestPanel::sizeLabelFollowsTheUnit_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("shown");
    // Sizes are qint64 because the type streamed into a row must match its column and the QFETCH
    // that reads it. 499 and 500 in Kb both round to 0, which the label shows as "<0".
    const struct {
        const char* tag;
        qint64 size;
        const char* unit;
        const char* shown;
    } rows[] = {
        {"1500 Kb", 1500, "Kb", "2"},
        {"2500 Kb", 2500, "Kb", "2"},
        {"3500 Kb", 3500, "Kb", "4"},
        {"501 Kb", 501, "Kb", "1"},
        {"499 Kb", 499, "Kb", "<0"},
        {"500 Kb", 500, "Kb", "<0"},
        {"empty B", 0, "B", "<0"},
        {"3e9 B", 3'000'000'000, "B", "3000000000"},
        {"3e9 Gb", 3'000'000'000, "Gb", "3"},
        {"1234567 Mb", 1'234'567, "Mb", "1"},
        {"1234567 Kb", 1'234'567, "Kb", "1235"},
        {"kb is no unit", 1'234'567, "kb", "earlier"},
    };
    for (const auto& row : rows)
        QTest::newRow(row.tag) << row.size << QString::fromLatin1(row.unit)
                               << QString::fromLatin1(row.shown);
}

void TestPanel::sizeLabelFollowsTheUnit() {
    QFETCH(qint64, size);
    QFETCH(QString, unit);
    QFETCH(QString, shown);
    ReadyForm form;
    FilePanelOf(form).size->setText(QStringLiteral("earlier"));
    FilePanelOf(form).sizeUnit->setEditText(unit);
    form.ShowFileSize(size);
    QCOMPARE(FilePanelOf(form).size->text(), shown);
    // The label sizes itself to its text.
    QCOMPARE(FilePanelOf(form).size->width(), FilePanelOf(form).size->sizeHint().width());
}

void TestPanel::typingAUnitShowsItOnceComplete() {
    ReadyForm form;
    form.SetStoredFileSize(0);
    FilePanelOf(form).sizeUnit->setCurrentText(QStringLiteral("B"));
    form.ShowFileSize(form.StoredFileSize());
    QCOMPARE(FilePanelOf(form).size->text(), QStringLiteral("<0"));

    form.SetStoredFileSize(1500);
    QLineEdit* typed = FilePanelOf(form).sizeUnit->lineEdit();
    typed->clear();
    QTest::keyClicks(typed, QStringLiteral("K"));
    QCOMPARE(FilePanelOf(form).size->text(), QStringLiteral("<0"));
    QTest::keyClicks(typed, QStringLiteral("b"));
    QCOMPARE(FilePanelOf(form).size->text(), QStringLiteral("2"));

    typed->clear();
    QTest::keyClicks(typed, QStringLiteral("mb"));
    QCOMPARE(FilePanelOf(form).size->text(), QStringLiteral("2"));

    FilePanelOf(form).sizeUnit->setCurrentIndex(
        FilePanelOf(form).sizeUnit->findText(QStringLiteral("B")));
    QCOMPARE(FilePanelOf(form).size->text(), QStringLiteral("1500"));
}

void TestPanel::unitBoxMatchesExactlyWhatIsTyped() {
    ReadyForm form;
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // As while a file is selected.
    FilePanelOf(form).frame->setEnabled(true);
    FilePanelOf(form).sizeUnit->setEnabled(true);
    form.SetStoredFileSize(1500);
    form.ShowFileSize(form.StoredFileSize());
    QCOMPARE(FilePanelOf(form).size->text(), QStringLiteral("1500"));
    QLineEdit* typed = FilePanelOf(form).sizeUnit->lineEdit();
    typed->setFocus();
    QVERIFY(typed->hasFocus());

    typed->clear();
    QTest::keyClicks(typed, QStringLiteral("K"));
    QCOMPARE(typed->text(), QStringLiteral("K"));
    QCOMPARE(FilePanelOf(form).size->text(), QStringLiteral("1500"));

    typed->clear();
    QTest::keyClicks(typed, QStringLiteral("kb"));
    QTest::keyClick(typed, Qt::Key_Return);
    WindowControlsOf(form).about->setFocus(); // the focus leaves the box
    QVERIFY(!typed->hasFocus());
    QCOMPARE(FilePanelOf(form).sizeUnit->currentText(), QStringLiteral("kb"));
    QCOMPARE(FilePanelOf(form).size->text(), QStringLiteral("1500"));
    QCOMPARE(FilePanelOf(form).sizeUnit->count(), 7);
}

namespace {

// Vertical place in pixels, with top measured from the button's parent.
struct ButtonPlace {
    int top;
    int height;
};

// A failed QCOMPARE returns only from this helper, so the caller carries on with its next check.
void expectPlace(const QPushButton* button, ButtonPlace place) {
    QCOMPARE(button->y(), place.top);
    QCOMPARE(button->height(), place.height);
}

void expectSingleFileLayout(const TForm5& form) {
    expectPlace(FilePanelOf(form).apply, {330, 26});
    QVERIFY(FilePanelOf(form).selectAll->isHidden());
    expectPlace(FilePanelOf(form).open, {359, 26});
    expectPlace(FilePanelOf(form).properties, {387, 26});
}

void expectMultipleFilesLayout(const TForm5& form) {
    expectPlace(FilePanelOf(form).apply, {330, 26});
    QVERIFY(!FilePanelOf(form).selectAll->isHidden());
    expectPlace(FilePanelOf(form).selectAll, {358, 20});
    expectPlace(FilePanelOf(form).open, {380, 20});
    expectPlace(FilePanelOf(form).properties, {401, 20});
}

} // namespace

void TestPanel::tabsMoveTheFileButtons() {
    ReadyForm form;
    form.ApplySingleFileButtonLayout();
    expectSingleFileLayout(form);

    WindowControlsOf(form).tabs->setCurrentIndex(1);
    expectMultipleFilesLayout(form);
    QVERIFY(FolderPanelOf(form).frame->isHidden());

    WindowControlsOf(form).tabs->setCurrentIndex(0);
    expectSingleFileLayout(form);
    QVERIFY(FolderPanelOf(form).frame->isHidden());
}

void TestPanel::foldersTabCoversTheFilePanelAndKeepsTheLayout() {
    ReadyForm form;
    WindowControlsOf(form).tabs->setCurrentIndex(1);
    WindowControlsOf(form).tabs->setCurrentIndex(2);
    QVERIFY(!FolderPanelOf(form).frame->isHidden());
    QVERIFY(!FilePanelOf(form).frame->isHidden());
    // Panel2 lies above S (later siblings are drawn above earlier ones) and covers all of it
    // but a thin margin.
    const QObjectList stack = WindowControlsOf(form).clientArea->children();
    QVERIFY(stack.indexOf(FolderPanelOf(form).frame) > stack.indexOf(FilePanelOf(form).frame));
    const QRect file = FilePanelOf(form).frame->geometry();
    const QRect covered = FolderPanelOf(form).frame->geometry().intersected(file);
    QVERIFY(covered.width() >= file.width() - 4 && covered.height() >= file.height() - 10);
    expectPlace(FilePanelOf(form).selectAll, {358, 20});
    expectPlace(FilePanelOf(form).open, {380, 20});
    // What is covered is hidden, so that no key and no screen reader reaches it.
    for (QWidget* control : FilePanelOf(form).frame->findChildren<QWidget*>())
        QVERIFY2(!control->isVisibleTo(FilePanelOf(form).frame), qPrintable(control->objectName()));

    WindowControlsOf(form).tabs->setCurrentIndex(1);
    QVERIFY(FolderPanelOf(form).frame->isHidden());
    expectMultipleFilesLayout(form);
    QVERIFY(!FilePanelOf(form).name->isHidden() && !FilePanelOf(form).apply->isHidden());
    WindowControlsOf(form).tabs->setCurrentIndex(2);
    WindowControlsOf(form).tabs->setCurrentIndex(0);
    expectSingleFileLayout(form);
    QVERIFY(!FilePanelOf(form).name->isHidden() && !FilePanelOf(form).apply->isHidden());
}

void TestPanel::normalBoxClearsAndGreysItsRadios_data() {
    QTest::addColumn<bool>("folder");
    QTest::newRow("Normal File") << false;
    QTest::newRow("Normal Folder") << true;
}

void TestPanel::normalBoxClearsAndGreysItsRadios() {
    QFETCH(bool, folder);
    ReadyForm form;
    QCheckBox* normal =
        folder ? FolderPanelOf(form).attributes.normal : FilePanelOf(form).attributes.normal;
    const QList<QRadioButton*> radios =
        folder ? QList{FolderPanelOf(form).attributes.readOnly,
                       FolderPanelOf(form).attributes.system, FolderPanelOf(form).attributes.hidden}
               : QList{FilePanelOf(form).attributes.readOnly, FilePanelOf(form).attributes.hidden,
                       FilePanelOf(form).attributes.system};
    normal->setChecked(false);
    for (QRadioButton* radio : radios)
        radio->setEnabled(true);
    radios[1]->setChecked(true);

    normal->setChecked(true);
    for (QRadioButton* radio : radios) {
        QVERIFY2(!radio->isChecked(), qPrintable(radio->objectName()));
        QVERIFY2(!radio->isEnabled(), qPrintable(radio->objectName()));
    }

    normal->setChecked(false);
    for (QRadioButton* radio : radios) {
        QVERIFY2(!radio->isChecked(), qPrintable(radio->objectName()));
        QVERIFY2(radio->isEnabled(), qPrintable(radio->objectName()));
    }
    // The user then picks at most one.
    radios[0]->setChecked(true);
    radios[2]->setChecked(true);
    QVERIFY(!radios[0]->isChecked());
}

// The columns hold object names, which the test looks up in the form, so they must match the names
// the widgets carry.
void TestPanel::useCurrentSetsOnlyItsPair_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("timePicker");
    QTest::addColumn<QString>("datePicker");
    QTest::newRow("Created") << "Button6"
                             << "DateTimePicker1"
                             << "DateTimePicker4";
    QTest::newRow("Last Accessed") << "Button7"
                                   << "DateTimePicker2"
                                   << "DateTimePicker5";
    QTest::newRow("Last Modified") << "Button8"
                                   << "DateTimePicker3"
                                   << "DateTimePicker6";
}

void TestPanel::useCurrentSetsOnlyItsPair() {
    QFETCH(QString, button);
    QFETCH(QString, timePicker);
    QFETCH(QString, datePicker);
    ReadyForm form;
    // A fixed moment far from today, so that a picker that was changed cannot be mistaken for one
    // left alone.
    const QDateTime earlier(QDate(2001, 2, 3), QTime(4, 5, 6, 7), Qt::UTC);
    const QList<TDateTimePicker*> pickers = form.findChildren<TDateTimePicker*>();
    // Ensures that the search found the pickers outside the three tested pairs too, since these
    // must also keep their value.
    QCOMPARE(pickers.size(), 12);
    for (TDateTimePicker* picker : pickers)
        picker->setValue(earlier);

    // The clock is read on both sides of the click, so the value set must lie between the two
    // readings and no exact time has to be guessed.
    const QDateTime before = QDateTime::currentDateTime();
    QTest::mouseClick(form.findChild<QPushButton*>(button), Qt::LeftButton);
    const QDateTime after = QDateTime::currentDateTime();

    // Relabels the local date and time as UTC without converting: 14:00 local becomes 14:00 UTC.
    // The pickers hold clock readings in that form, and QDateTime compares actual moments, so
    // unconverted local readings would be off by the time zone.
    const auto plain = [](const QDateTime& local) {
        return QDateTime(local.date(), local.time(), Qt::UTC);
    };
    for (TDateTimePicker* picker : pickers) {
        const QString name = picker->objectName();
        if (name == timePicker || name == datePicker) {
            // Both pickers hold the whole moment: the time picker's date becomes today too.
            QVERIFY2(picker->value() >= plain(before) && picker->value() <= plain(after),
                     qPrintable(name));
        } else {
            // Equality goes down to the 7 milliseconds of the starting value, so even a rewrite
            // with rounded seconds would be noticed.
            QVERIFY2(picker->value() == earlier, qPrintable(name));
        }
    }
}

// The class with Q_OBJECT is declared in a .cpp file, so its generated moc code has to be included
// after it.
QUORVANE_TEST_MAIN(TestPanel)
#include "tst_panel.moc"
