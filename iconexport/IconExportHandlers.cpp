// Saving the shown file or folder icon.
#include "app/ControlRoles.h"
#include "app/TForm5.h"

#include "controls/Controls.h"
#include "controls/MessageBoxes.h"
#include "controls/SaveDialog.h"
#include "iconexport/IconFile.h"
#include "services/shell/PathText.h"

namespace {

// Asks for a name and writes the image's icon there. A save that fails leaves the dialog's
// name as it was, so the next save does not start where this one could not write.
void saveIconOf(TForm5& form, const TImage& image) {
    TSaveDialog& dialog = *WindowControlsOf(form).saveIconDialog;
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

// The file panel's "Save To File".
void TForm5::Button5Click() {
    saveIconOf(*this, *FilePanelOf(*this).icon);
}

// The folder panel's "Save Icon To Image File".
void TForm5::Button17Click() {
    const TImage& icon = *FolderPanelOf(*this).icon;
    if (!icon.holdsIcon() || icon.icon().isNull()) {
        ShowPlainMessage(this, QStringLiteral("No Icon To Save!"));
        return;
    }
    saveIconOf(*this, icon);
}
