// What a screen reader reads of the program beyond what Qt gives by itself: the menus it pops up
// (Qt leaves popups out of the program's windows), no label that only decorates, and choice boxes
// named by their purpose with their value read.
#pragma once

class QComboBox;
class QString;
class QWidget;

// Once, before the first window is made.
void ExposeToScreenReaders();

// Leaves `widget`, which only decorates a frame, out of what a screen reader reads of it.
void MarkAsDecoration(QWidget* widget);

// Names the choice box by its purpose, with its value (the choice shown) read as its text and
// told when it changes. (On Linux Qt names a choice box by its value and drops its name.)
void NameByPurpose(QComboBox* box, const QString& purpose);
