#include "apply/FileEdits.h"

#include "browse/NativeNames.h"
#include "services/FileAttributes.h"
#include "services/PlayDates.h"

TDateTime ComposeTime(const QDateTime& datePicker, const QDateTime& timePicker) {
    const QDate date = datePicker.date();
    const QTime time = timePicker.time();
    return CombineDateTime({date.year(), date.month(), date.day(), time.hour(), time.minute(),
                            time.second(), time.msec()});
}

void ApplyTimesAndAttributes(const NativePath& path, const FileEdits& edits, ApplyReport& report) {
    // The attributes end as the last call sets them; only a failure of that call leaves the
    // file with attributes the user did not ask for.
    std::error_code attributeError;
    ReplaceAttributes(path, attr::Normal, attributeError);

    std::error_code timesError;
    if (!WriteFileDates(path, edits.created, edits.modified, edits.accessed, timesError))
        report.fail(NameOf(path), ApplyReport::Step::Times, timesError);

    for (std::uint32_t value : edits.attributeCalls) {
        attributeError.clear();
        ReplaceAttributes(path, value, attributeError);
    }
    if (attributeError)
        report.fail(NameOf(path), ApplyReport::Step::Attributes, attributeError);
}
