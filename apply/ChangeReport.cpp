#include "apply/FileEdits.h"

#include "services/EntryError.h"
#include "services/FileAttributes.h"
#include "services/LocalTime.h"
#include "services/PlayDates.h"
#include "services/shell/PathText.h"

#include <algorithm>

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

QString attributesText(std::uint32_t attributes) {
    QStringList names;
    for (const auto& [bit, text] :
         {std::pair{attr::ReadOnly, "read-only"}, std::pair{attr::Hidden, "hidden"},
          std::pair{attr::System, "system"}, std::pair{attr::Archive, "archive"}})
        if (attributes & bit)
            names << QLatin1String(text);
    return names.isEmpty() ? QStringLiteral("normal") : names.join(QLatin1String(", "));
}

} // namespace

QString LeftAsText(const PutBackFailure& failure) {
    if (!failure.attributesLeft)
        return QStringLiteral("what it is left with could not be read");
    const QString here = attributesText(*failure.attributesLeft);
    // A Samba share reads the stored record alone, read-only too.
    if (failure.recordLeft &&
        (*failure.recordLeft & attr::Settable) != (*failure.attributesLeft & attr::Settable))
        return QStringLiteral("it is now marked %1 here and under Wine, %2 on a Samba share")
            .arg(here, attributesText(*failure.recordLeft & attr::Settable));
    return QStringLiteral("it is now marked %1").arg(here);
}

namespace {

// Whether the entry's name keeps a hidden bit that the change asked to clear.
bool staysHiddenByName(const PlannedChange& planned) {
    const std::uint32_t asked = planned.change.attributes.value_or(attr::Hidden);
    return !(asked & attr::Hidden) &&
           (AttributesOfName(planned.path, planned.before) & attr::Hidden);
}

QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString dateText(const DateTimeFields& at) {
    return QStringLiteral("%1-%2-%3")
        .arg(at.year, 4, 10, QLatin1Char('0'))
        .arg(twoDigits(at.month), twoDigits(at.day));
}

// The time of day as typed: to the minute, or to the second where either time has seconds. The
// pickers show no milliseconds, so none are quoted (the file's own are kept).
QString clockText(const DateTimeFields& at, const DateTimeFields& other) {
    QString text = twoDigits(at.hour) + QLatin1Char(':') + twoDigits(at.minute);
    if (at.second != 0 || other.second != 0)
        text += QLatin1Char(':') + twoDigits(at.second);
    return text;
}

} // namespace

QString LocalTimeText(UtcMilliseconds instant, bool withMilliseconds) {
    try {
        const DateTimeFields at = SplitDateTime(LocalDateTimeAt(instant));
        QString text = QStringLiteral("%1-%2-%3 %4:%5:%6")
                           .arg(at.year, 4, 10, QLatin1Char('0'))
                           .arg(at.month, 2, 10, QLatin1Char('0'))
                           .arg(at.day, 2, 10, QLatin1Char('0'))
                           .arg(at.hour, 2, 10, QLatin1Char('0'))
                           .arg(at.minute, 2, 10, QLatin1Char('0'))
                           .arg(at.second, 2, 10, QLatin1Char('0'));
        if (withMilliseconds)
            text += QStringLiteral(".%1").arg(at.millisecond, 3, 10, QLatin1Char('0'));
        return text;
    } catch (const DateTimeConversionError&) {
        return QStringLiteral("a time after the year 9999");
    }
}

TDateTime ComposeTime(const QDateTime& datePicker, const QDateTime& timePicker) {
    const QDate date = datePicker.date();
    const QTime time = timePicker.time();
    return CombineDateTime({date.year(), date.month(), date.day(), time.hour(), time.minute(),
                            time.second(), time.msec()});
}

NativePath RelativePathOf(const ShownEntry& entry) {
    return entry.path.substr(std::min(entry.relativeFrom, entry.path.size()));
}

std::error_code ReadAsShown(const ShownEntry& shown, PlannedChange& planned) {
    std::error_code error;
    if (ReadHeldEntry(shown.path, shown.kind, planned.held, planned.before, error))
        error = EntryChangedSince(shown.isFolder, shown.identity, planned.before);
    if (!error && shown.panelState)
        error = WhyChangedSince(*shown.panelState, planned.before);
    if (error)
        planned.held = {};
    return error;
}

void ReportNotChanged(const NativePath& path, const std::error_code& why, ApplyReport& report) {
    report.fail(NameOf(path), QStringLiteral("not changed: %1").arg(reasonOf(why)));
}

void PlanEdits(const FileEdits& edits, PlannedChange& planned) {
    if (edits.times)
        planned.timesError = edits.times->ChangeFor(planned.before, planned.change);
    // None chosen: the attributes stay as they are. An entry that has the attribute asked for
    // already keeps its bits as they are (archive included): a dot-file hidden by its name, a
    // read-only file known by its permissions. Not so when a rename takes away or gives the hidden
    // bit of a dot name.
    planned.change.attributes.reset();
    if (!edits.attributes)
        return;
    constexpr std::uint32_t Chosen = attr::ReadOnly | attr::Hidden | attr::System;
    const std::optional<std::uint32_t>& now = planned.before.attributes;
    // The new name is on the same volume as the old.
    const bool nameKeepsBits =
        planned.renamedTo.empty() || AttributesOfName(planned.renamedTo, planned.before) ==
                                         AttributesOfName(planned.path, planned.before);
    if (!now || !nameKeepsBits || (*now & Chosen) != (*edits.attributes & Chosen))
        planned.change.attributes = edits.attributes;
}

ChangeOutcome MakeChange(PlannedChange& planned) {
    return ChangeEntry(planned.held, planned.path, planned.before, planned.change);
}

void ReportChange(const PlannedChange& planned, const ChangeOutcome& outcome, ApplyReport& report) {
    const bool staysHidden = !outcome.refused && !outcome.attributes && staysHiddenByName(planned);
    if (outcome.succeeded() && !planned.timesError && !staysHidden)
        return;
    // Named only in a failure: making the text for every file costs more than reading it.
    const QString name = NameOf(planned.path);
    if (staysHidden)
        report.fail(name, QStringLiteral("stays hidden: a name that starts with a dot always reads "
                                         "as hidden"));
    if (outcome.refused) {
        ReportNotChanged(planned.path, outcome.refused, report);
        return;
    }
    const std::error_code timesError = planned.timesError ? planned.timesError : outcome.times;
    if (timesError)
        report.fail(name, ApplyReport::Step::Times, timesError);
    if (outcome.created)
        report.fail(name, ApplyReport::Step::CreationTime, outcome.created);
    for (const StampNotKept& stamp : outcome.notKept)
        report.fail(name, QStringLiteral("%1 time stored as %2, not %3")
                              .arg(stampName(stamp.stamp), LocalTimeText(stamp.stored, false),
                                   LocalTimeText(stamp.asked, false)));
    if (outcome.attributes && outcome.putBack)
        report.fail(name,
                    QStringLiteral("attributes not changed (%1); putting back %2 also "
                                   "failed (%3): %4")
                        .arg(reasonOf(outcome.attributes),
                             QString::fromStdString(outcome.putBack->what),
                             reasonOf(outcome.putBack->reason), LeftAsText(*outcome.putBack)));
    else if (outcome.attributes)
        report.fail(name, ApplyReport::Step::Attributes, outcome.attributes);
}

bool ApplyEdits(const ShownEntry& shown, const FileEdits& edits, ApplyReport& report) {
    PlannedChange planned{shown.path, {}, {}, {}, {}, {}};
    if (const std::error_code error = ReadAsShown(shown, planned)) {
        ReportNotChanged(shown.path, error, report);
        return false;
    }
    PlanEdits(edits, planned);
    ReportChange(planned, MakeChange(planned), report);
    return true;
}

void NoteSkippedTimes(const WantedTimes& times, ApplyReport& report) {
    for (const SkippedLocalTime& skipped : times.SkippedTimes()) {
        const DateTimeFields asked = SplitDateTime(skipped.asked);
        const DateTimeFields stored = SplitDateTime(skipped.storedAs);
        QString storedText = clockText(stored, asked);
        if (dateText(stored) != dateText(asked))
            storedText = dateText(stored) + QLatin1Char(' ') + storedText;
        report.note(QStringLiteral("%1 time %2 does not exist on %3 here (clocks go forward); "
                                   "stored as %4")
                        .arg(stampName(skipped.stamp), clockText(asked, stored), dateText(asked),
                             storedText));
    }
}
