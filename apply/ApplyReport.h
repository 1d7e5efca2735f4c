// What could not be done while applying changes, and what was done otherwise than asked, told to
// the user once at the end.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <system_error>

class QWidget;

class ApplyReport {
public:
    enum class Step { Times, CreationTime, Attributes, Rename };
    // What the report calls the entries it is about.
    enum class Entries { Files, Folders };

    explicit ApplyReport(Entries entries = Entries::Files) : entries_(entries) {}

    // Notes that `step` failed for the file named `fileName`, with the system's reason.
    void fail(const QString& fileName, Step step, const std::error_code& reason);
    // Notes what else went wrong for the file, told as it is ("not changed: it is now a folder").
    void fail(const QString& fileName, const QString& what);
    // Notes what held for every entry changed ("modified time 02:30 does not exist ...").
    void note(const QString& line) { notes_ << line; }
    bool empty() const { return files_.isEmpty() && notes_.isEmpty(); }
    bool hasFailures() const { return !files_.isEmpty(); }
    // How many files (or folders) could not be fully changed, then for each of the first twenty its
    // name, what failed and why, then "and N more"; after them the notes, one a line.
    QString text() const;
    // The line of every file, as text() gives the first ones; empty when text() lists them all.
    QString details() const;

private:
    struct FileFailures {
        QString fileName;
        QStringList steps;
    };
    // A line for each of the first `count` files: its name, then what failed and why.
    QString linesOf(qsizetype count) const;
    Entries entries_;
    QList<FileFailures> files_;
    QStringList notes_;
};

// Shows the report in a box titled "Quorvane", with the warning icon when something failed (else
// the information icon), every file in its details when the text cannot name them all; nothing
// when it is empty.
void ShowApplyReport(QWidget* parent, const ApplyReport& report);
