// The properties panel without a selection: the size label, the tabs, the toggles and the
// "Use Current" buttons.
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
    ReadyForm() { QTRY_COMPARE_WITH_TIMEOUT(StatusPanel0->text(), QStringLiteral("Ready"), 5000); }
};

} // namespace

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
    QLocale::setDefault(QLocale::c());
}

void TestPanel::sizeLabelFollowsTheUnit_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("shown");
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
    form.Label4->setText(QStringLiteral("earlier"));
    form.ComboBox1->setEditText(unit);
    form.ShowFileSize(size);
    QCOMPARE(form.Label4->text(), shown);
    // The label sizes itself to its text.
    QCOMPARE(form.Label4->width(), form.Label4->sizeHint().width());
}

void TestPanel::typingAUnitShowsItOnceComplete() {
    ReadyForm form;
    form.SetStoredFileSize(0);
    form.ComboBox1->setCurrentText(QStringLiteral("B"));
    form.ShowFileSize(form.StoredFileSize());
    QCOMPARE(form.Label4->text(), QStringLiteral("<0"));

    form.SetStoredFileSize(1500);
    QLineEdit* typed = form.ComboBox1->lineEdit();
    typed->clear();
    QTest::keyClicks(typed, QStringLiteral("K"));
    QCOMPARE(form.Label4->text(), QStringLiteral("<0"));
    QTest::keyClicks(typed, QStringLiteral("b"));
    QCOMPARE(form.Label4->text(), QStringLiteral("2"));

    typed->clear();
    QTest::keyClicks(typed, QStringLiteral("mb"));
    QCOMPARE(form.Label4->text(), QStringLiteral("2"));

    form.ComboBox1->setCurrentIndex(form.ComboBox1->findText(QStringLiteral("B")));
    QCOMPARE(form.Label4->text(), QStringLiteral("1500"));
}

void TestPanel::unitBoxMatchesExactlyWhatIsTyped() {
    ReadyForm form;
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // As while a file is selected.
    form.S->setEnabled(true);
    form.ComboBox1->setEnabled(true);
    form.SetStoredFileSize(1500);
    form.ShowFileSize(form.StoredFileSize());
    QCOMPARE(form.Label4->text(), QStringLiteral("1500"));
    QLineEdit* typed = form.ComboBox1->lineEdit();
    typed->setFocus();
    QVERIFY(typed->hasFocus());

    typed->clear();
    QTest::keyClicks(typed, QStringLiteral("K"));
    QCOMPARE(typed->text(), QStringLiteral("K"));
    QCOMPARE(form.Label4->text(), QStringLiteral("1500"));

    typed->clear();
    QTest::keyClicks(typed, QStringLiteral("kb"));
    QTest::keyClick(typed, Qt::Key_Return);
    form.Button9->setFocus(); // the focus leaves the box
    QVERIFY(!typed->hasFocus());
    QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("kb"));
    QCOMPARE(form.Label4->text(), QStringLiteral("1500"));
    QCOMPARE(form.ComboBox1->count(), 7);
}

namespace {

struct ButtonPlace {
    int top;
    int height;
};

void expectPlace(const QPushButton* button, ButtonPlace place) {
    QCOMPARE(button->y(), place.top);
    QCOMPARE(button->height(), place.height);
}

void expectSingleFileLayout(const TForm5& form) {
    expectPlace(form.Button1, {330, 26});
    QVERIFY(form.Button3->isHidden());
    expectPlace(form.Button2, {359, 26});
    expectPlace(form.Button4, {387, 26});
}

void expectMultipleFilesLayout(const TForm5& form) {
    expectPlace(form.Button1, {330, 26});
    QVERIFY(!form.Button3->isHidden());
    expectPlace(form.Button3, {358, 20});
    expectPlace(form.Button2, {380, 20});
    expectPlace(form.Button4, {401, 20});
}

} // namespace

void TestPanel::tabsMoveTheFileButtons() {
    ReadyForm form;
    form.ApplySingleFileButtonLayout();
    expectSingleFileLayout(form);

    form.TabControl1->setCurrentIndex(1);
    expectMultipleFilesLayout(form);
    QVERIFY(form.Panel2->isHidden());

    form.TabControl1->setCurrentIndex(0);
    expectSingleFileLayout(form);
    QVERIFY(form.Panel2->isHidden());
}

void TestPanel::foldersTabCoversTheFilePanelAndKeepsTheLayout() {
    ReadyForm form;
    form.TabControl1->setCurrentIndex(1);
    form.TabControl1->setCurrentIndex(2);
    QVERIFY(!form.Panel2->isHidden());
    QVERIFY(!form.S->isHidden());
    // Panel2 lies above S (later siblings are drawn above earlier ones) and covers all of it
    // but a thin margin.
    const QObjectList stack = form.ClientArea->children();
    QVERIFY(stack.indexOf(form.Panel2) > stack.indexOf(form.S));
    const QRect file = form.S->geometry();
    const QRect covered = form.Panel2->geometry().intersected(file);
    QVERIFY(covered.width() >= file.width() - 4 && covered.height() >= file.height() - 10);
    expectPlace(form.Button3, {358, 20});
    expectPlace(form.Button2, {380, 20});
    // What is covered is hidden, so that no key and no screen reader reaches it.
    for (QWidget* control : form.S->findChildren<QWidget*>())
        QVERIFY2(!control->isVisibleTo(form.S), qPrintable(control->objectName()));

    form.TabControl1->setCurrentIndex(1);
    QVERIFY(form.Panel2->isHidden());
    expectMultipleFilesLayout(form);
    QVERIFY(!form.Edit3->isHidden() && !form.Button1->isHidden());
    form.TabControl1->setCurrentIndex(2);
    form.TabControl1->setCurrentIndex(0);
    expectSingleFileLayout(form);
    QVERIFY(!form.Edit3->isHidden() && !form.Button1->isHidden());
}

void TestPanel::normalBoxClearsAndGreysItsRadios_data() {
    QTest::addColumn<bool>("folder");
    QTest::newRow("Normal File") << false;
    QTest::newRow("Normal Folder") << true;
}

void TestPanel::normalBoxClearsAndGreysItsRadios() {
    QFETCH(bool, folder);
    ReadyForm form;
    QCheckBox* normal = folder ? form.CheckBox5 : form.CheckBox2;
    const QList<QRadioButton*> radios = folder
                                            ? QList{form.CheckBox6, form.CheckBox7, form.CheckBox8}
                                            : QList{form.CheckBox1, form.CheckBox3, form.CheckBox4};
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
    const QDateTime earlier(QDate(2001, 2, 3), QTime(4, 5, 6, 7), Qt::UTC);
    const QList<TDateTimePicker*> pickers = form.findChildren<TDateTimePicker*>();
    QCOMPARE(pickers.size(), 12);
    for (TDateTimePicker* picker : pickers)
        picker->setValue(earlier);

    const QDateTime before = QDateTime::currentDateTime();
    QTest::mouseClick(form.findChild<QPushButton*>(button), Qt::LeftButton);
    const QDateTime after = QDateTime::currentDateTime();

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
            QVERIFY2(picker->value() == earlier, qPrintable(name));
        }
    }
}

QUORVANE_TEST_MAIN(TestPanel)
#include "tst_panel.moc"
