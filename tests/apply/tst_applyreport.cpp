// The box that tells what "Apply!" could not do: a short report whole in its text; a long one
// cut there after the first files and given whole, scrollable and copyable, in its details.
#include "apply/ApplyReport.h"
#include "tests/support/ModalBox.h"
#include "tests/support/TestMain.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScrollBar>
#include <QTextEdit>

#include <algorithm>
#include <cerrno>

namespace {

// The wording has to match the report's own line, where "Permission denied" is the system's text
// for the EACCES that reportOf puts in.
QString lineOf(int file) {
    return QStringLiteral("file%1.txt: times (Permission denied)").arg(file);
}

// Each failure names a different file, counted from 1, so the number of failures is also the
// number of files. With 0 the report stays empty, which the row with a note alone relies on.
ApplyReport reportOf(int files) {
    ApplyReport report;
    for (int file = 1; file <= files; ++file)
        report.fail(QStringLiteral("file%1.txt").arg(file), ApplyReport::Step::Times,
                    std::error_code(EACCES, std::generic_category()));
    return report;
}

// Both ends are included, and no newline follows the last line: linesOf(1, 2) is two lines with
// one newline between them.
QString linesOf(int first, int last) {
    QStringList lines;
    for (int file = first; file <= last; ++file)
        lines << lineOf(file);
    return lines.join(QLatin1Char('\n'));
}

// The defaults are what a test sees when no message box came up: an empty title and no icon, which
// its comparisons then reject.
struct ShownReport {
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    QString details;
    bool hasDetailsView = false;
};

// Shows the report and reads its box; `inBox` runs while the box is up.
ShownReport show(const ApplyReport& report, const std::function<void(QMessageBox&)>& inBox = {}) {
    ShownReport shown;
    // The handler is set up before the report is shown, because it has to run while
    // ShowApplyReport has the box up: `shown` is returned as soon as that call ends.
    WhenModalBox([&](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (!box)
            return;
        // Read before `inBox` and accept(), so the values are those the box came up with.
        // QMessageBox makes a text view only when it has detailed text, so finding one tells
        // whether there are details to open.
        shown = {box->windowTitle(), box->icon(), box->text(), box->detailedText(),
                 box->findChild<QTextEdit*>() != nullptr};
        if (inBox)
            inBox(*box);
        box->accept();
    });
    ShowApplyReport(nullptr, report);
    return shown;
}

// QMessageBox gives its details button the action role. The role stays the same while the label
// switches between showing and hiding, so the search goes by role. Null means the box has no such
// button.
QAbstractButton* detailsButton(QMessageBox& box) {
    for (QAbstractButton* button : box.buttons())
        if (box.buttonRole(button) == QMessageBox::ActionRole)
            return button;
    return nullptr;
}

// Lets the view lay out the rest of its text, as it does between events, until its height
// stays the same for a while; gives the longest time the event loop did not turn.
qint64 layOutWhileAnswering(QTextEdit* view) {
    qint64 longest = 0;
    int height = -1;
    QElapsedTimer total;
    total.start();
    // Ends after 20 equal readings in a row, about 200 ms without growth, or after 60 seconds if
    // the height never settles.
    for (int steady = 0; steady < 20 && total.elapsed() < 60000;) {
        QElapsedTimer step;
        step.start();
        QTest::qWait(10);
        // The 10 ms asked for are taken off, so only the delay counts: a step that took 35 ms adds
        // a pause of 25 ms.
        longest = std::max(longest, step.elapsed() - 10);
        // The scroll bar's maximum grows with the part of the text laid out so far, so it stands
        // in for the height. The starting -1 matches no real reading, so the first one can't count
        // as steady.
        const int now = view->verticalScrollBar()->maximum();
        steady = now == height ? steady + 1 : 0;
        height = now;
    }
    return longest;
}

} // namespace

class TestApplyReport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void firstFilesInTheTextEveryFileInTheDetails_data();
    void firstFilesInTheTextEveryFileInTheDetails();
    void hugeReportShowsAtOnceAndCopiesWhole();
    void notesFollowTheFailures_data();
    void notesFollowTheFailures();
};

void TestApplyReport::initTestCase() {
    QLocale::setDefault(QLocale::c());
}

// The rows sit around the limit of 20 named files: 20 still fit whole and have no details, 21 are
// the first to be cut. The remainder is the number of files less 20, so 1000 files end in "and 980
// more", while the details list every file from the first again.
void TestApplyReport::firstFilesInTheTextEveryFileInTheDetails_data() {
    QTest::addColumn<int>("files");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("details");
    const QString header = QStringLiteral("%1 files could not be fully changed:\n");
    QTest::newRow("one file") << 1
                              << QStringLiteral("1 file could not be fully changed:\n") + lineOf(1)
                              << QString();
    QTest::newRow("as many as the text names")
        << 20 << header.arg(20) + linesOf(1, 20) << QString();
    QTest::newRow("one more") << 21 << header.arg(21) + linesOf(1, 20) + "\nand 1 more"
                              << linesOf(1, 21);
    QTest::newRow("a thousand") << 1000 << header.arg(1000) + linesOf(1, 20) + "\nand 980 more"
                                << linesOf(1, 1000);
}

void TestApplyReport::firstFilesInTheTextEveryFileInTheDetails() {
    QFETCH(int, files);
    QFETCH(QString, text);
    QFETCH(QString, details);
    const ShownReport shown = show(reportOf(files));
    QCOMPARE(shown.title, QStringLiteral("Quorvane"));
    QCOMPARE(shown.icon, QMessageBox::Warning);
    QCOMPARE(shown.text, text);
    QCOMPARE(shown.details, details);
    // A report the text holds whole gets no details to open.
    QCOMPARE(shown.hasDetailsView, !details.isEmpty());
}

void TestApplyReport::hugeReportShowsAtOnceAndCopiesWhole() {
    const int files = 100000;
    // Built before the clock starts, so the time measured is that of the box and not of filling
    // the report.
    const ApplyReport report = reportOf(files);
    // About half a second in a release build and one second with sanitizers on a loaded
    // machine; the whole list as the box's text would take some fifteen seconds.
    const qint64 moment = 5000;
    QElapsedTimer clock;
    // -1 marks a step that was never reached. The checks at the end ask for 0 or more, so a box
    // that never came up fails instead of passing as very fast.
    qint64 shownAfter = -1;
    qint64 openedAfter = -1;
    qint64 longestPause = -1;
    bool readOnly = false;
    bool mouseSelects = false;
    QString copied;
    clock.start();
    const ShownReport shown = show(report, [&](QMessageBox& box) {
        // restart() gives the time so far and begins again from zero, so `openedAfter` counts from
        // this point and leaves out the time the box took to appear.
        shownAfter = clock.restart();
        QAbstractButton* open = detailsButton(box);
        // A failed check in here leaves only the lambda. show() still closes the box, and the test
        // fails without hanging.
        QVERIFY(open);
        open->click();
        auto* view = box.findChild<QTextEdit*>();
        QVERIFY(view && view->isVisible());
        (void)box.grab(); // laid out and painted, as the user sees it
        openedAfter = clock.elapsed();
        longestPause = layOutWhileAnswering(view);
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        readOnly = view->isReadOnly();
        mouseSelects = view->textInteractionFlags().testFlag(Qt::TextSelectableByMouse);
        // Goes the way a user would, by select-all and copy in the view, so it shows that the keys
        // work on read-only text and that the copy isn't limited to the part in sight.
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        copied = QGuiApplication::clipboard()->text();
    });
    qInfo("box shown after %lld ms, its details opened in %lld ms; the window answered within "
          "%lld ms while they were laid out",
          shownAfter, openedAfter, longestPause);
    QCOMPARE(shown.text, QStringLiteral("100000 files could not be fully changed:\n") +
                             linesOf(1, 20) + "\nand 99980 more");
    QCOMPARE(shown.details, linesOf(1, files));
    QVERIFY(readOnly);
    QVERIFY(mouseSelects);
    QCOMPARE(copied, shown.details);
    QVERIFY2(shownAfter >= 0 && shownAfter < moment, qPrintable(QString::number(shownAfter)));
    QVERIFY2(openedAfter >= 0 && openedAfter < moment, qPrintable(QString::number(openedAfter)));
    // A single pause may last half of `moment`, 2500 ms, however long the whole layout takes.
    QVERIFY2(longestPause >= 0 && longestPause < moment / 2,
             qPrintable(QString::number(longestPause)));
}

void TestApplyReport::notesFollowTheFailures_data() {
    QTest::addColumn<int>("files");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("icon");
    const QString note = QStringLiteral("a note");
    // With no failure there is no header line, and the box informs instead of warning. Once a file
    // has failed, the note comes after a blank line and the warning icon stays.
    QTest::newRow("a note alone") << 0 << note << int(QMessageBox::Information);
    QTest::newRow("after a failure")
        << 1 << QStringLiteral("1 file could not be fully changed:\n") + lineOf(1) + "\n\n" + note
        << int(QMessageBox::Warning);
}

void TestApplyReport::notesFollowTheFailures() {
    QFETCH(int, files);
    QFETCH(QString, text);
    QFETCH(int, icon);
    ApplyReport report = reportOf(files);
    report.note(QStringLiteral("a note"));
    const ShownReport shown = show(report);
    QCOMPARE(shown.text, text);
    QCOMPARE(int(shown.icon), icon);
    QVERIFY(!shown.hasDetailsView);
}

QUORVANE_TEST_MAIN(TestApplyReport)
#include "tst_applyreport.moc"
