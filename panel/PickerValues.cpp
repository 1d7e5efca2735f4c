#include "panel/PickerValues.h"

#include "controls/Controls.h"

QDateTime PlainDateTimeOf(TDateTime value) {
    const DateTimeFields fields = SplitDateTime(value);
    // UTC has no daylight saving, so a time of day that local clocks skip in spring remains valid
    // and is not shifted.
    return QDateTime(QDate(fields.year, fields.month, fields.day),
                     QTime(fields.hour, fields.minute, fields.second, fields.millisecond), Qt::UTC);
}

QDateTime PlainNow() {
    const QDateTime now = QDateTime::currentDateTime();
    // Keeps the local clock reading and changes only its tag; nothing is converted.
    return QDateTime(now.date(), now.time(), Qt::UTC);
}

void ShowInPair(const PickerPair& pair, const QDateTime& value) {
    pair.date->setValue(value);
    pair.time->setValue(QDateTime(pair.time->value().date(), value.time(), Qt::UTC));
}

void ShowNotReadInPair(const PickerPair& pair) {
    pair.date->setNotRead();
    pair.time->setNotRead();
}

void ShowNowInPair(const PickerPair& pair) {
    // Read twice, a click just before midnight would combine today's time with tomorrow's date.
    const QDateTime now = PlainNow();
    pair.time->setValue(now);
    pair.date->setValue(now);
}
