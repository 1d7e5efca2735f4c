/*
 * Gives date fields, pictures and lines their behaviour. The picker keeps its own value_ beside
 * Qt's: setValue writes both under syncing_, while a user's edit arrives through dateTimeChanged
 * and changes just the half that the field's kind edits. The not-read state replaces the text and
 * leaves value_ alone. The image keeps the source of its pixmap, either a bitmap or an icon.
 */
#include "app/Controls.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace {

const QDateTime firstValue(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
const QDateTime lastValue(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC);

// The locale's short date with a four-digit year; the locale's time of day with seconds
// and no zone name.
QString displayFormatFor(TDateTimePicker::Kind kind) {
    QLocale locale;
    if (kind == TDateTimePicker::Kind::Date) {
        QString format = locale.dateFormat(QLocale::ShortFormat);
        // The test stops a second widening: "M/d/yy" becomes "M/d/yyyy", but replacing inside
        // "yyyy" would give eight letters.
        if (!format.contains(QLatin1String("yyyy")))
            format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
        return format;
    }
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return format.trimmed();
}

} // namespace

TDateTimePicker::TDateTimePicker(Kind kind, QWidget* parent) : QDateTimeEdit(parent), kind_(kind) {
    setTimeSpec(Qt::UTC);
    setDisplayFormat(displayFormatFor(kind));
    setDateTimeRange(firstValue, lastValue);
    setCalendarPopup(kind == Kind::Date);
    // Taken before the signal is connected, so the set-up above never counts as an edit.
    value_ = dateTime();
    connect(this, &QDateTimeEdit::dateTimeChanged, this, &TDateTimePicker::takeEditedValue);
}

void TDateTimePicker::setValue(const QDateTime& value) {
    // Copies the calendar digits without converting: 14:30 in any zone stays 14:30.
    value_ = QDateTime(value.date(), value.time(), Qt::UTC);
    notRead_ = false;
    // setDateTime can emit dateTimeChanged; the flag keeps takeEditedValue from taking that for a
    // user's edit.
    syncing_ = true;
    setDateTime(value_);
    syncing_ = false;
    // Qt may leave the text alone when its value has not changed, which would keep an old "not
    // read" on show.
    lineEdit()->setText(textFromDateTime(value_));
}

// value_ stays as it was, so a caller must ask isNotRead() before it uses value().
void TDateTimePicker::setNotRead() {
    notRead_ = true;
    lineEdit()->setText(textFromDateTime(value_));
}

QString TDateTimePicker::textFromDateTime(const QDateTime& dateTime) const {
    return notRead_ ? tr("not read") : QDateTimeEdit::textFromDateTime(dateTime);
}

void TDateTimePicker::focusInEvent(QFocusEvent* event) {
    // The user starts working in a field that holds no value: it offers the present moment
    // to edit, never a value left over from another file.
    if (notRead_ && isEnabled()) {
        const QDateTime now = QDateTime::currentDateTime();
        // Local clock digits are labelled UTC unconverted, to match the plain calendar values held
        // here.
        setValue(QDateTime(now.date(), now.time(), Qt::UTC));
    }
    QDateTimeEdit::focusInEvent(event);
}

bool TDateTimePicker::focusNextPrevChild(bool next) {
    // Qt's date field spends Tab on its own parts first.
    return QWidget::focusNextPrevChild(next);
}

void TDateTimePicker::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if ((key == Qt::Key_Left || key == Qt::Key_Right) && modifiers == Qt::NoModifier) {
        moveSection(key == Qt::Key_Right ? 1 : -1);
        return;
    }
    const bool asksForCalendar = (key == Qt::Key_F4 && modifiers == Qt::NoModifier) ||
                                 (key == Qt::Key_Down && modifiers == Qt::AltModifier);
    // Time fields have no calendar popup, so there these keys go on to Qt.
    if (asksForCalendar && calendarPopup() && !isReadOnly()) {
        openCalendar();
        return;
    }
    QDateTimeEdit::keyPressEvent(event);
}

void TDateTimePicker::moveSection(int step) {
    const int section = currentSectionIndex() + step;
    // At either end nothing moves, yet the key is still used up by keyPressEvent.
    if (section < 0 || section >= sectionCount())
        return;
    setCurrentSectionIndex(section);
    setSelectedSection(sectionAt(section));
}

void TDateTimePicker::openCalendar() {
    // Qt opens its calendar only from a press on the field's arrow: press it.
    QStyleOptionComboBox arrowOption;
    arrowOption.initFrom(this);
    arrowOption.editable = true;
    arrowOption.subControls = QStyle::SC_All;
    const QPointF arrow =
        style()
            ->subControlRect(QStyle::CC_ComboBox, &arrowOption, QStyle::SC_ComboBoxArrow, this)
            .center();
    QMouseEvent press(QEvent::MouseButtonPress, arrow, mapToGlobal(arrow), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    mousePressEvent(&press);
}

void TDateTimePicker::takeEditedValue(const QDateTime& edited) {
    if (syncing_)
        return;
    notRead_ = false;
    // The other half comes from value_: changing 5 March 14:30:15.123 to 6 March in a date field
    // keeps 14:30:15.123.
    if (kind_ == Kind::Date)
        value_ = QDateTime(edited.date(), value_.time(), Qt::UTC);
    else
        value_ = QDateTime(value_.date(), edited.time(), Qt::UTC);
}

TImage::TImage(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
    setTextFormat(Qt::PlainText);
}

void TImage::setBitmap(const QPixmap& bitmap) {
    bitmap_ = bitmap;
    // Dropping the icon keeps holdsIcon(), icon() and iconSize() in agreement.
    icon_ = QIcon();
    iconSize_ = 0;
    holdsIcon_ = false;
    setPixmap(bitmap);
}

void TImage::setIcon(const QIcon& icon, int size) {
    bitmap_ = QPixmap();
    icon_ = icon;
    iconSize_ = size;
    holdsIcon_ = true;
    // The pixmap may come out smaller than asked; the label then centres it.
    setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(size, size));
}

TBevel::TBevel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::HLine);
    setFrameShadow(QFrame::Sunken);
}
