// What typing into a date or time field makes of it, part by part.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVector>

// The field's display format split into its parts (day, month, year, hour, ...) and the text
// between them. Each typed character goes to the current part: digits make its number, letters
// a month or AM/PM by the start of its name, and any other character (the separator, typed
// with or without Shift) ends the part and moves to the next. A part moves on by itself once
// no further digit could fit; a separator or Right typed just after that is taken as the move
// already made. A part that cannot take what is typed keeps the value it had before.
class PickerTyping {
public:
    PickerTyping(const QString& format, const QLocale& locale);

    int partCount() const { return int(parts_.size()); }
    int part() const { return current_; }

    // Starts from what the field holds, in the given part, with nothing typed.
    void begin(const QDateTime& value, int part);
    void type(QChar character);
    // Takes back the last character typed in this part, or else in the part before.
    void backspace();
    // Right (step 1) or Left (step -1); Right just after a part moved on by itself stays.
    void step(int step);
    void moveTo(int part);

    // The value the typed fields make, the rest taken from `held`. While the day lies beyond
    // its month (a month or year that fits it may still come) the day is the one the typing
    // began with; when that makes no date either, `held` itself.
    QDateTime valueFrom(const QDateTime& held) const;
    // What the field shows: the fields as typed, the current part as its digits typed so far.
    QString text() const;
    // Where the part stands in text(): its first character and length.
    std::pair<int, int> spanOf(int part) const;

private:
    enum class Kind { Day, WeekDay, Month, Year, Hour, Minute, Second, AmPm };
    struct Part {
        Kind kind;
        int letters;       // how many format letters stand for it: d, dd, MMM, ...
        bool lower;        // am/pm written in small letters
        QString textAfter; // the format's text up to the next part
    };
    struct Fields {
        int year, month, day, hour, minute, second;
    };

    void typeDigit(int part, QChar digit);
    void typeLetter(int part, QChar letter);
    // Sets the part from its typed text; false when the part cannot take that text.
    bool takeTyped(int part);
    // The typed part's number is complete: it keeps it, or its old value if below its least.
    void finish(int part);
    void advance();
    void forgetTyping();
    QString partText(int part) const;
    int least(int part) const;
    int most(int part) const;
    bool twelveHour() const;
    bool takesNames(int part) const;

    QLocale locale_;
    QString textBefore_;
    QVector<Part> parts_;
    Fields fields_{};
    int dayBegunWith_ = 1;
    QVector<QString> typed_;
    QVector<Fields> before_; // the fields as they were when typing in each part began
    int current_ = 0;
    bool movedOnByItself_ = false;
};
