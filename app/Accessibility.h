// What a screen reader reads of the program beyond what Qt gives by itself: the menus it pops up
// (Qt leaves popups out of the program's windows), and no label that only decorates.
#pragma once

class QWidget;

// Once, before the first window is made.
void ExposeToScreenReaders();

// Leaves `widget`, which only decorates a frame, out of what a screen reader reads of it.
void MarkAsDecoration(QWidget* widget);
