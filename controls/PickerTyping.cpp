/*
 * Turns keystrokes in a date or time field into field values and the text to show for them. The
 * constructor splits the format into parts; begin() then loads a value and has to come before
 * typing, after which type(), backspace(), step() and moveTo() work on the current part. Typed
 * text goes through takeTyped(), which writes its number into the shared fields_ or restores the
 * part's earlier value from before_. valueFrom(), text() and spanOf() derive their answers from
 * that state without changing it.
 */
#include "controls/PickerTyping.h"

namespace {

QString padded(int number, int width) {
    return QStringLiteral("%1").arg(number, width, 10, QChar('0'));
}

bool isFormatLetter(QChar c) {
    return QStringLiteral("dMyHhmsAa").contains(c);
}

} // namespace

// Walks the format once. `literal` points at the text that plain characters extend: textBefore_
// until the first part is found, then the textAfter of the latest part.
PickerTyping::PickerTyping(const QString& format, const QLocale& locale) : locale_(locale) {
    QString* literal = &textBefore_;
    for (int i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'')) {
            // Quoted text; two quotes stand for one.
            const int end = format.indexOf(QLatin1Char('\''), i + 1);
            if (end == i + 1)
                *literal += c;
            else
                *literal += format.mid(i + 1, (end < 0 ? format.size() : end) - i - 1);
            i = end < 0 ? format.size() : end + 1;
            continue;
        }
        if (!isFormatLetter(c)) {
            *literal += c;
            ++i;
            continue;
        }
        int run = 1;
        // AM/PM is "a" or "ap" in either case, so its length can't be counted as a run of one
        // repeated letter.
        if (c.toLower() == QLatin1Char('a'))
            run = i + 1 < format.size() && format[i + 1].toLower() == QLatin1Char('p') ? 2 : 1;
        else
            while (i + run < format.size() && format[i + run] == c)
                ++run;
        Kind kind = Kind::AmPm;
        switch (c.toLatin1()) {
        case 'd':
            kind = run >= 3 ? Kind::WeekDay : Kind::Day;
            break;
        case 'M':
            kind = Kind::Month;
            break;
        case 'y':
            kind = Kind::Year;
            break;
        case 'H':
        case 'h':
            kind = Kind::Hour;
            break;
        case 'm':
            kind = Kind::Minute;
            break;
        case 's':
            kind = Kind::Second;
            break;
        default:
            break;
        }
        parts_.push_back({kind, run, c.isLower() && kind == Kind::AmPm, QString()});
        // Taken anew after each push_back, which may move the parts and leave an older pointer
        // dangling.
        literal = &parts_.last().textAfter;
        i += run;
    }
    typed_.resize(parts_.size());
    before_.resize(parts_.size());
}

void PickerTyping::begin(const QDateTime& value, int part) {
    const QDate date = value.date();
    const QTime time = value.time();
    fields_ = {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()};
    dayBegunWith_ = date.day();
    current_ = qBound(0, part, partCount() - 1);
    movedOnByItself_ = false;
    forgetTyping();
}

void PickerTyping::type(QChar character) {
    if (parts_.isEmpty())
        return;
    // The flag holds for one key only. With dd/MM, "31" fills the day and moves on, so the "/"
    // after it must not skip the month as well.
    const bool justMovedOn = movedOnByItself_;
    movedOnByItself_ = false;
    const Kind kind = parts_[current_].kind;
    if (character.isDigit() && kind != Kind::AmPm && kind != Kind::WeekDay) {
        typeDigit(current_, character);
        return;
    }
    if (character.isLetter() && (takesNames(current_) || kind == Kind::AmPm)) {
        typeLetter(current_, character);
        return;
    }
    // Anything else ends the part: the format's separator, or one the user types instead.
    if (!justMovedOn)
        advance();
}

void PickerTyping::typeDigit(int part, QChar digit) {
    if (takesNames(part) && !typed_[part].isEmpty() && !typed_[part][0].isDigit()) {
        // "Mar2021": the month's name is done, the digits are the next part's.
        advance();
        if (current_ != part)
            typeDigit(current_, digit);
        return;
    }
    // The copy is made at the first character only, so that clearing the text later brings back
    // the value from before any of it was typed.
    if (typed_[part].isEmpty())
        before_[part] = fields_;
    // isDigit() also accepts the digits of other scripts; they are stored as 0 to 9, which toInt()
    // can read.
    typed_[part] += QChar('0' + digit.digitValue());
    // A refused digit drops the whole typed text, and the second call, now with empty text,
    // restores the old value: "1" then "3" in a month makes 13, so the old month returns.
    if (!takeTyped(part)) {
        typed_[part].clear();
        takeTyped(part);
        return;
    }
    const int typed = typed_[part].toInt();
    // Ends the part when it has as many digits as its greatest value, or when one more digit would
    // pass that value. A day of "4" moves on at once (40 > 31), while "3" waits (30 could still
    // come).
    if (typed_[part].size() >= QString::number(most(part)).size() || typed * 10 > most(part)) {
        advance();
        movedOnByItself_ = true;
    }
}

void PickerTyping::typeLetter(int part, QChar letter) {
    // In a month begun as a number, letters are ignored.
    if (!typed_[part].isEmpty() && typed_[part][0].isDigit())
        return;
    if (typed_[part].isEmpty())
        before_[part] = fields_;
    typed_[part] += letter;
    if (!takeTyped(part)) {
        typed_[part].clear();
        takeTyped(part);
    }
}

// Works from the whole typed text each time, so it serves a longer text, a shortened one and an
// empty one alike. On false the fields are untouched.
bool PickerTyping::takeTyped(int part) {
    const QString& typed = typed_[part];
    const Kind kind = parts_[part].kind;
    const Fields& before = before_[part];
    int number = -1;
    // A lone "0" in a day is accepted as the start of "05", but sets no value yet.
    if (typed.isEmpty() || (typed[0].isDigit() && typed.toInt() < least(part))) {
        // Nothing typed yet, or too little to be a value: the part shows its old value.
        number = -1;
    } else if (typed[0].isDigit()) {
        number = typed.toInt();
        if (number > most(part))
            return false;
    } else {
        QStringList names;
        if (kind == Kind::AmPm)
            names = {locale_.amText(), locale_.pmText()};
        else
            for (int month = 1; month <= 12; ++month)
                names << locale_.monthName(month, QLocale::ShortFormat);
        const int count = int(names.size());
        // Long names follow the short ones, so the index modulo 12 gives the month for both:
        // English "June" first matches at index 17, and 17 % 12 + 1 is 6. The first match wins, so
        // "Ma" is March, not May.
        if (kind == Kind::Month)
            for (int month = 1; month <= 12; ++month)
                names << locale_.monthName(month, QLocale::LongFormat);
        for (int i = 0; i < names.size() && number < 0; ++i)
            if (names[i].startsWith(typed, Qt::CaseInsensitive))
                number = i % count + (kind == Kind::Month ? 1 : 0);
        if (number < 0)
            return false;
    }
    switch (kind) {
    case Kind::Day:
        fields_.day = number < 0 ? before.day : number;
        break;
    case Kind::Month:
        fields_.month = number < 0 ? before.month : number;
        break;
    case Kind::Year:
        fields_.year = number < 0 ? before.year : number;
        break;
    case Kind::Hour:
        // A twelve-hour number keeps the half of the day the field is in: 12 becomes 0 in the
        // morning and 12 in the afternoon.
        if (number < 0)
            fields_.hour = before.hour;
        else
            fields_.hour = twelveHour() ? number % 12 + (fields_.hour >= 12 ? 12 : 0) : number;
        break;
    case Kind::Minute:
        fields_.minute = number < 0 ? before.minute : number;
        break;
    case Kind::Second:
        fields_.second = number < 0 ? before.second : number;
        break;
    case Kind::AmPm:
        // Changes the half and keeps the hour on the dial: 15 with AM becomes 3, and 9 with PM
        // becomes 21.
        fields_.hour = number < 0 ? before.hour : fields_.hour % 12 + 12 * number;
        break;
    case Kind::WeekDay:
        break;
    }
    return true;
}

// Without this a leftover "0" would stay as the part's typed text, and backspace() could come back
// to it.
void PickerTyping::finish(int part) {
    const QString& typed = typed_[part];
    if (!typed.isEmpty() && typed[0].isDigit() && typed.toInt() < least(part)) {
        typed_[part].clear();
        takeTyped(part);
    }
}

void PickerTyping::advance() {
    finish(current_);
    if (current_ + 1 < partCount())
        ++current_;
    // The part entered starts afresh, while the typed text of the part just left is kept for
    // backspace(). On the last part this clears its own text, so the next digit begins a new
    // number.
    typed_[current_].clear();
}

void PickerTyping::backspace() {
    movedOnByItself_ = false;
    if (typed_[current_].isEmpty() && current_ > 0)
        --current_;
    if (typed_[current_].isEmpty())
        return;
    typed_[current_].chop(1);
    // Can't be refused: a shorter beginning of an accepted number or name is accepted too. Once
    // the text is empty, the old value returns.
    takeTyped(current_);
}

void PickerTyping::step(int step) {
    if (step > 0 && movedOnByItself_) {
        movedOnByItself_ = false;
        return;
    }
    moveTo(current_ + step);
}

void PickerTyping::moveTo(int part) {
    // Has to come before forgetTyping(), since it judges the part by its typed text.
    finish(current_);
    forgetTyping();
    movedOnByItself_ = false;
    current_ = qBound(0, part, partCount() - 1);
}

void PickerTyping::forgetTyping() {
    for (QString& typed : typed_)
        typed.clear();
}

// fields_ keeps the typed day even while it doesn't fit. With 30 typed over the 15th, February
// gives the 15th, and changing the month to March gives the 30th.
QDateTime PickerTyping::valueFrom(const QDateTime& held) const {
    QDate date(fields_.year, fields_.month, fields_.day);
    if (!date.isValid())
        date = QDate(fields_.year, fields_.month, dayBegunWith_);
    if (!date.isValid())
        return held;
    return QDateTime(date, QTime(fields_.hour, fields_.minute, fields_.second, held.time().msec()),
                     Qt::UTC);
}

QString PickerTyping::text() const {
    QString text = textBefore_;
    for (int part = 0; part < partCount(); ++part)
        text += partText(part) + parts_[part].textAfter;
    return text;
}

// Adds up the same pieces as text(), because the width of a part varies with month names and
// half-typed numbers.
std::pair<int, int> PickerTyping::spanOf(int part) const {
    int start = int(textBefore_.size());
    for (int before = 0; before < part; ++before)
        start += int(partText(before).size() + parts_[before].textAfter.size());
    return {start, int(partText(part).size())};
}

QString PickerTyping::partText(int part) const {
    // Digits being typed are shown unpadded, "3" and not "03". Typed letters show the name they
    // matched instead.
    if (part == current_ && !typed_[part].isEmpty() && typed_[part][0].isDigit())
        return typed_[part];
    const Part& shown = parts_[part];
    const int width = shown.letters >= 2 ? 2 : 1;
    switch (shown.kind) {
    case Kind::Day:
        return padded(fields_.day, width);
    case Kind::WeekDay: {
        const QDate date(fields_.year, fields_.month, fields_.day);
        return date.isValid()
                   ? locale_.dayName(date.dayOfWeek(), shown.letters == 3 ? QLocale::ShortFormat
                                                                          : QLocale::LongFormat)
                   : QString();
    }
    case Kind::Month:
        if (shown.letters >= 3)
            return locale_.monthName(fields_.month, shown.letters == 3 ? QLocale::ShortFormat
                                                                       : QLocale::LongFormat);
        return padded(fields_.month, width);
    case Kind::Year:
        return shown.letters == 2 ? padded(fields_.year % 100, 2) : padded(fields_.year, 4);
    case Kind::Hour: {
        // Maps 0 to 12, 12 to 12 and 13 to 1.
        const int hour = twelveHour() ? (fields_.hour + 11) % 12 + 1 : fields_.hour;
        return padded(hour, width);
    }
    case Kind::Minute:
        return padded(fields_.minute, width);
    case Kind::Second:
        return padded(fields_.second, width);
    case Kind::AmPm: {
        const QString text = fields_.hour >= 12 ? locale_.pmText() : locale_.amText();
        return shown.lower ? text.toLower() : text.toUpper();
    }
    }
    return QString();
}

int PickerTyping::least(int part) const {
    switch (parts_[part].kind) {
    case Kind::Day:
    case Kind::Month:
    case Kind::Year:
        return 1;
    case Kind::Hour:
        return twelveHour() ? 1 : 0;
    default:
        return 0;
    }
}

int PickerTyping::most(int part) const {
    switch (parts_[part].kind) {
    case Kind::Day:
        return 31;
    case Kind::Month:
        return 12;
    case Kind::Year:
        return 9999;
    case Kind::Hour:
        return twelveHour() ? 12 : 23;
    case Kind::Minute:
    case Kind::Second:
        return 59;
    default:
        return 0;
    }
}

// The AM/PM part alone decides this; `h` and `H` are treated alike.
bool PickerTyping::twelveHour() const {
    for (const Part& part : parts_)
        if (part.kind == Kind::AmPm)
            return true;
    return false;
}

bool PickerTyping::takesNames(int part) const {
    return parts_[part].kind == Kind::Month && parts_[part].letters >= 3;
}
