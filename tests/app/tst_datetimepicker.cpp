// The date and time fields hold a whole value; each kind edits only its own part.
#include "controls/Controls.h"
#include "tests/support/TestMain.h"

#include <QCalendarWidget>
#include <QHash>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>

// Qt Test calls a function named with _data first and then runs its partner once for each row it
// added. The tests make their own pickers; what they share is the default locale, which the typing
// test changes for each row and puts back.
class TestDateTimePicker : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the tests. The texts expected below, such as "17 May 2020" and "22:00:00",
    // are the C locale's; without this the machine's own settings would decide them.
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
    void typingGivesTheValueTyped_data();
    void typingGivesTheValueTyped();
};

void TestDateTimePicker::keepsTheWholeValue_data() {
    QTest::addColumn<QDateTime>("value");
    const auto at = [](int y, int m, int d, int h, int mi, int s, int ms) {
        return QDateTime(QDate(y, m, d), QTime(h, mi, s, ms), Qt::UTC);
    };
    // The time field shows no milliseconds, so a value put together again from its text would lose
    // the 418.
    QTest::newRow("milliseconds") << at(2024, 7, 1, 14, 3, 27, 418);
    // QDateTimeEdit by itself takes no date before 14 September 1752. This row and the one for
    // 1600 fail if the picker keeps that lower limit.
    QTest::newRow("year 1") << at(1, 1, 1, 0, 0, 0, 0);
    // The last millisecond of the highest year, at the upper end of the range.
    QTest::newRow("year 9999") << at(9999, 12, 31, 23, 59, 59, 999);
    QTest::newRow("before 1752") << at(1600, 2, 29, 6, 0, 0, 1);
    // A plain calendar value: no daylight-saving gap moves it.
    QTest::newRow("in a DST gap") << at(2024, 3, 31, 2, 30, 0, 0);
}

void TestDateTimePicker::keepsTheWholeValue() {
    QFETCH(QDateTime, value);
    // Each kind shows only half of the value, so both are tried: the date field has to keep the
    // time it does not show, and the time field the date.
    for (auto kind : {TDateTimePicker::Kind::Date, TDateTimePicker::Kind::Time}) {
        TDateTimePicker picker(kind, nullptr);
        picker.setValue(value);
        QCOMPARE(picker.value(), value);
    }
}

void TestDateTimePicker::dateKindEditsOnlyTheDate() {
    TDateTimePicker picker(TDateTimePicker::Kind::Date, nullptr);
    picker.setValue(QDateTime(QDate(2020, 5, 17), QTime(8, 9, 10, 11), Qt::UTC));
    QCOMPARE(picker.text(), QStringLiteral("17 May 2020"));
    picker.show();
    picker.setFocus();
    // Up steps the selected part, so the year is selected first: 2020 becomes 2021.
    picker.setSelectedSection(QDateTimeEdit::YearSection);
    QTest::keyClick(&picker, Qt::Key_Up);
    // Month, day and the unseen time, down to its 11 milliseconds, are as they were set.
    QCOMPARE(picker.value(), QDateTime(QDate(2021, 5, 17), QTime(8, 9, 10, 11), Qt::UTC));
}

void TestDateTimePicker::timeKindEditsOnlyTheTime() {
    TDateTimePicker picker(TDateTimePicker::Kind::Time, nullptr);
    picker.setValue(QDateTime(QDate(1999, 12, 31), QTime(22, 0, 0), Qt::UTC));
    QCOMPARE(picker.text(), QStringLiteral("22:00:00"));
    picker.show();
    picker.setFocus();
    // With the hour selected, Up turns 22 into 23; the unseen date has to stay 31 December 1999.
    picker.setSelectedSection(QDateTimeEdit::HourSection);
    QTest::keyClick(&picker, Qt::Key_Up);
    QCOMPARE(picker.value(), QDateTime(QDate(1999, 12, 31), QTime(23, 0, 0), Qt::UTC));
}

void TestDateTimePicker::showsNotReadUntilGivenAValue() {
    TDateTimePicker picker(TDateTimePicker::Kind::Date, nullptr);
    // Given a value first, so that there is an old one which could wrongly show through after
    // setNotRead.
    picker.setValue(QDateTime(QDate(2020, 5, 17), QTime(8, 0), Qt::UTC));
    picker.setNotRead();
    QVERIFY(picker.isNotRead());
    QCOMPARE(picker.text(), QStringLiteral("not read"));
    // A new value ends the not-read state by itself; no other call is needed.
    picker.setValue(QDateTime(QDate(2021, 1, 2), QTime(3, 4), Qt::UTC));
    QVERIFY(!picker.isNotRead());
    QCOMPARE(picker.text(), QStringLiteral("2 Jan 2021"));

    // Taking the focus, it offers the present moment, not the value it held before.
    picker.setNotRead();
    picker.show();
    picker.setFocus();
    // The focus can come only once the window is active, which may take some events, so this waits
    // rather than checks once.
    QTRY_VERIFY(picker.hasFocus());
    QVERIFY(!picker.isNotRead());
    // Only the date is compared, as the clock has moved on since the picker took the moment.
    QCOMPARE(picker.value().date(), QDate::currentDate());
}

void TestDateTimePicker::leftAndRightMoveBetweenTheParts_data() {
    QTest::addColumn<TDateTimePicker::Kind>("kind");
    QTest::addColumn<QList<QDateTimeEdit::Section>>("parts");
    // The value after Up in the middle part.
    QTest::addColumn<QDateTime>("raised");
    // The C locale writes day, month, year. The middle part is the month, so Up makes 17 May into
    // 17 June.
    QTest::newRow("date") << TDateTimePicker::Kind::Date
                          << QList<QDateTimeEdit::Section>{QDateTimeEdit::DaySection,
                                                           QDateTimeEdit::MonthSection,
                                                           QDateTimeEdit::YearSection}
                          << QDateTime(QDate(2020, 6, 17), QTime(8, 9, 10), Qt::UTC);
    // The middle part is the minute: Up makes 08:09:10 into 08:10:10.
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
    // Starts from the first part, wherever taking the focus has put the cursor.
    picker.setCurrentSectionIndex(0);

    // The starting part is noted too, so three presses give four entries.
    QList<QDateTimeEdit::Section> visited{picker.currentSection()};
    for (int press = 0; press < 3; ++press) {
        QTest::keyClick(&picker, Qt::Key_Right);
        visited << picker.currentSection();
    }
    // For a date that is day, month, year, year: the third press finds no further part and stays
    // in the last one, neither going round to the first nor leaving the field.
    QCOMPARE(visited, parts + QList{parts.last()});
    QTest::keyClick(&picker, Qt::Key_Left);
    QCOMPARE(picker.currentSection(), parts[1]);
    // The part moved to is shown selected, and it is the one the arrows change.
    QCOMPARE(picker.findChild<QLineEdit*>()->selectedText(), picker.sectionText(parts[1]));
    // The arrow must change the part that Left moved to, not the one the cursor was in before.
    QTest::keyClick(&picker, Qt::Key_Up);
    QCOMPARE(picker.value(), raised);
}

void TestDateTimePicker::keysOpenTheCalendar_data() {
    // The key travels as a plain int and is turned back into a Qt::Key where it is pressed.
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("F4") << int(Qt::Key_F4) << Qt::KeyboardModifiers();
    QTest::newRow("Alt+Down") << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::AltModifier);
}

void TestDateTimePicker::keysOpenTheCalendar() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QWidget window;
    // The window owns the picker and deletes it.
    auto* picker = new TDateTimePicker(TDateTimePicker::Kind::Date, &window);
    const QDateTime value(QDate(2020, 5, 17), QTime(8, 0), Qt::UTC);
    picker->setValue(value);
    window.show();
    // Without an active window the picker would not get the keyboard focus.
    QApplication::setActiveWindow(&window);
    picker->setFocus();

    QTest::keyClick(picker, Qt::Key(key), modifiers);
    // Waits, as the calendar may need some events before it is on the screen.
    QTRY_VERIFY(picker->calendarWidget()->isVisible());
    // The calendar opens on the picker's own date, and opening it alone changes nothing in the
    // value.
    QCOMPARE(picker->calendarWidget()->selectedDate(), value.date());
    QCOMPARE(picker->value(), value);
    // Esc closes it and changes nothing.
    QTest::keyClick(picker->calendarWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!picker->calendarWidget()->isVisible());
    QCOMPARE(picker->value(), value);
}

namespace {

// Built in UTC, so that no clock change of the machine's time zone can move an expected value.
QDateTime at(int year, int month, int day, int hour, int minute, int second, int ms = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), Qt::UTC);
}

// Types `keys` as a keyboard does: each character as its key, and {Name} for a named key;
// {Shift+:} is ':' typed as most keyboards give it, with Shift held.
void typeKeys(QWidget* widget, const QString& keys) {
    // A name missing here gives no usable key, so a new {Name} in the rows below needs its entry
    // in this table.
    static const QHash<QString, Qt::Key> named{{"Left", Qt::Key_Left},
                                               {"Right", Qt::Key_Right},
                                               {"Home", Qt::Key_Home},
                                               {"End", Qt::Key_End},
                                               {"BS", Qt::Key_Backspace}};
    for (int i = 0; i < keys.size(); ++i) {
        if (keys[i] != QLatin1Char('{')) {
            // Qt's code of a key that types a plain character is the character in capitals.
            const QChar character = keys[i];
            // For 'p' the code is Key_P while the text sent stays "p"; digits and signs are their
            // own code. Characters beyond ASCII, such as 時, have no such code and reach the field
            // by their text alone.
            const Qt::Key code = character.unicode() < 128 ? Qt::Key(character.toUpper().unicode())
                                                           : Qt::Key_unknown;
            // sendKeyEvent takes the text apart from the key, so the letter arrives in the case in
            // which it was written.
            QTest::sendKeyEvent(QTest::Click, widget, code, QString(character), Qt::NoModifier);
            continue;
        }
        // With "{Right}45", end is 6, the name is the five characters from 1 on, and the loop goes
        // on at 7 with the '4'. Each '{' must have its '}', since end decides where the loop
        // continues.
        const int end = keys.indexOf(QLatin1Char('}'), i);
        const QString name = keys.mid(i + 1, end - i - 1);
        i = end;
        if (name == QLatin1String("Shift+:"))
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_Colon, QStringLiteral(":"),
                                Qt::ShiftModifier);
        else
            QTest::keyClick(widget, named.value(name), Qt::NoModifier);
    }
}

} // namespace

// A row gives the locale, the kind, the value before, the keys and the value after. What the keys
// do not touch has to come through, which is why most starting values carry a time of 8:09:10.250.
void TestDateTimePicker::typingGivesTheValueTyped_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<TDateTimePicker::Kind>("kind");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QDateTime>("typed");
    const auto date = TDateTimePicker::Kind::Date;
    const auto time = TDateTimePicker::Kind::Time;
    const QDateTime may = at(2020, 5, 17, 8, 9, 10, 250);
    const QDateTime april = at(2020, 4, 17, 8, 9, 10, 250);
    // The first part is current when the keys start.
    QTest::newRow("C date, spaces")
        << "C" << date << may << "15 Mar 2021" << at(2021, 3, 15, 8, 9, 10, 250);
    QTest::newRow("C date, Right between the parts")
        << "C" << date << may << "15{Right}Mar{Right}2021" << at(2021, 3, 15, 8, 9, 10, 250);
    // No sign between the parts: a part that is full passes the typing on to the next.
    QTest::newRow("C date, straight through")
        << "C" << date << may << "15Mar2021" << at(2021, 3, 15, 8, 9, 10, 250);
    // The format shows the month by name, yet 3 is taken as March. The space ends the one-digit
    // day.
    QTest::newRow("C date, month by number, one-digit day")
        << "C" << date << may << "3 3 2021" << at(2021, 3, 3, 8, 9, 10, 250);
    // "ju" fits June and July; the earlier month is taken.
    QTest::newRow("C date, a month name's first letters")
        << "C" << date << may << "5 ju 2021" << at(2021, 6, 5, 8, 9, 10, 250);
    // Two digits already fill the day, but Backspace must still reach the 6, so that 1 and 5 make
    // 15.
    QTest::newRow("C date, Backspace takes back a digit")
        << "C" << date << may << "16{BS}5 Mar 2021" << at(2021, 3, 15, 8, 9, 10, 250);
    // End goes to the year and Home back to the day; the month, passed over, stays May.
    QTest::newRow("C date, End then Home")
        << "C" << date << may << "{End}2021{Home}9" << at(2021, 5, 9, 8, 9, 10, 250);
    // April has no 31st: the day keeps its value; the month and year are taken.
    QTest::newRow("C date, a day its month has not")
        << "C" << date << may << "31 Apr 2021" << at(2021, 4, 17, 8, 9, 10, 250);
    // No month begins with "Mx", so May stays, while the 15 typed before it is kept.
    QTest::newRow("C date, no such month name")
        << "C" << date << may << "15 Mx" << at(2020, 5, 15, 8, 9, 10, 250);
    QTest::newRow("C time, colons")
        << "C" << time << may << "07:08:09" << at(2020, 5, 17, 7, 8, 9, 250);
    QTest::newRow("C time, colons with Shift")
        << "C" << time << may << "07{Shift+:}08{Shift+:}09" << at(2020, 5, 17, 7, 8, 9, 250);
    QTest::newRow("C time, one digit each")
        << "C" << time << may << "7:8:9" << at(2020, 5, 17, 7, 8, 9, 250);
    // No hour 25 exists, so the hour stays 8 and the whole value is the starting one.
    QTest::newRow("C time, an hour past 23") << "C" << time << may << "25" << may;
    // The 45 fills the minute; two Backspaces empty it again and 3 gives 08:03:10, with the second
    // untouched.
    QTest::newRow("C time, Backspace back into the minute")
        << "C" << time << may << "{Right}45{BS}{BS}3" << at(2020, 5, 17, 8, 3, 10, 250);
    QTest::newRow("de_DE date, two digits each")
        << "de_DE" << date << may << "03.04.2021" << at(2021, 4, 3, 8, 9, 10, 250);
    QTest::newRow("de_DE date, one digit each")
        << "de_DE" << date << may << "3.4.2021" << at(2021, 4, 3, 8, 9, 10, 250);
    // The 31 is typed while the month is still April, which has 30 days. It must not be cut down
    // or dropped before the 05 makes it valid.
    QTest::newRow("de_DE date, the 31st over April")
        << "de_DE" << date << april << "31.05.2021" << at(2021, 5, 31, 8, 9, 10, 250);
    // The same with the year: 29 February does not exist in 2021, the year held while day and
    // month are typed, but does in 2024.
    QTest::newRow("de_DE date, 29 February of a leap year")
        << "de_DE" << date << at(2021, 1, 17, 0, 0, 0) << "29.02.2024" << at(2024, 2, 29, 0, 0, 0);
    QTest::newRow("de_DE time, Shift")
        << "de_DE" << time << may << "23{Shift+:}59{Shift+:}58" << at(2020, 5, 17, 23, 59, 58, 250);
    // The month comes first here, so 3/4 is 4 March, where the German row 3.4. is 3 April.
    QTest::newRow("en_US date, slashes")
        << "en_US" << date << may << "3/4/2021" << at(2021, 3, 4, 8, 9, 10, 250);
    QTest::newRow("en_US date, two-digit month and day")
        << "en_US" << date << may << "12/25/2021" << at(2021, 12, 25, 8, 9, 10, 250);
    QTest::newRow("en_US time, PM")
        << "en_US" << time << may << "7:08:09 PM" << at(2020, 5, 17, 19, 8, 9, 250);
    // On the twelve-hour clock 12 AM is hour 0, not 12.
    QTest::newRow("en_US time, midnight")
        << "en_US" << time << may << "12:00:00 AM" << at(2020, 5, 17, 0, 0, 0, 250);
    // A small p right after the seconds, with no space, is enough for PM: 9 becomes 21.
    QTest::newRow("en_US time, small p straight on")
        << "en_US" << time << may << "9{Shift+:}30{Shift+:}15p" << at(2020, 5, 17, 21, 30, 15, 250);
    QTest::newRow("ja_JP date") << "ja_JP" << date << may << "2021/03/15"
                                << at(2021, 3, 15, 8, 9, 10, 250);
    QTest::newRow("ja_JP date, one-digit month and day")
        << "ja_JP" << date << may << "2021/3/5" << at(2021, 3, 5, 8, 9, 10, 250);
    QTest::newRow("ja_JP time, colons")
        << "ja_JP" << time << may << "7{Shift+:}08{Shift+:}09" << at(2020, 5, 17, 7, 8, 9, 250);
    // Types the signs for hour, minute and second between the numbers; the row above gets the same
    // value with colons.
    QTest::newRow("ja_JP time, its own signs")
        << "ja_JP" << time << may << "7時8分9秒" << at(2020, 5, 17, 7, 8, 9, 250);
}

// Every way of typing that the format allows gives the value typed; a part that cannot take
// what is typed keeps its value. Tab then leaves the field, which shows the value it holds.
void TestDateTimePicker::typingGivesTheValueTyped() {
    QFETCH(QString, locale);
    QFETCH(TDateTimePicker::Kind, kind);
    QFETCH(QDateTime, start);
    QFETCH(QString, keys);
    QFETCH(QDateTime, typed);
    // Set before any picker is made, so that the pickers below are built under the row's locale.
    QLocale::setDefault(QLocale(locale));
    // A failed check returns from the middle of the function; the guard puts the C locale back
    // even then, so the next row or test is not affected.
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    QWidget window;
    auto* picker = new TDateTimePicker(kind, &window);
    // A second field for Tab to go to, placed lower so that it does not cover the picker.
    auto* next = new QLineEdit(&window);
    next->move(0, 40);
    QWidget::setTabOrder(picker, next);
    picker->setValue(start);
    window.show();
    QApplication::setActiveWindow(&window);
    picker->setFocus();
    QTRY_VERIFY(picker->hasFocus());
    // The rows count on the first part being current when typing starts.
    picker->setCurrentSectionIndex(0);

    typeKeys(picker, keys);
    QTest::keyClick(picker, Qt::Key_Tab);
    // One Tab has to leave the field altogether, not just move on to its next part.
    QTRY_VERIFY(next->hasFocus());
    QCOMPARE(picker->value(), typed);
    // A fresh picker of the same locale, given the expected value, supplies the expected text, so
    // the rows need not spell out each locale's format.
    TDateTimePicker shown(kind, nullptr);
    shown.setValue(typed);
    QCOMPARE(picker->text(), shown.text());
}

QUORVANE_TEST_MAIN(TestDateTimePicker)
#include "tst_datetimepicker.moc"
