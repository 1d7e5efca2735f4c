#include "controls/Controls.h"

#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace {

const QDateTime firstValue(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
const QDateTime lastValue(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC);

// The locale's short date with a four-digit year; the locale's time of day with seconds
// and no zone name.
QString displayFormatFor(TDateTimePicker::Kind kind) {
    QLocale locale;
    if (kind == TDateTimePicker::Kind::Date) {
        QString format = locale.dateFormat(QLocale::ShortFormat);
        if (!format.contains(QLatin1String("yyyy")))
            format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
        return format;
    }
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return format.trimmed();
}

// The rows that drawing the text covers with ink, each sign from the font that has it, counted
// from the baseline: the first row and the one past the last.
std::pair<int, int> inkRowsOf(const QString& text, const QFont& font) {
    const QFontMetrics metrics(font);
    const int line = metrics.height();
    QImage drawn(metrics.horizontalAdvance(text) + 2 * line, 4 * line, QImage::Format_Grayscale8);
    drawn.fill(Qt::white);
    {
        QPainter painter(&drawn);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(line, 2 * line, text);
    }
    int first = 0;
    int pastLast = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        const uchar* row = drawn.constScanLine(y);
        if (std::any_of(row, row + drawn.width(), [](uchar shade) { return shade < 128; })) {
            if (pastLast == 0)
                first = y;
            pastLast = y + 1;
        }
    }
    return {first - 2 * line, pastLast - 2 * line};
}

} // namespace

TDateTimePicker::TDateTimePicker(Kind kind, QWidget* parent)
    : QDateTimeEdit(parent), kind_(kind), typing_(displayFormatFor(kind), QLocale()) {
    setTimeSpec(Qt::UTC);
    setDisplayFormat(displayFormatFor(kind));
    setDateTimeRange(firstValue, lastValue);
    setCalendarPopup(kind == Kind::Date);
    value_ = dateTime();
    connect(this, &QDateTimeEdit::dateTimeChanged, this, &TDateTimePicker::takeEditedValue);
    centreTextAsDigits();
}

void TDateTimePicker::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        centreTextAsDigits();
    QDateTimeEdit::changeEvent(event);
}

void TDateTimePicker::centreTextAsDigits() {
    const auto [digitsTop, digitsBottom] = inkRowsOf(QStringLiteral("0123456789"), font());
    const auto [textTop, textBottom] = inkRowsOf(
        QDateTimeEdit::textFromDateTime(QDateTime(QDate(2000, 12, 28), QTime(20, 58, 58))), font());
    // A margin on one side moves the text by about half of it: twice the distance between the
    // two middles.
    const int margin = (digitsTop + digitsBottom) - (textTop + textBottom);
    lineEdit()->setTextMargins(0, qMax(margin, 0), 0, qMax(-margin, 0));
}

void TDateTimePicker::setValue(const QDateTime& value) {
    typingActive_ = false;
    value_ = QDateTime(value.date(), value.time(), Qt::UTC);
    notRead_ = false;
    syncing_ = true;
    setDateTime(value_);
    syncing_ = false;
    lineEdit()->setText(textFromDateTime(value_));
}

void TDateTimePicker::setNotRead() {
    typingActive_ = false;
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
        setValue(QDateTime(now.date(), now.time(), Qt::UTC));
    }
    QDateTimeEdit::focusInEvent(event);
}

void TDateTimePicker::focusOutEvent(QFocusEvent* event) {
    endTyping();
    QDateTimeEdit::focusOutEvent(event);
}

void TDateTimePicker::mousePressEvent(QMouseEvent* event) {
    // A click puts the cursor into another part: typing starts afresh there.
    endTyping();
    QDateTimeEdit::mousePressEvent(event);
}

bool TDateTimePicker::focusNextPrevChild(bool next) {
    // Qt's date field spends Tab on its own parts first, so its override is passed over.
    return QWidget::focusNextPrevChild(next); // NOLINT(bugprone-parent-virtual-call)
}

void TDateTimePicker::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (!isReadOnly() && typeKey(*event))
        return;
    // Every other key works on the value held, as the field shows it; Shift pressed on its way
    // to a ':' goes on with the typing.
    const bool modifierAlone = key == Qt::Key_Shift || key == Qt::Key_Control ||
                               key == Qt::Key_Alt || key == Qt::Key_AltGr || key == Qt::Key_Meta ||
                               key == Qt::Key_CapsLock;
    if (!modifierAlone)
        endTyping();
    const bool asksForCalendar = (key == Qt::Key_F4 && modifiers == Qt::NoModifier) ||
                                 (key == Qt::Key_Down && modifiers == Qt::AltModifier);
    if (asksForCalendar && calendarPopup() && !isReadOnly()) {
        openCalendar();
        return;
    }
    QDateTimeEdit::keyPressEvent(event);
}

bool TDateTimePicker::typeKey(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (modifiers != Qt::NoModifier)
        return false;
    const int key = event.key();
    const bool shifted = event.modifiers() & Qt::ShiftModifier;
    const QString text = event.text();
    const bool typesText = !text.isEmpty() && text[0].isPrint();
    const bool movesOrErases =
        !shifted && (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home ||
                     key == Qt::Key_End || key == Qt::Key_Backspace || key == Qt::Key_Delete);
    if (!typesText && !movesOrErases)
        return false;
    if (!typingActive_) {
        typing_.begin(value_, currentSectionIndex());
        typingActive_ = true;
    }
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        typing_.step(key == Qt::Key_Right ? 1 : -1);
        break;
    case Qt::Key_Home:
    case Qt::Key_End:
        typing_.moveTo(key == Qt::Key_Home ? 0 : typing_.partCount() - 1);
        break;
    case Qt::Key_Backspace:
        typing_.backspace();
        break;
    case Qt::Key_Delete:
        // Qt would blank the part's text; the part keeps its value.
        break;
    default:
        for (const QChar character : text)
            typing_.type(character);
    }
    showTyping();
    return true;
}

void TDateTimePicker::showTyping() {
    const QDateTime typed = typing_.valueFrom(value_);
    if (typed != value_ || notRead_)
        takeEditedValue(typed);
    syncing_ = true;
    setDateTime(value_);
    const QString text = typing_.text();
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
    if (text == QDateTimeEdit::textFromDateTime(value_))
        setCurrentSectionIndex(typing_.part());
    syncing_ = false;
    const auto [start, length] = typing_.spanOf(typing_.part());
    lineEdit()->setSelection(start, length);
}

void TDateTimePicker::endTyping() {
    if (!typingActive_)
        return;
    const int part = typing_.part();
    setValue(value_);
    setCurrentSectionIndex(part);
    setSelectedSection(sectionAt(part));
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
    if (sender() == this)
        typingActive_ = false; // the calendar, the arrows or the wheel changed it
    notRead_ = false;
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
    setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(size, size));
}

TBevel::TBevel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::HLine);
    setFrameShadow(QFrame::Sunken);
}
