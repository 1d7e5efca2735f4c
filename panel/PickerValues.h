// Date-time values in and out of the picker pairs.
#pragma once

#include "app/ControlRoles.h"
#include "services/DateTimeValue.h"

#include <QDateTime>

// The value's calendar date and time of day as the pickers hold them (a zone-less value).
QDateTime PlainDateTimeOf(TDateTime value);

// The clock's local date and time, read afresh.
QDateTime PlainNow();

// The date picker takes the whole value; the time picker its time of day, keeping its own date.
void ShowInPair(const PickerPair& pair, const QDateTime& value);

// Both pickers say that the time could not be read.
void ShowNotReadInPair(const PickerPair& pair);

// Both pickers get the whole present moment, from one reading of the clock.
void ShowNowInPair(const PickerPair& pair);
