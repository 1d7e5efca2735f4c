#include "panel/PickerValues.h"

#include "app/Controls.h"

QDateTime PlainDateTimeOf(TDateTime value) {
    const DateTimeFields fields = SplitDateTime(value);
    return QDateTime(QDate(fields.year, fields.month, fields.day),
                     QTime(fields.hour, fields.minute, fields.second, fields.millisecond), Qt::UTC);
}

QDateTime PlainNow() {
    const QDateTime now = QDateTime::currentDateTime();
    return QDateTime(now.date(), now.time(), Qt::UTC);
}

void ShowInPair(TDateTimePicker* datePicker, TDateTimePicker* timePicker, const QDateTime& value) {
    datePicker->setValue(value);
    timePicker->setValue(QDateTime(timePicker->value().date(), value.time(), Qt::UTC));
}

void ShowNotReadInPair(TDateTimePicker* datePicker, TDateTimePicker* timePicker) {
    datePicker->setNotRead();
    timePicker->setNotRead();
}
