// The date and time fields hold a whole value; each kind edits only its own part.
#include "app/Controls.h"
#include "tests/support/TestMain.h"

#include <QLineEdit>
#include <QTest>

class TestDateTimePicker : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void keepsTheWholeValue_data();
    void keepsTheWholeValue();
    void dateKindEditsOnlyTheDate();
    void timeKindEditsOnlyTheTime();
    void showsNotReadUntilGivenAValue();
};

void TestDateTimePicker::keepsTheWholeValue_data() {
    QTest::addColumn<QDateTime>("value");
    const auto at = [](int y, int m, int d, int h, int mi, int s, int ms) {
        return QDateTime(QDate(y, m, d), QTime(h, mi, s, ms), Qt::UTC);
    };
    QTest::newRow("milliseconds") << at(2024, 7, 1, 14, 3, 27, 418);
    QTest::newRow("year 1") << at(1, 1, 1, 0, 0, 0, 0);
    QTest::newRow("year 9999") << at(9999, 12, 31, 23, 59, 59, 999);
    QTest::newRow("before 1752") << at(1600, 2, 29, 6, 0, 0, 1);
    // A plain calendar value: no daylight-saving gap moves it.
    QTest::newRow("in a DST gap") << at(2024, 3, 31, 2, 30, 0, 0);
}

void TestDateTimePicker::keepsTheWholeValue() {
    QFETCH(QDateTime, value);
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
    picker.setSelectedSection(QDateTimeEdit::YearSection);
    QTest::keyClick(&picker, Qt::Key_Up);
    QCOMPARE(picker.value(), QDateTime(QDate(2021, 5, 17), QTime(8, 9, 10, 11), Qt::UTC));
}

void TestDateTimePicker::timeKindEditsOnlyTheTime() {
    TDateTimePicker picker(TDateTimePicker::Kind::Time, nullptr);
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
    QTRY_VERIFY(picker.hasFocus());
    QVERIFY(!picker.isNotRead());
    QCOMPARE(picker.value().date(), QDate::currentDate());
}

QUORVANE_TEST_MAIN(TestDateTimePicker)
#include "tst_datetimepicker.moc"
