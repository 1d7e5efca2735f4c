// The window's construction, its event wiring, and its start-up and closing handlers.
#include "app/TForm5.h"

#include "app/Controls.h"
#include "app/Fonts.h"
#include "app/Load.h"
#include "app/MessageBoxes.h"
#include "app/Pictures.h"
#include "browse/BrowseLink.h"
#include "browse/FilterComboBox.h"
#include "browse/ShellListView.h"
#include "browse/ShellTreeView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>

#include <exception>

namespace {

const QSize outerSize(840, 536);

} // namespace

TForm5::TForm5(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(ApplicationTitle);
    setWindowIcon(ProgramIcon());
    // A fixed single border: the window menu, minimise and close, never maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFont(TahomaFont(12));
    createControls();
    Image1->setBitmap(PlaceholderPicture());
    setTabOrders();
    setAccessibleNames();
    setFixedSize(530, 368);
    wireEvents();
    runHandler([this] { FormCreate(); });
}

TForm5::~TForm5() = default;

void TForm5::runHandler(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        ShowErrorBox(this, QString::fromUtf8(error.what()));
    }
}

void TForm5::FormCreate() {
    StatusBar1->show();
    fitOuterSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() -
             QPoint(outerSize.width() / 2, outerSize.height() / 2));
    Loader::Start(this);
    StoredFileSize = 0;
    for (TDateTimePicker* picker :
         {DateTimePicker1, DateTimePicker2, DateTimePicker3, DateTimePicker4, DateTimePicker5,
          DateTimePicker6, DateTimePicker7, DateTimePicker8, DateTimePicker9, DateTimePicker10,
          DateTimePicker11, DateTimePicker12}) {
        const QDateTime now = QDateTime::currentDateTime();
        picker->setValue(QDateTime(now.date(), now.time(), Qt::UTC));
    }
    Image3->setBitmap(Image1->bitmap());
}

void TForm5::FormActivate() {
    Loader::Start(this);
    update();
    if (TabControl1->currentIndex() == 0)
        ApplySingleFileButtonLayout();
}

void TForm5::FinishLoading() {
    try {
        ShellListView1->show();
        ShellListView1->setEnabled(true);
        Image2->setBitmap(Image1->bitmap());
        // Start-up runs this twice: the second re-read would give the same rows unless the
        // folder changed in between.
        ShellListView1->rereadUnlessUnchanged();
        StatusPanel0->setText(QStringLiteral("Ready"));
        setWindowTitle(ApplicationTitle);
    } catch (const std::exception&) {
        // A failed run is silent; the next one does every step again.
    }
    emit loadingFinished();
}

void TForm5::Button9Click() {
    // The two lines are joined by a carriage return alone.
    ShowPlainMessage(this, QStringLiteral("Quorvane\rV1.5.2"));
}

void TForm5::Button10Click() {
    confirmTermination();
}

void TForm5::confirmTermination() {
    if (AskYesNo(this, QStringLiteral("Confirm"), QMessageBox::Question,
                 QStringLiteral("Are You Sure?"))) {
        ending_ = true;
        emit terminationRequested();
        // exit(), not quit(): quit() would first ask every window to close, and the close
        // box of this window asks its question instead.
        QCoreApplication::exit(0);
    }
}

void TForm5::closeEvent(QCloseEvent* event) {
    // The window never closes itself: only a confirmed termination ends the program.
    event->ignore();
    if (!ending_)
        runHandler([this] { confirmTermination(); });
}

void TForm5::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (activated_)
        return;
    // Without a window manager nobody hands out the focus: take it once we are shown.
    QTimer::singleShot(0, this, [this] {
        if (!activated_) {
            activateWindow();
            QTimer::singleShot(200, this, [this] { activateOnce(); });
        }
    });
}

void TForm5::activateOnce() {
    // Qt reports every return of the focus; the program acts on the first one only.
    if (activated_)
        return;
    activated_ = true;
    runHandler([this] { FormActivate(); });
}

bool TForm5::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && !activated_) {
        const bool handled = QMainWindow::event(event);
        activateOnce();
        return handled;
    }
    // A window manager frames the window only after it is shown, and the frame's size is
    // known once the framed window has moved into it: the size is fitted again then.
    if (event->type() == QEvent::Show || event->type() == QEvent::Move)
        fitOuterSize();
    return QMainWindow::event(event);
}

void TForm5::fitOuterSize() {
    // The outer size includes the frame that the window manager adds, once it is known.
    const QSize frame = frameGeometry().size() - geometry().size();
    setFixedSize(outerSize - frame);
}

bool TForm5::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit1 && (event->type() == QEvent::KeyPress)) {
        int key = static_cast<QKeyEvent*>(event)->key();
        runHandler([this, &key] { Edit1KeyDown(key); });
        return key == 0;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm5::wireEvents() {
    auto on = [this](auto handler) {
        return [this, handler] { runHandler([=, this] { (this->*handler)(); }); };
    };
    auto keyed = [this](auto handler) {
        return [this, handler](int& key) { runHandler([&, this] { (this->*handler)(key); }); };
    };

    LinkBrowsing(*this, *ShellListView1);
    connect(Button9, &QPushButton::clicked, this, on(&TForm5::Button9Click));
    connect(Button10, &QPushButton::clicked, this, on(&TForm5::Button10Click));

    connect(DirectoryListBox1, &TShellTreeView::click, this, on(&TForm5::DirectoryListBox1Click));
    connect(DirectoryListBox1, &TShellTreeView::mouseDown, this, [this](Qt::MouseButton button) {
        runHandler([=, this] { DirectoryListBox1MouseDown(button); });
    });
    connect(DirectoryListBox1, &TShellTreeView::dblClick, this,
            on(&TForm5::DirectoryListBox1DblClick));
    connect(DirectoryListBox1, &TShellTreeView::keyDown, this,
            keyed(&TForm5::DirectoryListBox1KeyDown));
    connect(DirectoryListBox1, &QTreeView::collapsed, this,
            on(&TForm5::DirectoryListBox1Collapsed));
    connect(DirectoryListBox1, &QTreeView::expanded, this, on(&TForm5::DirectoryListBox1Expanded));
    connect(ShellListView1, &TShellListView::click, this, on(&TForm5::ShellListView1Click));
    connect(ShellListView1, &TShellListView::keyDown, this, keyed(&TForm5::ShellListView1KeyDown));
    connect(ShellListView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        PopupMenu1->popup(ShellListView1->viewport()->mapToGlobal(at));
    });
    connect(FilterComboBox1, &QComboBox::activated, this, on(&TForm5::FilterComboBox1Change));
    connect(PopupMenu1, &QMenu::aboutToShow, this, on(&TForm5::PopupMenu1Popup));
    connect(Refresh1, &QAction::triggered, this, on(&TForm5::Refresh1Click));
    connect(Open1, &QAction::triggered, this, on(&TForm5::Open1Click));
    connect(Properties1, &QAction::triggered, this, on(&TForm5::Properties1Click));
    connect(Button3, &QPushButton::clicked, this, on(&TForm5::Button3Click));
    Edit1->installEventFilter(this);

    connect(ComboBox1, &QComboBox::currentTextChanged, this, on(&TForm5::ComboBox1Change));
    connect(TabControl1, &QTabBar::currentChanged, this, on(&TForm5::TabControl1Change));
    // A check box reports every change of its state, also one made by the program.
    connect(CheckBox2, &QCheckBox::toggled, this, on(&TForm5::CheckBox2Click));
    connect(CheckBox5, &QCheckBox::toggled, this, on(&TForm5::CheckBox5Click));
    connect(Button6, &QPushButton::clicked, this, on(&TForm5::Button6Click));
    connect(Button7, &QPushButton::clicked, this, on(&TForm5::Button7Click));
    connect(Button8, &QPushButton::clicked, this, on(&TForm5::Button8Click));
    connect(Button11, &QPushButton::clicked, this, on(&TForm5::Button11Click));
    connect(Button12, &QPushButton::clicked, this, on(&TForm5::Button12Click));
    connect(Button13, &QPushButton::clicked, this, on(&TForm5::Button13Click));

    connect(Button1, &QPushButton::clicked, this, on(&TForm5::Button1Click));
    connect(Button15, &QPushButton::clicked, this, on(&TForm5::Button15Click));
    connect(Button2, &QPushButton::clicked, this, on(&TForm5::Button2Click));
    connect(Button4, &QPushButton::clicked, this, on(&TForm5::Button4Click));
    connect(Button16, &QPushButton::clicked, this, on(&TForm5::Button16Click));
    connect(Button5, &QPushButton::clicked, this, on(&TForm5::Button5Click));
    connect(Button17, &QPushButton::clicked, this, on(&TForm5::Button17Click));
}
