// The file-type filter box: a drop-down list of descriptions, each with its mask list,
// built from a "description|masks|description|masks..." filter text.
#pragma once

#include <QComboBox>

class TFilterComboBox : public QComboBox {
    Q_OBJECT
public:
    TFilterComboBox(const QString& filter, QWidget* parent);

    const QString& filter() const { return filter_; }
    // The masks of the selected category, such as "*.txt" or "*.doc;*.xls;*.ppt;".
    QString selectedMask() const;

private:
    QString filter_;
};
