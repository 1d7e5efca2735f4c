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
