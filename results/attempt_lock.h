#pragma once

// One attempt, one window: a program that has an attempt open holds its lock, so a second
// program of the same user (a double click too many) neither resumes it nor delivers it
// behind the first one's back. The lock is the system's lock on a small file (flock on
// POSIX, LockFileEx on Windows): the system lets go of it when the holder ends, also by a
// crash or a kill, so no stale lock outlives its program. The file holds the holder's
// process id, for a person who wonders who has it.

#include <filesystem>

namespace zor {

class AttemptLock {
  public:
    enum class State {
        held,           // this program has it
        heldElsewhere,  // another program (or another lock in this one) has it
        unavailable,    // the file cannot be made or locked here: no lock at all
    };

    // Tries once, without waiting; the file is created when missing.
    explicit AttemptLock(std::filesystem::path path);
    // Lets go. On POSIX the file is removed first, while still held, so files of locks
    // do not pile up in the folder.
    ~AttemptLock();
    AttemptLock(const AttemptLock&) = delete;
    AttemptLock& operator=(const AttemptLock&) = delete;

    State state() const { return state_; }
    bool held() const { return state_ == State::held; }

  private:
    std::filesystem::path path_;
    State state_ = State::unavailable;
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

}  // namespace zor
