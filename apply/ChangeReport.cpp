#include "apply/ChangeReport.h"

#include "services/EntryError.h"
#include "services/FileAttributes.h"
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

void ReportNotChanged(const NativePath& path, const std::error_code& why, ApplyReport& report) {
    report.fail(NameOf(path), QStringLiteral("not changed: %1").arg(reasonOf(why)));
}

void ReportChange(const PlannedChange& planned, const ChangeOutcome& outcome, ApplyReport& report) {
    const bool staysHidden = !outcome.refused && !outcome.attributes && StaysHiddenByName(planned);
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

void ChangeReporter::notChanged(const NativePath& path, const std::error_code& why) {
    ReportNotChanged(path, why, report_);
}

void ChangeReporter::changed(const PlannedChange& planned, const ChangeOutcome& outcome) {
    ReportChange(planned, outcome, report_);
}

void ChangeReporter::notRenamed(const NativePath& path, const std::error_code& why) {
    report_.fail(NameOf(path), ApplyReport::Step::Rename, why);
}

void ChangeReporter::notJournaled(const NativePath& path, const std::error_code& why) {
    report_.fail(
        NameOf(path),
        QStringLiteral("not changed: the journal could not be written (%1)").arg(reasonOf(why)));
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
