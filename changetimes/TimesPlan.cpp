#include "changetimes/TimesPlan.h"

#include "apply/ApplyReport.h"
#include "changetimes/TimesPreviewModel.h"
#include "services/PhotoDate.h"
#include "services/shell/PathText.h"

#include <QString>

#include <optional>
#include <tuple>

namespace {

// A stamp to the nanosecond, to compare which is the newest.
struct ExactStamp {
    UtcMilliseconds milliseconds = 0;
    std::int32_t finer = 0;
    friend auto operator<=>(const ExactStamp&, const ExactStamp&) = default;
};

// What an entry's stamps are once its change is made.
StampTimes timesAfter(const EntryState& before, const EntryChange& change) {
    StampTimes times = StampTimesOf(before);
    if (change.created) {
        times.created = change.created;
        times.finer.created = change.finer.created;
    }
    if (change.accessed) {
        times.accessed = *change.accessed;
        times.finer.accessed = change.finer.accessed;
    }
    if (change.modified) {
        times.modified = *change.modified;
        times.finer.modified = change.finer.modified;
    }
    return times;
}

} // namespace

// The newest of each stamp among what a folder holds, as the change leaves it.
struct NewestInside {
    std::optional<ExactStamp> created, accessed, modified;

    void take(const StampTimes& times) {
        const auto newer = [](std::optional<ExactStamp>& newest, std::optional<UtcMilliseconds> ms,
                              std::int32_t finer) {
            if (ms && (!newest || *newest < ExactStamp{*ms, finer}))
                newest = ExactStamp{*ms, finer};
        };
        newer(created, times.created, times.finer.created);
        newer(accessed, times.accessed, times.finer.accessed);
        newer(modified, times.modified, times.finer.modified);
    }

    // The rule that gives a folder these stamps, or why it cannot have them.
    std::optional<TimeRule> rule(TimeRule rule, QString& whyNot) const {
        for (const auto& [chosen, newest, name] :
             {std::tuple{rule.stamps.created, created, "creation"},
              std::tuple{rule.stamps.accessed, accessed, "accessed"},
              std::tuple{rule.stamps.modified, modified, "modified"}})
            if (chosen && !newest) {
                whyNot = QStringLiteral("nothing inside it has a %1 time to take")
                             .arg(QLatin1String(name));
                return std::nullopt;
            }
        rule.source = TimeSource::Reference;
        rule.referenceAllFrom.reset();
        const auto valueOf = [](const std::optional<ExactStamp>& stamp) {
            return stamp ? stamp->milliseconds : 0;
        };
        rule.reference = {};
        if (created)
            rule.reference.created = created->milliseconds;
        rule.reference.accessed = valueOf(accessed);
        rule.reference.modified = valueOf(modified);
        rule.reference.finer = {.created = created ? created->finer : 0,
                                .modified = modified ? modified->finer : 0,
                                .accessed = accessed ? accessed->finer : 0};
        return rule;
    }
};

TimesPlan::TimesPlan(const TimeRule& rule, const std::vector<ShownEntry>& entries,
                     bool foldersFromNewestInside, ApplyReport& report)
    : rule_(rule), entries_(entries), report_(report) {
    if (!foldersFromNewestInside)
        return;
    for (const ShownEntry& entry : entries)
        if (entry.isFolder)
            folderAt_.emplace(entry.path, folderAt_.size());
    newest_.resize(folderAt_.size());
}

TimesPlan::~TimesPlan() = default;

bool TimesPlan::operator()(std::size_t at, PlannedChange& planned) {
    TimesAfter after;
    if (entries_[at].isFolder && !newest_.empty()) {
        QString whyNot;
        const std::optional<TimeRule> fromInside =
            newest_[folderAt_.at(planned.path)].rule(rule_, whyNot);
        if (!fromInside)
            return skip(planned, whyNot);
        after = NewTimes(*fromInside, StampTimesOf(planned.before));
    } else {
        after = timesAfterOwnSource(at, planned);
    }
    if (!after.skipped.empty())
        return skip(planned, QString::fromStdString(after.skipped));
    // The attributes are left as they are; only the times change.
    planned.change = after.change;
    leftInFolder(planned, after.change);
    return after.change.created || after.change.modified || after.change.accessed;
}

TimesAfter TimesPlan::timesAfterOwnSource(std::size_t at, const PlannedChange& planned) const {
    const ShownEntry& entry = entries_[at];
    const DateTaken taken = rule_.source == TimeSource::DateTaken  ? ReadDateTaken(planned.path)
                            : rule_.source == TimeSource::FileName ? DateInNameOf(rule_, entry).date
                                                                   : DateTaken{};
    const OtherTimes matched = rule_.source == TimeSource::Matching
                                   ? ReadMatchingTimes(MatchOf(rule_, entry), entry.isFolder)
                                   : OtherTimes{};
    return NewTimes(rule_, StampTimesOf(planned.before), taken, matched);
}

bool TimesPlan::skip(const PlannedChange& planned, const QString& why) {
    report_.fail(NameOf(planned.path), QStringLiteral("skipped: %1").arg(why));
    leftInFolder(planned, {});
    return false;
}

void TimesPlan::leftInFolder(const PlannedChange& planned, const EntryChange& change) {
    if (newest_.empty())
        return;
    const auto folder = folderAt_.find(FolderOf(planned.path));
    if (folder != folderAt_.end())
        newest_[folder->second].take(timesAfter(planned.before, change));
}
