// The date and time fields hold a whole value; each kind edits only its own part.
#include "app/Controls.h"
#include "tests/support/TestMain.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QTest>

// Qt Test runs the private slots in the order they are declared and calls a slot once for each row
// of the _data slot that bears its name. Each test makes its own picker, so no value carries over.
class TestDateTimePicker : public QObject {
    Q_OBJECT
private slots:
    // The expected texts, such as "17 May 2020", need English month names whatever the machine's
    // locale.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void keepsTheWholeValue_data();
    void keepsTheWholeValue();
    void dateKindEditsOnlyTheDate();
    void timeKindEditsOnlyTheTime();
    void showsNotReadUntilGivenAValue();
    void leftAndRightMoveBetweenTheParts_data();
    void leftAndRightMoveBetweenTheParts();
    void keysOpenTheCalendar_data();
    void keysOpenTheCalendar();
};

void TestDateTimePicker::keepsTheWholeValue_data() {
    QTest::addColumn<QDateTime>("value");
    // Built in UTC, which has no clock changes, so every date and time given here exists.
    const auto at = [](int y, int m, int d, int h, int mi, int s, int ms) {
        return QDateTime(QDate(y, m, d), QTime(h, mi, s, ms), Qt::UTC);
    };
    QTest::newRow("milliseconds") << at(2024, 7, 1, 14, 3, 27, 418);
    // The two ends of the range, down to the last millisecond of year 9999.
    QTest::newRow("year 1") << at(1, 1, 1, 0, 0, 0, 0);
    QTest::newRow("year 9999") << at(9999, 12, 31, 23, 59, 59, 999);
    // A plain QDateTimeEdit starts at 14 September 1752 by default, so an earlier date survives
    // only if the picker widens its range. 1600 is divisible by 400 and has a 29 February.
    QTest::newRow("before 1752") << at(1600, 2, 29, 6, 0, 0, 1);
    // A plain calendar value: no daylight-saving gap moves it.
    QTest::newRow("in a DST gap") << at(2024, 3, 31, 2, 30, 0, 0);
}

void TestDateTimePicker::keepsTheWholeValue() {
    QFETCH(QDateTime, value);
    // Each kind shows one half of the value; the half it does not show, and the milliseconds, must
    // come back too.
    for (auto kind : {TDateTimePicker::Kind::Date, TDateTimePicker::Kind::Time}) {
        TDateTimePicker picker(kind, nullptr);
        picker.setValue(value);
        QCOMPARE(picker.value(), value);
    }
}

void TestDateTimePicker::dateKindEditsOnlyTheDate() {
    TDateTimePicker picker(TDateTimePicker::Kind::Date, nullptr);
    // The time, with its 11 ms, appears nowhere in this field, so its loss would show only in
    // value().
    picker.setValue(QDateTime(QDate(2020, 5, 17), QTime(8, 9, 10, 11), Qt::UTC));
    QCOMPARE(picker.text(), QStringLiteral("17 May 2020"));
    picker.show();
    picker.setFocus();
    // Up steps the selected section, here the year from 2020 to 2021, and the other parts stay.
    picker.setSelectedSection(QDateTimeEdit::YearSection);
    QTest::keyClick(&picker, Qt::Key_Up);
    QCOMPARE(picker.value(), QDateTime(QDate(2021, 5, 17), QTime(8, 9, 10, 11), Qt::UTC));
}

void TestDateTimePicker::timeKindEditsOnlyTheTime() {
    TDateTimePicker picker(TDateTimePicker::Kind::Time, nullptr);
    // One step up from 22 reaches 23, the last hour of the day, so the date has no reason to move.
    picker.setValue(QDateTime(QDate(1999, 12, 31), QTime(22, 0, 0), Qt::UTC));
    QCOMPARE(picker.text(), QStringLiteral("22:00:00"));
    picker.show();
    picker.setFocus();
    picker.setSelectedSection(QDateTimeEdit::HourSection);
    QTest::keyClick(&picker, Qt::Key_Up);
    QCOMPARE(picker.value(), QDateTime(QDate(1999, 12, 31), QTime(23, 0, 0), Qt::UTC));
}

void TestDateTimePicker::showsNotReadUntilGivenAValue() {
    TDateTimePicker picker(TDateTimePicker::Kind::Date, nullptr);
    picker.setValue(QDateTime(QDate(2020, 5, 17), QTime(8, 0), Qt::UTC));
    // The old value of 2020 is still recent history here: the field must show the words in its
    // place until a new value is set.
    picker.setNotRead();
    QVERIFY(picker.isNotRead());
    QCOMPARE(picker.text(), QStringLiteral("not read"));
    picker.setValue(QDateTime(QDate(2021, 1, 2), QTime(3, 4), Qt::UTC));
    QVERIFY(!picker.isNotRead());
    QCOMPARE(picker.text(), QStringLiteral("2 Jan 2021"));

    // Taking the focus, it offers the present moment, not the value it held before.
    picker.setNotRead();
    picker.show();
    picker.setFocus();
    // Focus may arrive only once events have run, so this waits for it instead of checking at
    // once.
    QTRY_VERIFY(picker.hasFocus());
    QVERIFY(!picker.isNotRead());
    // Only the day is compared, since the clock goes on between taking the focus and this line.
    QCOMPARE(picker.value().date(), QDate::currentDate());
}

void TestDateTimePicker::leftAndRightMoveBetweenTheParts_data() {
    QTest::addColumn<TDateTimePicker::Kind>("kind");
    QTest::addColumn<QList<QDateTimeEdit::Section>>("parts");
    // The value after Up in the middle part.
    QTest::addColumn<QDateTime>("raised");
    // The parts stand in the order shown, day first. Up in the middle one turns May into June.
    QTest::newRow("date") << TDateTimePicker::Kind::Date
                          << QList<QDateTimeEdit::Section>{QDateTimeEdit::DaySection,
                                                           QDateTimeEdit::MonthSection,
                                                           QDateTimeEdit::YearSection}
                          << QDateTime(QDate(2020, 6, 17), QTime(8, 9, 10), Qt::UTC);
    // The middle part is the minute here: 08:09:10 becomes 08:10:10.
    QTest::newRow("time") << TDateTimePicker::Kind::Time
                          << QList<QDateTimeEdit::Section>{QDateTimeEdit::HourSection,
                                                           QDateTimeEdit::MinuteSection,
                                                           QDateTimeEdit::SecondSection}
                          << QDateTime(QDate(2020, 5, 17), QTime(8, 10, 10), Qt::UTC);
}

void TestDateTimePicker::leftAndRightMoveBetweenTheParts() {
    QFETCH(TDateTimePicker::Kind, kind);
    QFETCH(QList<QDateTimeEdit::Section>, parts);
    QFETCH(QDateTime, raised);
    TDateTimePicker picker(kind, nullptr);
    picker.setValue(QDateTime(QDate(2020, 5, 17), QTime(8, 9, 10), Qt::UTC));
    picker.show();
    picker.setFocus();
    // Starts at the first part, whichever one taking the focus has chosen.
    picker.setCurrentSectionIndex(0);

    QList<QDateTimeEdit::Section> visited{picker.currentSection()};
    // Three presses for three parts: the third has nowhere to go and must stay on the last,
    // neither wrapping round nor leaving the field. For a date, visited ends as day, month, year,
    // year.
    for (int press = 0; press < 3; ++press) {
        QTest::keyClick(&picker, Qt::Key_Right);
        visited << picker.currentSection();
    }
    QCOMPARE(visited, parts + QList{parts.last()});
    // One step back from the last part leads to the middle one, the part that "raised" was worked
    // out for.
    QTest::keyClick(&picker, Qt::Key_Left);
    QCOMPARE(picker.currentSection(), parts[1]);
    // The part moved to is shown selected, and it is the one the arrows change.
    QCOMPARE(picker.findChild<QLineEdit*>()->selectedText(), picker.sectionText(parts[1]));
    QTest::keyClick(&picker, Qt::Key_Up);
    QCOMPARE(picker.value(), raised);
}

void TestDateTimePicker::keysOpenTheCalendar_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // The cast is needed because the type streamed into a row must be exactly the type of its
    // column.
    QTest::newRow("F4") << int(Qt::Key_F4) << Qt::KeyboardModifiers();
    QTest::newRow("Alt+Down") << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::AltModifier);
}

void TestDateTimePicker::keysOpenTheCalendar() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QWidget window;
    // Owned by the window, which deletes it at the end of the test.
    auto* picker = new TDateTimePicker(TDateTimePicker::Kind::Date, &window);
    const QDateTime value(QDate(2020, 5, 17), QTime(8, 0), Qt::UTC);
    picker->setValue(value);
    window.show();
    // A widget gets the keyboard focus only while its window is active, so the test does not leave
    // that to a window manager.
    QApplication::setActiveWindow(&window);
    picker->setFocus();

    QTest::keyClick(picker, Qt::Key(key), modifiers);
    QTRY_VERIFY(picker->calendarWidget()->isVisible());
    QCOMPARE(picker->calendarWidget()->selectedDate(), value.date());
    // Opening the calendar selects the day of the value but must not set it again, which could
    // lose the time of 08:00.
    QCOMPARE(picker->value(), value);
    // Esc closes it and changes nothing.
    QTest::keyClick(picker->calendarWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!picker->calendarWidget()->isVisible());
    QCOMPARE(picker->value(), value);
}

QUORVANE_TEST_MAIN(TestDateTimePicker)
#include "tst_datetimepicker.moc"
