// The progress of "Apply!" on many files, in the status bar once it takes longer than a moment.
#pragma once

#include <QElapsedTimer>
#include <QString>

#include <cstddef>

class QLabel;
class QProgressBar;
class QStatusBar;

class ApplyProgress {
public:
    // For `total` files; shows nothing until the first done() after a moment.
    ApplyProgress(QStatusBar* bar, QLabel* text, std::size_t total);
    // Takes the progress bar away and gives the status text back.
    ~ApplyProgress();
    ApplyProgress(const ApplyProgress&) = delete;
    ApplyProgress& operator=(const ApplyProgress&) = delete;

    // Hears how many files are done; painted at once, since no event runs while applying.
    void done(std::size_t count);

    // How long an apply runs before the bar is shown: half a second without a sign of progress
    // is where waiting begins to feel long. (A test of the bar shortens it, so that the bar does
    // not depend on how quick the machine is.)
    static qint64 shownAfterMs;

private:
    // The bar, with `done` files done, and the text beside it.
    void show(int done);

    QStatusBar* statusBar_;
    QLabel* text_;
    std::size_t total_;
    QElapsedTimer clock_;
    qint64 nextPaintMs_;
    QString textBefore_;
    QProgressBar* progress_ = nullptr;
};
