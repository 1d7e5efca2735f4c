// Saving the shown file or folder icon.
#include "app/TForm5.h"

#include "app/Controls.h"
#include "app/MessageBoxes.h"
#include "iconexport/IconFile.h"
#include "iconexport/SaveDialog.h"

void TForm5::Button5Click() {
    if (!SaveDialog1->Execute())
        return;
    // A bitmap in the view (no file's icon came) holds no icon: it fails as an empty icon.
    SaveIconToFile(Image2->icon(), Image2->iconSize(), SaveDialog1->FileName);
}

void TForm5::Button17Click() {
    if (!Image3->holdsIcon() || Image3->icon().isNull()) {
        ShowPlainMessage(this, QStringLiteral("No Icon To Save!"));
        return;
    }
    if (!SaveDialog1->Execute())
        return;
    SaveIconToFile(Image3->icon(), Image3->iconSize(), SaveDialog1->FileName);
}
