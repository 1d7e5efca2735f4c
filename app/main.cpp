#include "app/Fonts.h"
#include "app/MessageBoxes.h"
#include "app/TForm5.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(ApplicationTitle);
    LoadLayoutFonts();
    TForm5 Form5;
    Form5.show();
    return application.exec();
}
