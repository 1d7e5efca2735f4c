// What a change of entries tells the user: every failure in the report, the times as typed and
// as shown.
#pragma once

#include "apply/ApplyReport.h"
#include "changes/FileEdits.h"
#include "changes/JournaledChanges.h"
#include "services/DateTimeValue.h"
#include "services/PutBack.h"

#include <QDateTime>

// A time stamp from its picker pair: the date of the date picker, the time of day (to the
// millisecond) of the time picker.
TDateTime ComposeTime(const QDateTime& datePicker, const QDateTime& timePicker);

// A local time as the report and the preview show it: "2024-03-31 03:30:00", with ".123" when
// asked for the milliseconds.
QString LocalTimeText(UtcMilliseconds instant, bool withMilliseconds);

// Tells in the report that the entry was not changed, and why.
void ReportNotChanged(const NativePath& path, const std::error_code& why, ApplyReport& report);

// What a report says an entry is left with when putting part of a change back failed: what this
// program and Wine read, and what a Samba share reads where that differs.
QString LeftAsText(const PutBackFailure& failure);

// Tells in the report every failure of a change made.
void ReportChange(const PlannedChange& planned, const ChangeOutcome& outcome, ApplyReport& report);

// Tells in the report what a journaled change could not do.
class ChangeReporter : public ChangeListener {
public:
    explicit ChangeReporter(ApplyReport& report) : report_(report) {}
    void notChanged(const NativePath& path, const std::error_code& why) override;
    void changed(const PlannedChange& planned, const ChangeOutcome& outcome) override;
    void notRenamed(const NativePath& path, const std::error_code& why) override;
    void notJournaled(const NativePath& path, const std::error_code& why) override;

private:
    ApplyReport& report_;
};

// Reads, plans and makes the change of one entry; false when it was not the one shown.
bool ApplyEdits(const ShownEntry& shown, const FileEdits& edits, ApplyReport& report);

// Notes in the report each wanted time that the clocks skip here, and what it is stored as.
void NoteSkippedTimes(const WantedTimes& times, ApplyReport& report);
