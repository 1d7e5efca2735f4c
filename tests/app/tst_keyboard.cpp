// The window from the keyboard: what Tab reaches, and the keys that move between fields and tabs.
#include "app/ControlRoles.h"
#include "app/TForm5.h"
#include "controls/Controls.h"
#include "controls/ShellListView.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowFixture.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

namespace {

// The window with a file selected, so that the file panel's controls are enabled, on `tab`.
std::unique_ptr<TForm5> formOnTab(int tab) {
    MakeFile(TheDesktop().path() + QStringLiteral("/keys/a.txt"));
    auto form = StartedForm();
    ShowDesktopFolder(*form, QStringLiteral("keys"));
    SelectRows(WindowControlsOf(*form).fileList, {0});
    WindowControlsOf(*form).tabs->setCurrentIndex(tab);
    QApplication::setActiveWindow(form.get());
    return form;
}

// Whether the user sees the control: shown, and not covered by another control at its middle.
bool onScreen(const TForm5& form, QWidget* control) {
    if (!control->isVisible())
        return false;
    // isVisible() stays true for a control that a sibling covers, so the topmost child at the
    // middle is looked up too. It may be the control, a part inside it or a parent around it;
    // anything else, or nothing, means the user can't see it.
    const QPoint middle = control->mapTo(&form, control->rect().center());
    QWidget* there = form.childAt(middle);
    return there &&
           (there == control || control->isAncestorOf(there) || there->isAncestorOf(control));
}

// The controls that Tab reaches from `start`, in order, until it is back at `start` or stays put.
QList<QWidget*> tabWalk(QWidget* start) {
    start->setFocus();
    QList<QWidget*> reached;
    // `start` is not listed until Tab comes back to it: from A through B and C the list is B, C,
    // A, and the next press finds B again and ends the walk. The limit of 100 bounds the loop.
    for (int press = 0; press < 100; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (reached.contains(now))
            break;
        reached << now;
    }
    return reached;
}

} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void onlyWhatIsShownTakesTheKeyboard_data();
    void onlyWhatIsShownTakesTheKeyboard();
    void folderNameLetsTheFocusGo_data();
    void pickerIsLeftInOnePress_data();
    void pickerIsLeftInOnePress();
    void ctrlKeysSwitchTabsFromEveryControl_data();
    void ctrlKeysSwitchTabsFromEveryControl();
    void folderNameLetsTheFocusGo();
};

void TestKeyboard::initTestCase() {
    StartWindowTests();
}

void TestKeyboard::onlyWhatIsShownTakesTheKeyboard_data() {
    QTest::addColumn<int>("tab");
    QTest::newRow("Single File") << 0;
    QTest::newRow("Multiple Files") << 1;
    QTest::newRow("Folders") << 2;
}

void TestKeyboard::onlyWhatIsShownTakesTheKeyboard() {
    QFETCH(int, tab);
    const auto form = formOnTab(tab);
    const QList<QWidget*> reached = tabWalk(WindowControlsOf(*form).exit);
    // Round the whole window and back, held nowhere.
    QCOMPARE(reached.last(), WindowControlsOf(*form).exit);
    for (QWidget* control : reached)
        QVERIFY2(onScreen(*form, control), qPrintable(control->objectName()));

    // A screen reader is told the same: the panel that is not shown is not showing.
    QWidget* unseen = tab == 2 ? FilePanelOf(*form).frame : FolderPanelOf(*form).frame;
    for (QWidget* control : unseen->findChildren<QWidget*>()) {
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(control);
        QVERIFY2(!spoken || spoken->state().invisible, qPrintable(control->objectName()));
    }
}

void TestKeyboard::folderNameLetsTheFocusGo_data() {
    // The key is stored as int because QFETCH must name the column's exact type; the test casts it
    // back to Qt::Key.
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Tab") << int(Qt::Key_Tab) << Qt::KeyboardModifiers();
    // Qt reports Shift+Tab as Key_Backtab with Shift still held, not as Key_Tab.
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << Qt::KeyboardModifiers(Qt::ShiftModifier);
    QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << Qt::KeyboardModifiers(Qt::ControlModifier);
}

void TestKeyboard::folderNameLetsTheFocusGo() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    const auto form = formOnTab(2);
    // Entered from "Exit", as the user does.
    WindowControlsOf(*form).exit->setFocus();
    QTest::keyClick(WindowControlsOf(*form).exit, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), FolderPanelOf(*form).name);

    QTest::keyClick(FolderPanelOf(*form).name, Qt::Key(key), modifiers);
    QVERIFY(QApplication::focusWidget() != FolderPanelOf(*form).name);
    QVERIFY(onScreen(*form, QApplication::focusWidget()));
    // Typing there never changes the name shown.
    FolderPanelOf(*form).name->setFocus();
    QTest::keyClicks(FolderPanelOf(*form).name, QStringLiteral("typed"));
    QTest::keyClick(FolderPanelOf(*form).name, Qt::Key_Backspace);
    QCOMPARE(FolderPanelOf(*form).name->text(), QStringLiteral("keys"));
}

void TestKeyboard::pickerIsLeftInOnePress_data() {
    QTest::addColumn<bool>("forward");
    QTest::newRow("Tab") << true;
    QTest::newRow("Shift+Tab") << false;
}

void TestKeyboard::pickerIsLeftInOnePress() {
    QFETCH(bool, forward);
    const auto form = formOnTab(0);
    int tried = 0;
    for (TDateTimePicker* picker : form->findChildren<TDateTimePicker*>()) {
        // A disabled or hidden picker can't take the focus, so it is skipped; the count taken here
        // keeps the test from passing with none tried.
        if (!picker->isEnabled() || !picker->isVisible())
            continue;
        ++tried;
        picker->setFocus();
        QCOMPARE(QApplication::focusWidget(), picker);
        if (forward)
            QTest::keyClick(picker, Qt::Key_Tab);
        else
            QTest::keyClick(picker, Qt::Key_Backtab, Qt::ShiftModifier);
        // A single press must leave the whole picker, not just move between parts of it.
        QVERIFY2(QApplication::focusWidget() != picker, qPrintable(picker->objectName()));
    }
    // The file panel's six.
    QCOMPARE(tried, 6);
}

void TestKeyboard::ctrlKeysSwitchTabsFromEveryControl_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("step");
    const Qt::KeyboardModifiers ctrl(Qt::ControlModifier);
    QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << ctrl << 1;
    // What the window system sends for Ctrl+Shift+Tab.
    QTest::newRow("Ctrl+Shift+Tab") << int(Qt::Key_Backtab) << (ctrl | Qt::ShiftModifier) << -1;
    QTest::newRow("Ctrl+PgDn") << int(Qt::Key_PageDown) << ctrl << 1;
    QTest::newRow("Ctrl+PgUp") << int(Qt::Key_PageUp) << ctrl << -1;
}

void TestKeyboard::ctrlKeysSwitchTabsFromEveryControl() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, step);
    for (const int tab : {0, 1, 2}) {
        const auto form = formOnTab(tab);
        const int next = (tab + step + 3) % 3;
        for (QWidget* control : tabWalk(WindowControlsOf(*form).exit)) {
            WindowControlsOf(*form).tabs->setCurrentIndex(tab);
            control->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
            QVERIFY2(WindowControlsOf(*form).tabs->currentIndex() == next,
                     qPrintable(QStringLiteral("tab %1, %2").arg(tab).arg(control->objectName())));
            QCOMPARE(FolderPanelOf(*form).frame->isVisible(), next == 2);
        }
    }
}

QUORVANE_TEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
