// The main window as the user meets it: its layout, start-up, closing and error handling.
#include "app/ControlRoles.h"
#include "app/TForm5.h"
#include "controls/Controls.h"
#include "controls/FilterComboBox.h"
#include "controls/MessageBoxes.h"
#include "controls/SaveDialog.h"
#include "controls/ShellListModel.h"
#include "controls/ShellListView.h"
#include "controls/ShellTreeView.h"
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

// Tests that need a window build their own TForm5, so its state does not carry over from one to
// the next. What belongs to the application does, such as the default locale and the style.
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
    // Keeps dates and numbers in one form whatever the locale of the machine.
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
        if (!label->wordWrap() && !label->text().isEmpty() &&
            label->parent() != WindowControlsOf(form).statusBar)
            check(label, label->fontMetrics().horizontalAdvance(label->text()));
    }
    for (QGroupBox* group : form.findChildren<QGroupBox*>())
        check(group, group->fontMetrics().horizontalAdvance(group->title()) + 16);
    int tabs = 0;
    for (int i = 0; i < WindowControlsOf(form).tabs->count(); ++i)
        tabs += WindowControlsOf(form).tabs->tabRect(i).width();
    check(WindowControlsOf(form).tabs, tabs);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1String("; "))));

    // The wrapped fixed-size labels must show all their lines.
    for (QLabel* label : {FilePanelOf(form).heading, FolderPanelOf(form).note})
        QVERIFY2(label->heightForWidth(label->width()) <= label->height() + 1,
                 qPrintable(label->objectName()));
}

void TestForm5::labelsShowPlainText() {
    TForm5 form;
    // By default a QLabel guesses whether its text is rich text, and a file name that looks like a
    // tag would then be formatted instead of shown.
    for (QLabel* label : form.findChildren<QLabel*>())
        QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->objectName()));
}

void TestForm5::valueLabelsSpeakTheirValue() {
    TForm5 form;
    form.show();
    QTRY_COMPARE(WindowControlsOf(form).listState->text(), QStringLiteral("Ready"));
    const struct {
        QLabel* label;
        QString value;
        QString what;
    } cases[] = {
        {FilePanelOf(form).size, QStringLiteral("1500"), QStringLiteral("Approximate file size")},
        {WindowControlsOf(form).status, QStringLiteral("/home/user/report.doc"),
         QStringLiteral("Path that Apply! changes")},
        {WindowControlsOf(form).listState, QStringLiteral("Ready"), QStringLiteral("Status")},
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
    QCOMPARE(FilePanelOf(form).apply->style()->name(), QStringLiteral("fusion"));
    QCOMPARE(FilePanelOf(form).sizeUnit->style()->name(), QStringLiteral("fusion"));
}

void TestForm5::everyControlHasASpokenName() {
    TForm5 form;
    form.show();
    QTRY_COMPARE(WindowControlsOf(form).listState->text(), QStringLiteral("Ready"));
    QStringList unnamed;
    for (QWidget* control : form.findChildren<QWidget*>()) {
        const bool isControl = control->focusPolicy() != Qt::NoFocus ||
                               qobject_cast<TImage*>(control) || qobject_cast<QGroupBox*>(control);
        // Qt's own parts of a control ("qt_spinbox_lineedit") are spoken as the control;
        // Image1 is never shown.
        if (!isControl || control == WindowControlsOf(form).placeholder ||
            control->objectName().isEmpty() ||
            control->objectName().startsWith(QLatin1String("qt_")))
            continue;
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(control);
        if (!spoken || spoken->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << control->objectName();
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1String(", "))));
    // Fields take their names from the labels beside them, or from their group and role.
    QCOMPARE(QAccessible::queryAccessibleInterface(FilePanelOf(form).name)->text(QAccessible::Name),
             QStringLiteral("File name"));
    QCOMPARE(QAccessible::queryAccessibleInterface(FilePanelOf(form).times.created.date)
                 ->text(QAccessible::Name),
             QStringLiteral("Created Time date"));
}

void TestForm5::radioButtonsAreExclusiveWithinTheirGroup() {
    TForm5 form;
    FilePanelOf(form).attributes.readOnly->setChecked(true);
    FilePanelOf(form).attributes.hidden->setChecked(true);
    QVERIFY(!FilePanelOf(form).attributes.readOnly->isChecked());
    QVERIFY(!FilePanelOf(form).attributes.normal->isChecked()); // the check box is independent
    // The folder panel's group is a group of its own.
    FolderPanelOf(form).attributes.readOnly->setChecked(true);
    QVERIFY(FilePanelOf(form).attributes.hidden->isChecked());
    QTest::mouseClick(FilePanelOf(form).attributes.system, Qt::LeftButton);
    QVERIFY(FilePanelOf(form).attributes.system->isChecked());
    QVERIFY(!FilePanelOf(form).attributes.hidden->isChecked());
    QVERIFY(FolderPanelOf(form).attributes.readOnly->isChecked());
}

void TestForm5::tabOrderAscendsWithinEachParent() {
    TForm5 form;
    const QHash<QWidget*, QList<QWidget*>> expected = {
        {FilePanelOf(form).timeGroups.created,
         {FilePanelOf(form).useCurrent.created, FilePanelOf(form).times.created.date,
          FilePanelOf(form).times.created.time}},
        {FilePanelOf(form).attributeGroup,
         {FilePanelOf(form).attributes.normal, FilePanelOf(form).attributes.readOnly,
          FilePanelOf(form).attributes.system, FilePanelOf(form).attributes.hidden}},
        {FilePanelOf(form).frame,
         {FilePanelOf(form).name, FilePanelOf(form).extension, FilePanelOf(form).saveIcon,
          FilePanelOf(form).apply, FilePanelOf(form).open, FilePanelOf(form).properties,
          FilePanelOf(form).sizeUnit, FilePanelOf(form).selectAll}},
        {FolderPanelOf(form).frame,
         {FolderPanelOf(form).name, FolderPanelOf(form).apply, FolderPanelOf(form).properties,
          FolderPanelOf(form).saveIcon}},
        {FolderPanelOf(form).attributeGroup,
         {FolderPanelOf(form).attributes.normal, FolderPanelOf(form).attributes.readOnly,
          FolderPanelOf(form).attributes.system, FolderPanelOf(form).attributes.hidden}},
        {WindowControlsOf(form).clientArea,
         {WindowControlsOf(form).fileTypeFilter, WindowControlsOf(form).tabs,
          WindowControlsOf(form).about, WindowControlsOf(form).exit,
          WindowControlsOf(form).folderTree, WindowControlsOf(form).fileList}},
    };
    QHash<QWidget*, QList<QWidget*>> seen;
    QWidget* start = WindowControlsOf(form).fileTypeFilter;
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
    QVERIFY(WindowControlsOf(form).statusBar->isVisible());
    QCOMPARE(WindowControlsOf(form).statusBar->height(), 18);
}

void TestForm5::startUpFinishesWithTheListReady() {
    TForm5 form;
    // Before any hand-over has run.
    QVERIFY(WindowControlsOf(form).fileList->isHidden());
    QVERIFY(!WindowControlsOf(form).fileList->isEnabled());
    QCOMPARE(WindowControlsOf(form).listState->text(), QStringLiteral("Initializing..."));
    QVERIFY(WindowControlsOf(form).status->text().isEmpty());
    QVERIFY(!FilePanelOf(form).icon->holdsIcon());
    QVERIFY(FilePanelOf(form).icon->bitmap().isNull());
    QCOMPARE(FolderPanelOf(form).icon->bitmap().size(), QSize(16, 24)); // FormCreate's placeholder
    QCOMPARE(form.StoredFileSize(), 0);

    form.show();
    QTRY_COMPARE(WindowControlsOf(form).listState->text(), QStringLiteral("Ready"));
    QVERIFY(WindowControlsOf(form).fileList->isVisible());
    QVERIFY(WindowControlsOf(form).fileList->isEnabled());
    QCOMPARE(FilePanelOf(form).icon->bitmap().size(), QSize(16, 24));
    QCOMPARE(form.windowTitle(), QStringLiteral("Quorvane"));
}

void TestForm5::activationRunsOnceAndStartUpHandsOverTwice() {
    TForm5 form;
    QSignalSpy reads(WindowControlsOf(form).fileList->shellModel(),
                     &QAbstractItemModel::modelReset);
    QSignalSpy ends(&form, &TForm5::loadingFinished);
    form.show();
    // The Loaders of FormCreate and of the one activation each hand over once; both find the
    // list as the window's construction read it and leave it.
    QTRY_COMPARE(ends.count(), 2);
    QCOMPARE(reads.count(), 0);
    // Coming back from one of the program's boxes does not run the activation again.
    SeenBox about;
    AnswerMessageBox(about, QMessageBox::Ok);
    WindowControlsOf(form).about->click();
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
    QCOMPARE(FilePanelOf(form).times.created.time->kind(), TDateTimePicker::Kind::Time);
    QCOMPARE(FilePanelOf(form).times.created.date->kind(), TDateTimePicker::Kind::Date);
}

void TestForm5::filtersAreTheLayoutsOwn() {
    TForm5 form;
    QCOMPARE(WindowControlsOf(form).fileTypeFilter->count(), 16);
    QCOMPARE(WindowControlsOf(form).fileTypeFilter->currentText(),
             QStringLiteral("All files (*.*)"));
    QCOMPARE(WindowControlsOf(form).fileTypeFilter->selectedMask(), QStringLiteral("*.*"));
    QCOMPARE(WindowControlsOf(form).fileTypeFilter->itemText(2), QStringLiteral("Images"));
    QCOMPARE(WindowControlsOf(form).fileTypeFilter->itemData(7).toString(),
             QStringLiteral("*.cpp;*.h;*.pas;*.js;*.pl;*.java;"));
    QCOMPARE(WindowControlsOf(form).fileTypeFilter->itemText(15), QStringLiteral("Disk Images"));
    QVERIFY(WindowControlsOf(form).fileTypeFilter->filter().startsWith(
        QLatin1String("All files (*.*)|*.*|Office")));
    QCOMPARE(WindowControlsOf(form).saveIconDialog->filter(),
             QStringLiteral("Jpeg(*.jpg;*.jpeg;)|*.jpg;*.jpeg;|Icons(*.ico)|*.ico|Metafiles(*.emf;"
                            "*.wmf)|*.emf;*.wmf|Bitmap(*.bmp)|*.bmp|Gif(*.gif)|*.gif"));
}

void TestForm5::closeAsksAndNoKeepsTheWindow_data() {
    // Both rows expect the same outcome: Esc must count as No although Yes is the default button.
    QTest::addColumn<bool>("pressEscape");
    QTest::newRow("No") << false;
    QTest::newRow("Esc") << true;
}

void TestForm5::closeAsksAndNoKeepsTheWindow() {
    QFETCH(bool, pressEscape);
    TForm5 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Connected before close(), so that a request made while the question is open would be
    // counted.
    QSignalSpy terminated(&form, &TForm5::terminationRequested);
    SeenBox seen;
    // Must be in place before close(), which does not return until the question is answered. What
    // the box shows is copied first, since it may be gone once it has been answered.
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
    // Goes the way of the window's close box: the question appears inside this call.
    form.close();
    QCOMPARE(seen.title, QStringLiteral("Confirm"));
    QCOMPARE(seen.text, QStringLiteral("Are You Sure?"));
    QCOMPARE(seen.icon, QMessageBox::Question);
    QCOMPARE(seen.defaultButton, QMessageBox::Yes);
    // Refusing must leave both the window and the program as they were: still visible, and no
    // request to end.
    QVERIFY(form.isVisible());
    QCOMPARE(terminated.count(), 0);
}

void TestForm5::exitAsksLikeTheCloseBox() {
    TForm5 form;
    form.show();
    QSignalSpy terminated(&form, &TForm5::terminationRequested);
    SeenBox seen;
    AnswerMessageBox(seen, QMessageBox::Yes);
    WindowControlsOf(form).exit->click();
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
    WindowControlsOf(form).about->click();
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
    WindowControlsOf(form).about->click();
    QCOMPARE(about.text, QStringLiteral("Quorvane\rV" QUORVANE_VERSION));
}

void TestForm5::errorBoxTextGetsFullStop_data() {
    // The rows mark out which last characters get a full stop. In ASCII order "-" (0x2D) and "/"
    // (0x2F) stand on either side of "." (0x2E): the hyphen gets none, the slash does. The closing
    // bracket lies below the full stop and gets none; the digit and the letter lie above it and
    // do.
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
    // There is no last character to look at, and the text must stay empty instead of becoming a
    // lone full stop.
    QTest::newRow("empty") << ""
                           << "";
}

void TestForm5::errorBoxTextGetsFullStop() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    // ErrorBoxText is called directly, so the rule is tested without a window or a box.
    QCOMPARE(ErrorBoxText(message), shown);
}

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    // The filter sees the events of this one widget; paint events sent to its children are not
    // counted.
    explicit PaintCounter(QWidget* watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++count;
        // False passes the event on, so the watched widget still paints as usual.
        return false;
    }
};

} // namespace

void TestForm5::answeredQuestionIsPaintedOverAtOnce() {
    TForm5 form;
    form.show();
    QTRY_COMPARE(WindowControlsOf(form).listState->text(), QStringLiteral("Ready"));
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
