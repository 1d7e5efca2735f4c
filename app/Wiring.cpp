// Every connection of a control's event to the handler that answers it; the browsing controls are
// wired in browse/, the properties panel in panel/. Each handler runs guarded: an error it raises
// and does not catch is shown in the standard error box and the program carries on.
#include "app/TForm5.h"

#include <QAction>
#include <QPushButton>
#include <QShortcut>

void TForm5::wireEvents() {
    connect(Button9, &QPushButton::clicked, this, guarded(&TForm5::Button9Click));
    connect(Button10, &QPushButton::clicked, this, guarded(&TForm5::Button10Click));
    wireBrowsing();
    wirePanel();

    connect(Undo1, &QAction::triggered, this, guarded(&TForm5::Undo1Click));
    connect(NothingToUndoKey, &QShortcut::activated, this, guarded(&TForm5::Undo1Click));
    connect(ChangeTimes1, &QAction::triggered, this, guarded(&TForm5::ChangeTimes1Click));

    // Applying changes and saving icons.
    connect(Button1, &QPushButton::clicked, this, guarded(&TForm5::Button1Click));
    connect(Button15, &QPushButton::clicked, this, guarded(&TForm5::Button15Click));
    connect(Button5, &QPushButton::clicked, this, guarded(&TForm5::Button5Click));
    connect(Button17, &QPushButton::clicked, this, guarded(&TForm5::Button17Click));
}
