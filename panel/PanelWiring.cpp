// The events of the properties panel's controls, each connected to the handler that answers it.
#include "app/TForm5.h"

#include "app/ControlRoles.h"
#include "panel/AttributeControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabBar>

void TForm5::wirePanel() {
    connect(ComboBox1, &QComboBox::currentTextChanged, this, guarded(&TForm5::ComboBox1Change));
    connect(TabControl1, &QTabBar::currentChanged, this, guarded(&TForm5::TabControl1Change));
    // A check box reports every change of its state, also one made by the program.
    connect(CheckBox2, &QCheckBox::toggled, this, guarded(&TForm5::CheckBox2Click));
    connect(CheckBox5, &QCheckBox::toggled, this, guarded(&TForm5::CheckBox5Click));
    ChooseRadiosByArrows(FileAttributeControls(*this));
    ChooseRadiosByArrows(FolderAttributeControls(*this));
    connect(Button6, &QPushButton::clicked, this, guarded(&TForm5::Button6Click));
    connect(Button7, &QPushButton::clicked, this, guarded(&TForm5::Button7Click));
    connect(Button8, &QPushButton::clicked, this, guarded(&TForm5::Button8Click));
    connect(Button11, &QPushButton::clicked, this, guarded(&TForm5::Button11Click));
    connect(Button12, &QPushButton::clicked, this, guarded(&TForm5::Button12Click));
    connect(Button13, &QPushButton::clicked, this, guarded(&TForm5::Button13Click));
    connect(Button2, &QPushButton::clicked, this, guarded(&TForm5::Button2Click));
    connect(Button4, &QPushButton::clicked, this, guarded(&TForm5::Button4Click));
    connect(Button16, &QPushButton::clicked, this, guarded(&TForm5::Button16Click));
}
