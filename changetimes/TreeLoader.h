// Walks a folder's tree for "Change Times" away from the window's thread and hands each level
// read to it, so that the dialog answers while the tree is read.
#pragma once

#include "changetimes/TreeWalk.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <thread>

class TreeLoader : public QObject {
    Q_OBJECT
public:
    explicit TreeLoader(QObject* parent = nullptr);
    ~TreeLoader() override;

    // Starts walking afresh, a walk under way stopped; its levels still to come are dropped.
    void start(TreeWalkRules rules);
    // Stops the walk and waits for it.
    void stop();
    bool finished() const { return finished_; }

signals:
    // On the window's thread, in the order of the levels.
    void levelRead(TreeLevel& level);
    void walkEnded();

private:
    std::thread walker_;
    std::shared_ptr<std::atomic<bool>> stop_;
    bool finished_ = true;
};
