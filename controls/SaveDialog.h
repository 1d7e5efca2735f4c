// The file-save dialog of the icon export, set up from a "description|patterns|..." filter.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class TSaveDialog : public QObject {
    Q_OBJECT
public:
    TSaveDialog(const QString& filter, QObject* parent);

    const QString& filter() const { return filter_; }
    // Shows the dialog modally, opening at FileName and the choice FilterIndex. True when the
    // user confirmed a name, which is then in FileName; asks before an existing file is chosen.
    bool Execute();

    QString FileName;
    // Where the dialog opens while FileName is empty.
    QString InitialDir;
    // 1-based, the choice shown first; it follows the user's last confirmed choice.
    int FilterIndex = 1;

private:
    QString filter_;
    QStringList nameFilters_;
};

// The filter's "description|patterns" pairs in the dialog's own "description (patterns)"
// form, where the description is shown as it is and the patterns, split at ';', select files.
QStringList DialogNameFilters(const QString& filter);
