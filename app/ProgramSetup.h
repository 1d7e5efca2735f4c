// What the program sets up once, before its window is made. The tests set up the same way.
#pragma once

// Names the application, keeps Qt's dialogs from writing a settings file, registers the
// layout's fonts, draws every control in one fixed style and loads Qt's own translations.
void PrepareApplication();
