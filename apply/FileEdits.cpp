#include "apply/FileEdits.h"

#include "services/EntryError.h"
#include "services/LocalTime.h"
#include "services/PlayDates.h"
#include "services/shell/PathText.h"

namespace {

QString reasonOf(const std::error_code& error) {
    return QString::fromStdString(error.message());
}

QString stampName(StampKind stamp) {
    switch (stamp) {
    case StampKind::Created:
        return QStringLiteral("created");
    case StampKind::Modified:
        return QStringLiteral("modified");
    case StampKind::Accessed:
        return QStringLiteral("accessed");
    }
    return {};
}

// Gives for example "2021-03-04 05:06:07", padded with zeros and without the milliseconds. A
// failed conversion is caught here, so that wording one failure cannot end the whole run.
QString localText(UtcMilliseconds instant) {
    try {
        const DateTimeFields at = SplitDateTime(LocalDateTimeAt(instant));
        return QStringLiteral("%1-%2-%3 %4:%5:%6")
            .arg(at.year, 4, 10, QLatin1Char('0'))
            .arg(at.month, 2, 10, QLatin1Char('0'))
            .arg(at.day, 2, 10, QLatin1Char('0'))
            .arg(at.hour, 2, 10, QLatin1Char('0'))
            .arg(at.minute, 2, 10, QLatin1Char('0'))
            .arg(at.second, 2, 10, QLatin1Char('0'));
    } catch (const DateTimeConversionError&) {
        return QStringLiteral("a time after the year 9999");
    }
}

} // namespace

TDateTime ComposeTime(const QDateTime& datePicker, const QDateTime& timePicker) {
    // The parts are taken as each picker holds them, with no conversion between time zones.
    const QDate date = datePicker.date();
    const QTime time = timePicker.time();
    return CombineDateTime({date.year(), date.month(), date.day(), time.hour(), time.minute(),
                            time.second(), time.msec()});
}

bool ApplyEdits(const ShownEntry& shown, const FileEdits& edits, ApplyReport& report) {
    // Named only in a failure: making the text for every file costs more than reading it.
    const auto name = [&shown] { return NameOf(shown.path); };
    EntryState state;
    std::error_code error;
    if (ReadEntryState(shown.path, state, error))
        error = EntryChangedSince(shown.isFolder, shown.identity, state);
    if (error) {
        report.fail(name(), QStringLiteral("not changed: %1").arg(reasonOf(error)));
        return false;
    }

    EntryChange change;
    std::error_code timesError;
    if (edits.times)
        timesError = edits.times->ChangeFor(state, change);
    change.attributes = edits.attributes;
    const ChangeOutcome outcome = ChangeEntry(shown.path, state, change);

    if (!timesError)
        timesError = outcome.times;
    if (timesError)
        report.fail(name(), ApplyReport::Step::Times, timesError);
    for (const StampNotKept& stamp : outcome.notKept)
        report.fail(name(), QStringLiteral("%1 time stored as %2, not %3")
                                .arg(stampName(stamp.stamp), localText(stamp.stored),
                                     localText(stamp.asked)));
    if (outcome.attributes)
        report.fail(name(), ApplyReport::Step::Attributes, outcome.attributes);
    return true;
}
