// The main window as the user meets it: its layout, start-up, closing and error handling.
#include "controls/Controls.h"
#include "controls/MessageBoxes.h"
#include "app/TForm5.h"
#include "controls/FilterComboBox.h"
#include "controls/ShellListModel.h"
#include "controls/ShellListView.h"
#include "controls/ShellTreeView.h"
#include "controls/SaveDialog.h"
#include "tests/support/ModalBox.h"
#include "tests/support/TestMain.h"

#include <QAccessible>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTest>

#include <stdexcept>

class TestForm5 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyCaptionFitsItsControl();
    void labelsShowPlainText();
    void valueLabelsSpeakTheirValue();
    void windowIsDrawnInOneStyleWhateverTheDesktop();
    void everyControlHasASpokenName();
    void radioButtonsAreExclusiveWithinTheirGroup();
    void tabOrderAscendsWithinEachParent();
    void windowHasFixedOuterSizeAndNoMaximise();
    void startUpFinishesWithTheListReady();
    void activationRunsOnceAndStartUpHandsOverTwice();
    void pickersStartAtNow();
    void filtersAreTheLayoutsOwn();
    void closeAsksAndNoKeepsTheWindow_data();
    void closeAsksAndNoKeepsTheWindow();
    void aboutShowsTwoLines();
    void errorInHandlerIsShownAndWindowCarriesOn();
    void errorBoxTextGetsFullStop_data();
    void errorBoxTextGetsFullStop();
    void answeredQuestionIsPaintedOverAtOnce();
    // Last: after a confirmed exit no event loop runs again, so no later box could show.
    void exitAsksLikeTheCloseBox();
};

void TestForm5::initTestCase() {
    QLocale::setDefault(QLocale::c());
}

void TestForm5::everyCaptionFitsItsControl() {
    TForm5 form;
    QStringList clipped;
    const auto check = [&](QWidget* control, int needed) {
        if (needed > control->width())
            clipped << QStringLiteral("%1 needs %2 has %3")
                           .arg(control->objectName())
                           .arg(needed)
                           .arg(control->width());
    };
    for (QPushButton* button : form.findChildren<QPushButton*>()) {
        QStyleOptionButton option;
        option.initFrom(button);
        const int margin = 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option);
        check(button, button->fontMetrics().horizontalAdvance(button->text()) + margin);
    }
    for (QAbstractButton* box : form.findChildren<QAbstractButton*>()) {
        if (qobject_cast<QCheckBox*>(box) || qobject_cast<QRadioButton*>(box))
            check(box, box->sizeHint().width());
    }
    for (QLabel* label : form.findChildren<QLabel*>()) {
        if (!label->wordWrap() && !label->text().isEmpty() && label->parent() != form.StatusBar1)
            check(label, label->fontMetrics().horizontalAdvance(label->text()));
    }
    for (QGroupBox* group : form.findChildren<QGroupBox*>())
        check(group, group->fontMetrics().horizontalAdvance(group->title()) + 16);
    int tabs = 0;
    for (int i = 0; i < form.TabControl1->count(); ++i)
        tabs += form.TabControl1->tabRect(i).width();
    check(form.TabControl1, tabs);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1String("; "))));

    // The wrapped fixed-size labels must show all their lines.
    for (QLabel* label : {form.Panel1, form.Label9})
        QVERIFY2(label->heightForWidth(label->width()) <= label->height() + 1,
                 qPrintable(label->objectName()));
}

void TestForm5::labelsShowPlainText() {
    TForm5 form;
    for (QLabel* label : form.findChildren<QLabel*>())
        QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->objectName()));
}

void TestForm5::valueLabelsSpeakTheirValue() {
    TForm5 form;
    form.show();
    QTRY_COMPARE(form.StatusPanel0->text(), QStringLiteral("Ready"));
    const struct {
        QLabel* label;
        QString value;
        QString what;
    } cases[] = {
        {form.Label4, QStringLiteral("1500"), QStringLiteral("Approximate file size")},
        {form.StatusPanel1, QStringLiteral("/home/user/report.doc"),
         QStringLiteral("Path that Apply! changes")},
        {form.StatusPanel0, QStringLiteral("Ready"), QStringLiteral("Status")},
    };
    for (const auto& shown : cases) {
        shown.label->setText(shown.value);
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(shown.label);
        QVERIFY(spoken);
        QVERIFY2(spoken->text(QAccessible::Name).contains(shown.value),
                 qPrintable(spoken->text(QAccessible::Name)));
        QCOMPARE(spoken->text(QAccessible::Description), shown.what);
    }
}

void TestForm5::windowIsDrawnInOneStyleWhateverTheDesktop() {
    if (!qEnvironmentVariableIsEmpty("QT_STYLE_OVERRIDE"))
        QSKIP("QT_STYLE_OVERRIDE names the style: it wins");
    // A desktop whose default style is another one.
    QApplication::setStyle(QStringLiteral("Windows"));
    PrepareApplication();
    TForm5 form;
    QCOMPARE(form.Button1->style()->name(), QStringLiteral("fusion"));
    QCOMPARE(form.ComboBox1->style()->name(), QStringLiteral("fusion"));
}

void TestForm5::everyControlHasASpokenName() {
    TForm5 form;
    form.show();
    QTRY_COMPARE(form.StatusPanel0->text(), QStringLiteral("Ready"));
    QStringList unnamed;
    for (QWidget* control : form.findChildren<QWidget*>()) {
        const bool isControl = control->focusPolicy() != Qt::NoFocus ||
                               qobject_cast<TImage*>(control) || qobject_cast<QGroupBox*>(control);
        // Qt's own parts of a control ("qt_spinbox_lineedit") are spoken as the control;
        // Image1 is never shown.
        if (!isControl || control == form.Image1 || control->objectName().isEmpty() ||
            control->objectName().startsWith(QLatin1String("qt_")))
            continue;
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(control);
        if (!spoken || spoken->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << control->objectName();
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1String(", "))));
    // Fields take their names from the labels beside them, or from their group and role.
    QCOMPARE(QAccessible::queryAccessibleInterface(form.Edit3)->text(QAccessible::Name),
             QStringLiteral("File name"));
    QCOMPARE(QAccessible::queryAccessibleInterface(form.DateTimePicker4)->text(QAccessible::Name),
             QStringLiteral("Created Time date"));
}

void TestForm5::radioButtonsAreExclusiveWithinTheirGroup() {
    TForm5 form;
    form.CheckBox1->setChecked(true);
    form.CheckBox3->setChecked(true);
    QVERIFY(!form.CheckBox1->isChecked());
    QVERIFY(!form.CheckBox2->isChecked()); // the check box is independent
    // The folder panel's group is a group of its own.
    form.CheckBox6->setChecked(true);
    QVERIFY(form.CheckBox3->isChecked());
    QTest::mouseClick(form.CheckBox4, Qt::LeftButton);
    QVERIFY(form.CheckBox4->isChecked());
    QVERIFY(!form.CheckBox3->isChecked());
    QVERIFY(form.CheckBox6->isChecked());
}

void TestForm5::tabOrderAscendsWithinEachParent() {
    TForm5 form;
    const QHash<QWidget*, QList<QWidget*>> expected = {
        {form.GroupBox4, {form.Button6, form.DateTimePicker4, form.DateTimePicker1}},
        {form.GroupBox1, {form.CheckBox2, form.CheckBox1, form.CheckBox4, form.CheckBox3}},
        {form.S,
         {form.Edit3, form.Edit4, form.Button5, form.Button1, form.Button2, form.Button4,
          form.ComboBox1, form.Button3}},
        {form.Panel2, {form.Edit1, form.Button15, form.Button16, form.Button17}},
        {form.GroupBox8, {form.CheckBox5, form.CheckBox6, form.CheckBox7, form.CheckBox8}},
        {form.ClientArea,
         {form.FilterComboBox1, form.TabControl1, form.Button9, form.Button10,
          form.DirectoryListBox1, form.ShellListView1}},
    };
    QHash<QWidget*, QList<QWidget*>> seen;
    QWidget* start = form.FilterComboBox1;
    QWidget* widget = start;
    do {
        if (expected.contains(widget->parentWidget()) &&
            expected[widget->parentWidget()].contains(widget))
            seen[widget->parentWidget()] << widget;
        widget = widget->nextInFocusChain();
    } while (widget != start);
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QCOMPARE(seen[it.key()], it.value());
}

void TestForm5::windowHasFixedOuterSizeAndNoMaximise() {
    TForm5 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.frameGeometry().size(), QSize(840, 536));
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(form.StatusBar1->isVisible());
    QCOMPARE(form.StatusBar1->height(), 18);
}

void TestForm5::startUpFinishesWithTheListReady() {
    TForm5 form;
    // Before any hand-over has run.
    QVERIFY(form.ShellListView1->isHidden());
    QVERIFY(!form.ShellListView1->isEnabled());
    QCOMPARE(form.StatusPanel0->text(), QStringLiteral("Initializing..."));
    QVERIFY(form.StatusPanel1->text().isEmpty());
    QVERIFY(!form.Image2->holdsIcon());
    QVERIFY(form.Image2->bitmap().isNull());
    QCOMPARE(form.Image3->bitmap().size(), QSize(16, 24)); // FormCreate's placeholder
    QCOMPARE(form.StoredFileSize, 0);

    form.show();
    QTRY_COMPARE(form.StatusPanel0->text(), QStringLiteral("Ready"));
    QVERIFY(form.ShellListView1->isVisible());
    QVERIFY(form.ShellListView1->isEnabled());
    QCOMPARE(form.Image2->bitmap().size(), QSize(16, 24));
    QCOMPARE(form.windowTitle(), QStringLiteral("Quorvane"));
}

void TestForm5::activationRunsOnceAndStartUpHandsOverTwice() {
    TForm5 form;
    QSignalSpy reads(form.ShellListView1->shellModel(), &QAbstractItemModel::modelReset);
    QSignalSpy ends(&form, &TForm5::loadingFinished);
    form.show();
    // The Loaders of FormCreate and of the one activation each hand over once; both find the
    // list as the window's construction read it and leave it.
    QTRY_COMPARE(ends.count(), 2);
    QCOMPARE(reads.count(), 0);
    // Coming back from one of the program's boxes does not run the activation again.
    SeenBox about;
    AnswerMessageBox(about, QMessageBox::Ok);
    form.Button9->click();
    form.activateWindow();
    // Nothing must come: longer than the activation takes to look again (200 ms).
    QTest::qWait(400);
    QCOMPARE(ends.count(), 2);
    QCOMPARE(reads.count(), 0);
}

void TestForm5::pickersStartAtNow() {
    const QDateTime before = QDateTime::currentDateTime();
    TForm5 form;
    const QDateTime after = QDateTime::currentDateTime();
    const QList<TDateTimePicker*> pickers = form.findChildren<TDateTimePicker*>();
    QCOMPARE(pickers.size(), 12);
    for (TDateTimePicker* picker : pickers) {
        const QDateTime value = picker->value();
        const QDateTime local(value.date(), value.time());
        QVERIFY2(local >= before.addMSecs(-1) && local <= after.addMSecs(1),
                 qPrintable(picker->objectName()));
    }
    QCOMPARE(form.DateTimePicker1->kind(), TDateTimePicker::Kind::Time);
    QCOMPARE(form.DateTimePicker4->kind(), TDateTimePicker::Kind::Date);
}

void TestForm5::filtersAreTheLayoutsOwn() {
    TForm5 form;
    QCOMPARE(form.FilterComboBox1->count(), 16);
    QCOMPARE(form.FilterComboBox1->currentText(), QStringLiteral("All files (*.*)"));
    QCOMPARE(form.FilterComboBox1->selectedMask(), QStringLiteral("*.*"));
    QCOMPARE(form.FilterComboBox1->itemText(2), QStringLiteral("Images"));
    QCOMPARE(form.FilterComboBox1->itemData(7).toString(),
             QStringLiteral("*.cpp;*.h;*.pas;*.js;*.pl;*.java;"));
    QCOMPARE(form.FilterComboBox1->itemText(15), QStringLiteral("Disk Images"));
    QVERIFY(form.FilterComboBox1->filter().startsWith(QLatin1String("All files (*.*)|*.*|Office")));
    QCOMPARE(form.SaveDialog1->filter(),
             QStringLiteral("Jpeg(*.jpg;*.jpeg;)|*.jpg;*.jpeg;|Icons(*.ico)|*.ico|Metafiles(*.emf;"
                            "*.wmf)|*.emf;*.wmf|Bitmap(*.bmp)|*.bmp|Gif(*.gif)|*.gif"));
}

void TestForm5::closeAsksAndNoKeepsTheWindow_data() {
    QTest::addColumn<bool>("pressEscape");
    QTest::newRow("No") << false;
    QTest::newRow("Esc") << true;
}

void TestForm5::closeAsksAndNoKeepsTheWindow() {
    QFETCH(bool, pressEscape);
    TForm5 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QSignalSpy terminated(&form, &TForm5::terminationRequested);
    SeenBox seen;
    WhenModalBox([&](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.defaultButton = box->standardButton(box->defaultButton());
        if (pressEscape)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->button(QMessageBox::No)->click();
    });
    form.close();
    QCOMPARE(seen.title, QStringLiteral("Confirm"));
    QCOMPARE(seen.text, QStringLiteral("Are You Sure?"));
    QCOMPARE(seen.icon, QMessageBox::Question);
    QCOMPARE(seen.defaultButton, QMessageBox::Yes);
    QVERIFY(form.isVisible());
    QCOMPARE(terminated.count(), 0);
}

void TestForm5::exitAsksLikeTheCloseBox() {
    TForm5 form;
    form.show();
    QSignalSpy terminated(&form, &TForm5::terminationRequested);
    SeenBox seen;
    AnswerMessageBox(seen, QMessageBox::Yes);
    form.Button10->click();
    QCOMPARE(seen.text, QStringLiteral("Are You Sure?"));
    QCOMPARE(terminated.count(), 1);
    // The window is not closed by the handler: termination ends the loop.
    QVERIFY(form.isVisible());
}

void TestForm5::aboutShowsTwoLines() {
    TForm5 form;
    form.show();
    SeenBox seen;
    AnswerMessageBox(seen, QMessageBox::Ok);
    form.Button9->click();
    QCOMPARE(seen.title, QStringLiteral("Quorvane"));
    QCOMPARE(seen.text, QStringLiteral("Quorvane\rV" QUORVANE_VERSION));
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(seen.buttons, 1);
    QVERIFY(form.isVisible());
}

void TestForm5::errorInHandlerIsShownAndWindowCarriesOn() {
    TForm5 form;
    form.show();
    SeenBox seen;
    AnswerMessageBox(seen, QMessageBox::Ok);
    bool after = false;
    form.runHandler([&] {
        throw std::runtime_error("Rename to new.txt failed");
        after = true; // never reached: the error ends the handler
    });
    QCOMPARE(seen.title, QStringLiteral("Quorvane"));
    QCOMPARE(seen.text, QStringLiteral("Rename to new.txt failed."));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QVERIFY(!after);
    // The window still answers: the About box comes as usual.
    SeenBox about;
    AnswerMessageBox(about, QMessageBox::Ok);
    form.Button9->click();
    QCOMPARE(about.text, QStringLiteral("Quorvane\rV" QUORVANE_VERSION));
}

void TestForm5::errorBoxTextGetsFullStop_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Disk full"
                            << "Disk full.";
    QTest::newRow("full stop") << "Done."
                               << "Done.";
    QTest::newRow("closing bracket") << "Failed (5)"
                                     << "Failed (5)";
    QTest::newRow("digit") << "Error 5"
                           << "Error 5.";
    QTest::newRow("slash") << "a/"
                           << "a/.";
    QTest::newRow("hyphen") << "a-"
                            << "a-";
    QTest::newRow("empty") << ""
                           << "";
}

void TestForm5::errorBoxTextGetsFullStop() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(ErrorBoxText(message), shown);
}

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

} // namespace

void TestForm5::answeredQuestionIsPaintedOverAtOnce() {
    TForm5 form;
    form.show();
    QTRY_COMPARE(form.StatusPanel0->text(), QStringLiteral("Ready"));
    const PaintCounter paints(&form);
    int paintsWhenAnswered = -1;
    WhenModalBox([&](QWidget* box) {
        paintsWhenAnswered = paints.count;
        qobject_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click();
    });
    // The work that follows a Yes runs before any event: the window must be painted by then.
    QVERIFY(AskYesNo(&form, QStringLiteral("Warning"), QMessageBox::Warning,
                     QStringLiteral("Continue?")));
    QVERIFY(paintsWhenAnswered >= 0);
    QVERIFY(paints.count > paintsWhenAnswered);
}

QUORVANE_TEST_MAIN(TestForm5)
#include "tst_form5.moc"
