/*
 * Cuts the filter text at each bar; a description's masks become its item's data, which
 * selectedMask reads back.
 */
#include "controls/FilterComboBox.h"

TFilterComboBox::TFilterComboBox(const QString& filter, QWidget* parent)
    : QComboBox(parent), filter_(filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    // A last description without masks adds no item.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        addItem(parts[i], parts[i + 1]);
    setEditable(false);
    setCurrentIndex(0);
}

QString TFilterComboBox::selectedMask() const {
    return currentData().toString();
}
