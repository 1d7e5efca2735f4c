// The window's controls, in the layout's order, at the layout's pixels.
#include "app/Fonts.h"
#include "app/TForm5.h"
#include "controls/Controls.h"
#include "controls/FilterComboBox.h"
#include "controls/SaveDialog.h"
#include "controls/ShellListView.h"
#include "controls/ShellTreeView.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTabBar>

namespace {

// Captions and pattern lists alternate, parted by "|"; patterns within a list are parted by ";".
// The adjacent literals join into one string, so a list may run on across a line break, as the one
// for Images does. Some lists end in ";", which leaves an empty last piece when they are split.
const char* const fileTypeFilter =
    "All files (*.*)|*.*|Office Documents|*.doc;*.xls;*.ppt;|Images|*.jpeg;*.jpg;*.gif;*.bmp;*.png;"
    "*.dib;*.tif;*.tiff;*.tga;*.ico;|Text Files|*.txt|Executables|*.exe|Dynamic Link Libraries|"
    "*.dll|Web Pages|*.html;*.htm|Source Code|*.cpp;*.h;*.pas;*.js;*.pl;*.java;|XML|*.xml|Archives|"
    "*.zip;*.rar;*.sfx;*.7z;|Audio|*.mp3;*.wav;*.ogg;|Video|*.mpeg;*.mpg;*.avi;*.mov;*.flv;|"
    "Macromedia Flash|*.swf;*.fla;*.swc;|PHP|*.php|Backup Files|*.bak|Disk Images|*.iso";

// Same form as above. The patterns inside a caption are just text to read; the list after the bar
// is a separate entry, so a change to one needs the same change in the other.
const char* const iconFileFilter =
    "Jpeg(*.jpg;*.jpeg;)|*.jpg;*.jpeg;|Icons(*.ico)|*.ico|Metafiles(*.emf;*.wmf)|*.emf;*.wmf|"
    "Bitmap(*.bmp)|*.bmp|Gif(*.gif)|*.gif";

// Returns the widget it was given, so that creating, naming and placing fit in one assignment. The
// rectangle counts from the parent's top-left corner, and no layout manager moves or resizes the
// widget later.
template <class W> W* placed(W* widget, const char* name, QRect geometry) {
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

// For classes whose constructor takes just the parent. The parent owns the new widget and deletes
// it.
template <class W> W* make(QWidget* parent, const char* name, QRect geometry) {
    return placed(new W(parent), name, geometry);
}

template <class W>
W* captioned(QWidget* parent, const char* name, QRect geometry, const char* text) {
    // Needs a constructor taking text and parent. The text is read as Latin-1, and on buttons and
    // group boxes an ampersand in it would mark a shortcut letter.
    return placed(new W(QString::fromLatin1(text), parent), name, geometry);
}

// Check boxes and radio buttons: this style's indicator is a little wider than the
// layout's, so a caption that would be cut grows the control to the right instead.
template <class W> W* toggle(QWidget* parent, const char* name, QRect geometry, const char* text) {
    W* toggle = captioned<W>(parent, name, geometry, text);
    // A 60-pixel control whose hint is 72 grows to 72; one of 90 with a hint of 85 stays at 90.
    // The height stays the layout's.
    toggle->resize(qMax(geometry.width(), toggle->sizeHint().width()), geometry.height());
    return toggle;
}

// A label that sizes itself to its text, from its top-left corner.
QLabel* label(QWidget* parent, const char* name, QRect geometry, const char* text) {
    QLabel* label = captioned<QLabel>(parent, name, geometry, text);
    label->setTextFormat(Qt::PlainText);
    // Only the corner of the rectangle survives this. The size is worked out for the current font
    // and text, so a later change of either needs another adjustSize.
    label->adjustSize();
    return label;
}

// A label that keeps the layout's size and wraps its text.
QLabel* fixedLabel(QWidget* parent, const char* name, QRect geometry, const char* text) {
    QLabel* label = captioned<QLabel>(parent, name, geometry, text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

TDateTimePicker* datePicker(QWidget* parent, const char* name, QRect geometry) {
    // The picker also needs its kind, so make, which passes the parent alone, cannot build it.
    return placed(new TDateTimePicker(TDateTimePicker::Kind::Date, parent), name, geometry);
}

TDateTimePicker* timePicker(QWidget* parent, const char* name, QRect geometry) {
    return placed(new TDateTimePicker(TDateTimePicker::Kind::Time, parent), name, geometry);
}

QFrame* panel(QWidget* parent, const char* name, QRect geometry, QFrame::Shadow bevel) {
    QFrame* frame = make<QFrame>(parent, name, geometry);
    // A frame style is shape and shadow in one number. Plain stands here for no frame at all; any
    // other shadow is combined with the Panel shape.
    frame->setFrameStyle(bevel == QFrame::Plain ? QFrame::NoFrame : (QFrame::Panel | bevel));
    // A child widget is otherwise see-through. Panel2 lies over S, whose controls would show
    // between its own if both were visible.
    frame->setAutoFillBackground(true);
    return frame;
}

QPushButton* applyButton(QWidget* parent, const char* name, QRect geometry) {
    QPushButton* button = captioned<QPushButton>(parent, name, geometry, "Apply!");
    button->setFont(ArialFont(17, true));
    return button;
}

} // namespace

void TForm5::createControls() {
    ClientArea = new QWidget(this);
    ClientArea->setObjectName(QStringLiteral("ClientArea"));
    ClientArea->setAutoFillBackground(true);
    setCentralWidget(ClientArea);
    QWidget* form = ClientArea;

    Bevel1 = make<TBevel>(form, "Bevel1", {0, 460, 843, 2});
    Label1 = label(form, "Label1", {3, 1, 58, 14}, "File Folder:");
    Label2 = label(form, "Label2", {242, 1, 43, 14}, "File List:");
    Image1 = make<TImage>(form, "Image1", {112, 445, 9, 12});
    Image1->hide();
    S = panel(form, "S", {480, 30, 352, 425}, QFrame::Raised);
    createFileControls();
    FilterComboBox1 = placed(new TFilterComboBox(QString::fromLatin1(fileTypeFilter), form),
                             "FilterComboBox1", {3, 434, 471, 22});
    Button9 = captioned<QPushButton>(form, "Button9", {291, 466, 288, 22}, "About");
    Button10 = captioned<QPushButton>(form, "Button10", {579, 466, 253, 22}, "Exit");
    TabControl1 = make<QTabBar>(form, "TabControl1", {480, 14, 352, 22});
    TabControl1->setExpanding(false);
    TabControl1->setDrawBase(false);
    for (const char* tab : {"Single File", "Multiple Files", "Folders"})
        TabControl1->addTab(QString::fromLatin1(tab));
    TabControl1->setCurrentIndex(0);
    Panel2 = panel(form, "Panel2", {480, 37, 350, 417}, QFrame::Plain);
    createFolderControls();
    Panel2->hide();
    DirectoryListBox1 = make<TShellTreeView>(form, "DirectoryListBox1", {3, 17, 233, 413});
    ShellListView1 = make<TShellListView>(form, "ShellListView1", {242, 17, 232, 413});
    ShellListView1->hide();
    ShellListView1->setEnabled(false);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(18);
    StatusBar1->setSizeGripEnabled(false);
    StatusPanel0 = new QLabel(QStringLiteral("Initializing..."), StatusBar1);
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    StatusPanel0->setTextFormat(Qt::PlainText);
    StatusPanel0->setFixedWidth(68);
    StatusPanel1 = new QLabel(StatusBar1);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    StatusPanel1->setTextFormat(Qt::PlainText);
    StatusPanel1->setMinimumWidth(50);
    StatusBar1->addWidget(StatusPanel0);
    StatusBar1->addWidget(StatusPanel1, 1);
    setStatusBar(StatusBar1);
    StatusBar1->hide();

    SaveDialog1 = new TSaveDialog(QString::fromLatin1(iconFileFilter), this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Refresh1 = PopupMenu1->addAction(QStringLiteral("Refresh"));
    Refresh1->setObjectName(QStringLiteral("Refresh1"));
    Open1 = PopupMenu1->addAction(QStringLiteral("Open"));
    Open1->setObjectName(QStringLiteral("Open1"));
    Properties1 = PopupMenu1->addAction(QStringLiteral("Properties"));
    Properties1->setObjectName(QStringLiteral("Properties1"));
    PopupMenu1->addSeparator();
    Undo1 = PopupMenu1->addAction(QStringLiteral("Undo Last Change"));
    Undo1->setObjectName(QStringLiteral("Undo1"));
    Undo1->setEnabled(false);
    // Ctrl+Z anywhere in the window; a line edit being typed in keeps its own.
    Undo1->setShortcut(QKeySequence::Undo);
    Undo1->setShortcutContext(Qt::WindowShortcut);
    addAction(Undo1);
    // The key of a disabled action does nothing; while Undo1 is disabled this one answers it.
    NothingToUndoKey = new QShortcut(QKeySequence::Undo, this);
    ChangeTimes1 = PopupMenu1->addAction(QStringLiteral("Change Times..."));
    ChangeTimes1->setObjectName(QStringLiteral("ChangeTimes1"));
    ChangeTimes1->setEnabled(false);
    ChangeTimes1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    ChangeTimes1->setShortcutContext(Qt::WindowShortcut);
    addAction(ChangeTimes1);

    // Static pictures are drawn on their parent's surface, beneath every windowed sibling.
    for (QWidget* drawn : std::initializer_list<QWidget*>{Bevel1, Label1, Label2, Image1})
        drawn->lower();
}

void TForm5::createFileControls() {
    Label14 = label(S, "Label14", {268, 22, 57, 14}, "Extension:");
    Label15 = label(S, "Label15", {11, 22, 51, 14}, "Filename:");
    // The dot stands in the gap between the two fields: Edit3 ends at 10 + 261 = 271 and Edit4
    // starts at 278, so name, dot and extension read as one line.
    Label16 = label(S, "Label16", {272, 46, 4, 14}, ".");
    Image2 = make<TImage>(S, "Image2", {40, 66, 34, 34});
    Label17 = label(S, "Label17", {10, 64, 28, 14}, "Icon:");
    Label3 = label(S, "Label3", {180, 60, 142, 18}, "Approximate File Size:");
    // label() has already sized the text in the default font, so it must be measured again after
    // this change.
    Label3->setFont(TahomaFont(15));
    Label3->adjustSize();
    Label4 = label(S, "Label4", {180, 84, 8, 18}, "0");
    Label4->setFont(TahomaFont(15));
    Label4->adjustSize();
    // A label, despite its name. It keeps its full 349 pixels because centring needs spare width;
    // one sized to its text would sit at the left.
    Panel1 = fixedLabel(S, "Panel1", {0, 8, 349, 14}, "Plese Select a File From The List");
    Panel1->setAlignment(Qt::AlignCenter);
    Edit3 = make<QLineEdit>(S, "Edit3", {10, 38, 261, 22});
    Edit4 = make<QLineEdit>(S, "Edit4", {278, 38, 45, 22});
    Button5 = captioned<QPushButton>(S, "Button5", {81, 71, 86, 24}, "Save To File");

    GroupBox4 = captioned<QGroupBox>(S, "GroupBox4", {4, 101, 344, 54}, "Created Time");
    // Child widgets inherit this font, so the button and pickers in the group use it too.
    GroupBox4->setFont(TahomaFont(13));
    // Counted from the group's corner: (248, 19) inside a group at (4, 101) is (252, 120) in S.
    Button6 = captioned<QPushButton>(GroupBox4, "Button6", {248, 19, 82, 23}, "Use Current");
    // The date stands to the right of the time. FileTimeControls pairs these two pickers, so
    // swapping their kinds here would break that pairing.
    DateTimePicker4 = datePicker(GroupBox4, "DateTimePicker4", {129, 19, 112, 24});
    DateTimePicker1 = timePicker(GroupBox4, "DateTimePicker1", {14, 19, 104, 24});

    // Made before GroupBox5 but placed below it: that one covers y 155 to 210 and this one starts
    // at 212. The focus order is set apart from both, in setTabOrders.
    GroupBox6 = captioned<QGroupBox>(S, "GroupBox6", {4, 212, 344, 54}, "Last Modified Time");
    GroupBox6->setFont(TahomaFont(13));
    Button8 = captioned<QPushButton>(GroupBox6, "Button8", {248, 23, 82, 22}, "Use Current");
    DateTimePicker6 = datePicker(GroupBox6, "DateTimePicker6", {129, 22, 111, 24});
    DateTimePicker3 = timePicker(GroupBox6, "DateTimePicker3", {11, 22, 106, 24});

    GroupBox1 = captioned<QGroupBox>(S, "GroupBox1", {4, 267, 344, 61}, "File Attributes");
    CheckBox2 = toggle<QCheckBox>(GroupBox1, "CheckBox2", {17, 13, 90, 30}, "Normal File");
    // The three radio buttons share a parent, so Qt lets just one of them be on. CheckBox2 is a
    // real check box outside that rule, and Qt does not keep it in step with them. Qt also refuses
    // to uncheck the one that is on, so clearing all three in code means turning their exclusivity
    // off first.
    CheckBox1 = toggle<QRadioButton>(GroupBox1, "CheckBox1", {16, 38, 113, 17}, "Read-Only");
    CheckBox4 = toggle<QRadioButton>(GroupBox1, "CheckBox4", {238, 18, 96, 17}, "System File");
    CheckBox3 = toggle<QRadioButton>(GroupBox1, "CheckBox3", {238, 40, 60, 17}, "Hidden");

    Button1 = applyButton(S, "Button1", {4, 330, 344, 26});
    Button2 = captioned<QPushButton>(S, "Button2", {4, 380, 344, 20}, "Open Selected File");
    Button4 = captioned<QPushButton>(S, "Button4", {4, 401, 344, 20},
                                     "Open Properties Dialog For Selected File");
    ComboBox1 = make<QComboBox>(S, "ComboBox1", {297, 81, 43, 26});
    ComboBox1->setFont(TahomaFont(15));
    // Must come before the completer is removed: the combo box has a line edit, and a completer on
    // it, only once it is editable.
    ComboBox1->setEditable(true);
    // A typed unit counts exactly as typed: no completion, no case folding, and Enter adds
    // nothing to the list.
    ComboBox1->setCompleter(nullptr);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    for (const char* unit : {"B", "Kb", "Mb", "Gb", "Tb", "Pb", "Eb"})
        ComboBox1->addItem(QString::fromLatin1(unit));
    ComboBox1->setCurrentIndex(0);

    GroupBox5 = captioned<QGroupBox>(S, "GroupBox5", {4, 155, 344, 55}, "Last Accessed Time");
    GroupBox5->setFont(TahomaFont(13));
    Button7 = captioned<QPushButton>(GroupBox5, "Button7", {248, 19, 82, 23}, "Use Current");
    DateTimePicker5 = datePicker(GroupBox5, "DateTimePicker5", {129, 19, 112, 24});
    DateTimePicker2 = timePicker(GroupBox5, "DateTimePicker2", {14, 19, 104, 24});

    Button3 = captioned<QPushButton>(S, "Button3", {4, 358, 344, 20}, "Select All Files");
    // The 17 here is the height of the whole cell, so the characters come out smaller than
    // TahomaFont(17) would make them.
    Button3->setFont(TahomaCellFont(17));
    // Its place, y 358 to 378, stays free between Button1, which ends at 356, and Button2, which
    // starts at 380. Showing it moves nothing.
    Button3->hide();

    // The list type is written out because the members have different pointer types and none could
    // be deduced. Each call goes beneath all siblings, so the last one, Panel1, ends up lowest.
    for (QWidget* drawn : std::initializer_list<QWidget*>{Label14, Label15, Label16, Image2,
                                                          Label17, Label3, Label4, Panel1})
        drawn->lower();
}

void TForm5::createFolderControls() {
    Label5 = label(Panel2, "Label5", {9, 8, 71, 14}, "Folder name:");
    Label6 = label(Panel2, "Label6", {9, 48, 28, 14}, "Icon:");
    Image3 = make<TImage>(Panel2, "Image3", {42, 52, 34, 34});
    Label9 = fixedLabel(Panel2, "Label9", {4, 256, 315, 27},
                        "Note: Settings Will Be Applied To Folders And Not There Contents");

    GroupBox2 = captioned<QGroupBox>(Panel2, "GroupBox2", {1, 90, 345, 53}, "Created Time");
    GroupBox3 = captioned<QGroupBox>(Panel2, "GroupBox3", {1, 145, 345, 55}, "Last Accessed Time");
    GroupBox7 = captioned<QGroupBox>(Panel2, "GroupBox7", {1, 200, 345, 54}, "Last Modified Time");
    for (QGroupBox* group : {GroupBox2, GroupBox3, GroupBox7}) {
        group->setFont(TahomaFont(13));
        // Disabling a group also disables the controls inside it.
        group->setEnabled(false);
    }
    Edit1 = make<QLineEdit>(Panel2, "Edit1", {12, 24, 327, 22});
    // The folder's name is shown, never typed over; it can still be selected and copied, and
    // Tab leaves it like any other field.
    Edit1->setReadOnly(true);
    // Disabled on top of read-only: until it is enabled, it takes no focus and its text cannot be
    // selected.
    Edit1->setEnabled(false);
    GroupBox8 = captioned<QGroupBox>(Panel2, "GroupBox8", {4, 286, 342, 63}, "Folder Attributes");
    Button15 = applyButton(Panel2, "Button15", {2, 360, 344, 25});
    Button16 = captioned<QPushButton>(Panel2, "Button16", {2, 387, 344, 22},
                                      "Open Properties Dialog For Folder");
    Button17 =
        captioned<QPushButton>(Panel2, "Button17", {118, 56, 179, 23}, "Save Icon To Image File");

    // Here the odd numbers are dates and the even ones times, as FolderTimeControls expects; the
    // file panel is numbered differently.
    DateTimePicker7 = datePicker(GroupBox2, "DateTimePicker7", {129, 19, 112, 24});
    DateTimePicker8 = timePicker(GroupBox2, "DateTimePicker8", {14, 19, 104, 24});
    Button11 = captioned<QPushButton>(GroupBox2, "Button11", {249, 17, 86, 23}, "Use Current");
    DateTimePicker9 = datePicker(GroupBox3, "DateTimePicker9", {129, 19, 112, 24});
    DateTimePicker10 = timePicker(GroupBox3, "DateTimePicker10", {14, 20, 104, 24});
    Button12 = captioned<QPushButton>(GroupBox3, "Button12", {248, 19, 87, 23}, "Use Current");
    DateTimePicker11 = datePicker(GroupBox7, "DateTimePicker11", {129, 22, 112, 24});
    DateTimePicker12 = timePicker(GroupBox7, "DateTimePicker12", {14, 22, 104, 24});
    Button13 = captioned<QPushButton>(GroupBox7, "Button13", {248, 22, 87, 23}, "Use Current");
    // Each control is disabled in its own right as well. Enabling GroupBox2 alone would leave its
    // pickers and button disabled, so using them takes both steps.
    for (QWidget* control : std::initializer_list<QWidget*>{
             DateTimePicker7, DateTimePicker8, Button11, DateTimePicker9, DateTimePicker10,
             Button12, DateTimePicker11, DateTimePicker12, Button13})
        control->setEnabled(false);

    CheckBox5 = toggle<QCheckBox>(GroupBox8, "CheckBox5", {11, 18, 104, 18}, "Normal Folder");
    CheckBox6 = toggle<QRadioButton>(GroupBox8, "CheckBox6", {11, 40, 113, 17}, "Read-Only");
    // CheckBox7 is the system choice and CheckBox8 the hidden one, while in the file panel the
    // lower number, CheckBox3, is hidden. FolderAttributeControls depends on this.
    CheckBox7 = toggle<QRadioButton>(GroupBox8, "CheckBox7", {234, 19, 98, 17}, "System Folder");
    CheckBox8 = toggle<QRadioButton>(GroupBox8, "CheckBox8", {234, 40, 99, 17}, "Hidden Folder");

    for (QWidget* drawn : std::initializer_list<QWidget*>{Label5, Label6, Image3, Label9})
        drawn->lower();
}
