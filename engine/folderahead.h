// The folders of a walk read ahead by worker threads, so that the walking thread finds the
// listing and details of the next folder ready when it enters it. Folders are read last asked
// first, which follows a depth-first walk.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/folderreading.h"

class CFolderReadAhead {
public:
    // With fewer than two workers nothing is read ahead.
    CFolderReadAhead(unsigned nWorkers, bool bStamps);
    ~CFolderReadAhead(); // stops the workers after the folder each one is reading
    CFolderReadAhead(const CFolderReadAhead&) = delete;
    CFolderReadAhead& operator=(const CFolderReadAhead&) = delete;

    // Folders (patterns) the walk will enter, in the order it will enter them.
    void Ask(const std::vector<std::string>& patterns);
    // The folder's reading: the one read ahead while it still holds, otherwise read now.
    FolderReading Take(const std::string& strPattern);

private:
    enum class State { Asked, Reading, Read };
    struct Slot {
        State state = State::Asked;
        FolderReading reading;
    };

    void Work();

    const bool m_bStamps;
    std::mutex m_mutex;
    std::condition_variable m_asked; // a folder was asked for, or the end came
    std::condition_variable m_read;  // a reading is done
    std::vector<std::string> m_next; // asked, the last one first
    std::unordered_map<std::string, Slot> m_slots;
    unsigned m_nIdle = 0; // workers waiting for a folder
    bool m_bStop = false;
    std::vector<std::thread> m_workers;
};
