// The window's construction and its start-up and closing handlers.
#include "app/TForm5.h"

#include "app/ControlRoles.h"
#include "app/Fonts.h"
#include "app/Load.h"
#include "app/Pictures.h"
#include "controls/Controls.h"
#include "controls/FilterComboBox.h"
#include "controls/MessageBoxes.h"
#include "controls/ShellListView.h"
#include "controls/ShellTreeView.h"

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
    // A fixed single border: the window menu, minimise and close, never maximise. On Windows the
    // fixed size alone keeps a sizing border, which a window manager lets the user maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(TahomaFont(12));
    createControls();
    Image1->setBitmap(PlaceholderPicture());
    setTabOrders();
    addTabSwitchKeys();
    setAccessibleNames();
    setFixedSize(530, 368);
    wireEvents();
    // One pass over the start folder serves the list and the tree alike.
    ShellListView1->reread();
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
    storedFileSize_ = 0;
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
    if (CurrentTab(*this) == SingleFileTab)
        ApplySingleFileButtonLayout();
    // Once the window is up: a change cut short when the program last stopped is offered to be
    // put back.
    QTimer::singleShot(0, this,
                       [this] { runHandler([this] { OfferPutBackOfCutShortChanges(); }); });
}

void TForm5::FinishLoading() {
    try {
        ShellListView1->show();
        ShellListView1->setEnabled(true);
        Image2->setBitmap(Image1->bitmap());
        // Start-up runs this twice: the second re-read would give the same rows unless the
        // folder changed in between.
        ShellListView1->rereadUnlessUnchanged();
        // A folder that could not be read stays told as such.
        if (!ShellListView1->readError())
            StatusPanel0->setText(QStringLiteral("Ready"));
        setWindowTitle(ApplicationTitle);
    } catch (const std::exception&) {
        // A failed run is silent; the next one does every step again.
    }
    emit loadingFinished();
}

// "About".
void TForm5::Button9Click() {
    // The two lines are joined by a carriage return alone.
    ShowPlainMessage(this, QStringLiteral("Quorvane\rV" QUORVANE_VERSION));
}

// "Exit".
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
