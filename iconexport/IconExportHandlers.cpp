// Saving the shown file or folder icon.
#include "app/TForm5.h"

#include "controls/Controls.h"
#include "controls/MessageBoxes.h"
#include "iconexport/IconFile.h"
#include "controls/SaveDialog.h"
#include "services/shell/PathText.h"

namespace {

// Asks for a name and writes the image's icon there. A save that fails leaves the dialog's
// name as it was, so the next save does not start where this one could not write.
void saveIconOf(TForm5& form, const TImage& image) {
    TSaveDialog& dialog = *form.SaveDialog1;
    const ShellItem* folder = form.TreeFolder();
    dialog.InitialDir = folder && folder->hasPath() ? TextOf(folder->path) : QString();
    const QString before = dialog.FileName;
    if (!dialog.Execute())
        return;
    try {
        // A bitmap in the view (no file's icon came) holds no icon: it fails as an empty icon.
        SaveIconToFile(image.icon(), image.iconSize(), dialog.FileName);
    } catch (...) {
        dialog.FileName = before;
        throw;
    }
}

} // namespace

void TForm5::Button5Click() {
    saveIconOf(*this, *Image2);
}

void TForm5::Button17Click() {
    if (!Image3->holdsIcon() || Image3->icon().isNull()) {
        ShowPlainMessage(this, QStringLiteral("No Icon To Save!"));
        return;
    }
    saveIconOf(*this, *Image3);
}
