#include "Shell.h"

int ShellIconSize(bool small) {
    return small ? 16 : 32;
}

void SetUpFileDialog(QFileDialog& dialog, QFileDialog::Options options) {
    dialog.setOptions(options | QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(&NameOnlyIconProvider());
}
