// What the walk's folder tasks offer whoever wants more of each folder than the run does: the
// files that are no module candidates, handed over in the task on whichever thread runs it, and
// what was made of them handed back on the run's thread in the walk's order. The layer above the
// engine implements it and sets it for the runs it wraps, so the engine never knows who listens.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/drivescan.h"

class FolderFilesHook {
public:
    // Whatever the hook learnt of one folder.
    struct Learnt {
        virtual ~Learnt() = default;
    };

    virtual ~FolderFilesHook() = default;

    // A run's walk over the fixed drives begins.
    virtual void WalkBegins() = 0;
    // In the folder's task, on any thread, for each folder the walk lists ("C:", "C:\WINDOWS"):
    // its files without a module extension, in the order of the directory search.
    virtual std::unique_ptr<Learnt>
    Learn(const std::string& dir, const kettrix::drivescan::ListedFolder& folder,
          const std::vector<const kettrix::drivescan::StoreEntry*>& files) = 0;
    // On the run's thread, folder by folder in the walk's order.
    virtual void Take(std::unique_ptr<Learnt> learnt) = 0;
    // The walk went over every folder of every fixed drive; not called for a cancelled one.
    virtual void WalkEnded() = 0;
};

// The hook the runs of this thread tell, while the scope lasts.
class FolderFilesHookScope {
public:
    explicit FolderFilesHookScope(FolderFilesHook& hook);
    ~FolderFilesHookScope();
    FolderFilesHookScope(const FolderFilesHookScope&) = delete;
    FolderFilesHookScope& operator=(const FolderFilesHookScope&) = delete;

private:
    FolderFilesHook* m_outer;
};

// The hook of the innermost scope on this thread, or none.
FolderFilesHook* CurrentFolderFilesHook();
