// The program's boxes on X11 under a window manager (CTest runs this on a virtual display with
// openbox). Each box is wide enough for the frame to show its title. What lay under a closed box
// is lost until the window draws it again. After Yes the asker often goes on
// with long work that lets no event in: the screen must show the window where the box was before
// AskYesNo returns, not the box.
#include "app/TForm5.h"
#include "controls/MessageBoxes.h"
#include "tests/support/ModalBox.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowFixture.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QWindow>

namespace {

// The screen's picture of an area, as the X server holds it; handles no event.
QImage screenAt(const QRect& area) {
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The share of pixels that differ clearly between two pictures of the same size.
double differingShare(const QImage& a, const QImage& b) {
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q)) >
                48)
                ++differing;
        }
    return double(differing) / (qint64(a.width()) * a.height());
}

// Waits until the window manager has framed the window and the screen shows it, frame
// included, as it draws itself and as it did at the last look: its first paints have settled.
void waitUntilShownSettled(QWidget* window) {
    QImage lastLook;
    const auto settled = [&] {
        const QImage framed = screenAt(window->frameGeometry());
        const bool same = framed == lastLook;
        lastLook = framed;
        return window->windowHandle()->frameMargins().top() > 0 && same &&
               differingShare(screenAt(window->geometry()),
                              window->grab().toImage().convertToFormat(QImage::Format_RGB32)) <=
                   0.02;
    };
    QTRY_VERIFY(settled());
}

} // namespace

class TestBoxRepaint : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void windowShowsWhereTheBoxWasWhenYesReturns();
    void everyBoxIsAsWideAsItsTitle_data();
    void everyBoxIsAsWideAsItsTitle();

private:
    TestDesktop desktop_;
};

void TestBoxRepaint::initTestCase() {
    QLocale::setDefault(QLocale::c());
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
}

void TestBoxRepaint::windowShowsWhereTheBoxWasWhenYesReturns() {
    auto form = StartedForm();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    waitUntilShownSettled(form.get());
    QRect boxArea;
    QImage before;
    WhenModalBox([&](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        QVERIFY(box);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        waitUntilShownSettled(box);
        boxArea = box->frameGeometry() & form->geometry();
        before = screenAt(boxArea);
        box->button(QMessageBox::Yes)->click();
    });
    const QImage shownBefore = screenAt(form->geometry());
    QVERIFY(AskYesNo(form.get(), QStringLiteral("Warning"), QMessageBox::Warning,
                     QStringLiteral("Warning!\rThis Will Apply These Setting To ALL OF THE "
                                    "SELECTED FILES\rDo You Want To Continue")));
    // Long work now, as the asker's: nothing is handled until it ends. (Part of what is tested:
    // the screen is looked at while the program handles no event.)
    QThread::msleep(500);
    const QImage after = screenAt(boxArea);
    QVERIFY(!boxArea.isEmpty());
    const QImage windowThere =
        shownBefore.copy(QRect(boxArea.topLeft() - form->geometry().topLeft(), boxArea.size()));
    // Sanity: the box was on the screen, and looked otherwise than the window there.
    QVERIFY(differingShare(before, windowThere) > 0.1);
    const double share = differingShare(after, windowThere);
    if (share > 0.02) {
        after.save(QStringLiteral("box-repaint-after.png"));
        windowThere.save(QStringLiteral("box-repaint-window.png"));
    }
    QVERIFY2(share <= 0.02, qPrintable(QStringLiteral("%1% of the area still differs from the "
                                                      "window (pictures saved)")
                                           .arg(share * 100, 0, 'f', 1)));
}

void TestBoxRepaint::everyBoxIsAsWideAsItsTitle_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("About") << "Button9";
    QTest::newRow("Exit, asking Are You Sure?") << "Button10";
}

void TestBoxRepaint::everyBoxIsAsWideAsItsTitle() {
    QFETCH(QString, button);
    auto form = StartedForm();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QString title;
    int frameWidth = 0;
    int needed = 0;
    WhenModalBox([&](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        QVERIFY(box);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        // Framed, and the frame's size known at the box's own size (until then the frame can
        // read 1 pixel wide).
        QTRY_VERIFY(box->windowHandle()->frameMargins().top() > 0 &&
                    box->width() >= box->minimumSizeHint().width() &&
                    box->frameGeometry().width() > box->width());
        title = box->windowTitle();
        // The frame's title bar holds its icon, the title and three buttons, each of those
        // about as wide as the bar is high.
        QFont bold = box->font();
        bold.setBold(true);
        needed = QFontMetrics(bold).horizontalAdvance(title) +
                 4 * box->windowHandle()->frameMargins().top();
        frameWidth = box->frameGeometry().width();
        box->reject();
    });
    form->findChild<QPushButton*>(button)->click();
    QTRY_VERIFY(frameWidth > 0);
    QVERIFY2(frameWidth >= needed, qPrintable(QStringLiteral("\"%1\": %2 pixels wide, the title "
                                                             "needs %3")
                                                  .arg(title)
                                                  .arg(frameWidth)
                                                  .arg(needed)));
}

QUORVANE_TEST_MAIN(TestBoxRepaint)
#include "tst_boxrepaint.moc"
