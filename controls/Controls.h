// Small widget classes that give Qt controls the behaviour the window relies on.
#pragma once

#include "controls/PickerTyping.h"

#include <QDateTimeEdit>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPixmap>

// A date or time field holding a whole date-time value to the millisecond, as a plain
// calendar value with no time zone. The date kind edits the date and keeps the time of
// day; the time kind edits the time of day and keeps its own date. What is typed into it is
// read by the field itself (PickerTyping), part by part, and never by Qt's own parser, which
// takes a typed separator for a move to another control and mixes up typed month names.
class TDateTimePicker : public QDateTimeEdit {
    Q_OBJECT
public:
    enum class Kind { Date, Time };
    TDateTimePicker(Kind kind, QWidget* parent);

    Kind kind() const { return kind_; }
    QDateTime value() const { return value_; }
    void setValue(const QDateTime& value);
    // Shows that the field holds no value that was read; editing it gives it one again.
    void setNotRead();
    bool isNotRead() const { return notRead_; }

protected:
    QString textFromDateTime(const QDateTime& dateTime) const override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Tab and Shift+Tab leave the field at once.
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void takeEditedValue(const QDateTime& edited);
    // Typing, Backspace, Left, Right, Home and End; false for a key that is not about typing.
    bool typeKey(const QKeyEvent& event);
    // Shows what is typed so far, with the current part selected, and holds the value it makes.
    void showTyping();
    // The typing ends: the field shows the value it holds.
    void endTyping();
    void openCalendar();
    // Signs of another script in the format (the Japanese 時, 分, 秒) are drawn from a font of
    // their own, taller than the field's digits: the text is moved down so that it sits in the
    // middle of the field as the digits do.
    void centreTextAsDigits();

    Kind kind_;
    QDateTime value_;
    PickerTyping typing_;
    bool typingActive_ = false;
    bool notRead_ = false;
    bool syncing_ = false;
};

// A picture view: shows a bitmap or an icon centred, unscaled. It remembers whether it
// holds an icon, as opposed to a bitmap such as the placeholder.
class TImage : public QLabel {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent);
    void setBitmap(const QPixmap& bitmap);
    // An empty icon is allowed: the view then shows nothing and still holds an icon.
    void setIcon(const QIcon& icon, int size);
    bool holdsIcon() const { return holdsIcon_; }
    const QIcon& icon() const { return icon_; }
    int iconSize() const { return iconSize_; }
    const QPixmap& bitmap() const { return bitmap_; }

private:
    QPixmap bitmap_;
    QIcon icon_;
    int iconSize_ = 0;
    bool holdsIcon_ = false;
};

// A lowered line.
class TBevel : public QFrame {
    Q_OBJECT
public:
    explicit TBevel(QWidget* parent);
};
