#include "apply/ApplyProgress.h"

#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QStatusBar>

#include <algorithm>
#include <climits>

namespace {

// Once shown, the bar moves ten times a second, as often as anyone can follow it: each paint
// costs as much as changing a few files.
const qint64 progressEveryMs = 100;
const int barWidth = 240;

} // namespace

qint64 ApplyProgress::shownAfterMs = 500;

ApplyProgress::ApplyProgress(QStatusBar* bar, QLabel* text, std::size_t total)
    : statusBar_(bar), text_(text), total_(total), nextPaintMs_(shownAfterMs) {
    clock_.start();
}

ApplyProgress::~ApplyProgress() {
    if (!progress_)
        return;
    statusBar_->removeWidget(progress_);
    delete progress_;
    text_->setText(textBefore_);
}

void ApplyProgress::show(int done) {
    textBefore_ = text_->text();
    text_->setText(QStringLiteral("Applying to %1 files").arg(total_));
    progress_ = new QProgressBar(statusBar_);
    progress_->setObjectName(QStringLiteral("ApplyProgress"));
    progress_->setAccessibleName(QStringLiteral("Files applied to"));
    progress_->setFixedWidth(barWidth);
    progress_->setRange(0, static_cast<int>(std::min<std::size_t>(total_, INT_MAX)));
    progress_->setFormat(QStringLiteral("%v of %m"));
    progress_->setValue(done);
    statusBar_->addPermanentWidget(progress_);
    progress_->show();
    // Laid out and painted now: no layout request is handled before the files are done.
    statusBar_->layout()->activate();
    statusBar_->repaint();
}

void ApplyProgress::done(std::size_t count) {
    if (clock_.elapsed() < nextPaintMs_)
        return;
    nextPaintMs_ = clock_.elapsed() + progressEveryMs;
    const int done = static_cast<int>(std::min<std::size_t>(count, INT_MAX));
    if (!progress_) {
        show(done);
        return;
    }
    progress_->setValue(done); // painted at once when its text changes
}
