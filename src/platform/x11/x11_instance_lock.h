#pragma once
// The single-instance check of X11Backend: one Inkveil per user and X display, kept by a
// selection that only one client of the display can own, and one per program folder,
// kept by a lock file. The selection cannot be stolen by a file in the way, a missing
// folder or a crash: the server gives it up when the owner's connection closes.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <functional>

struct _XDisplay;
class QSocketNotifier;

namespace platform::x11 {

// What an attempt to take one of the locks found.
enum class LockOutcome {
    Held,          // ours now
    TakenByOther,  // another live instance has it
    Unusable,      // something is in the way; `problem` says what
};

struct LockAttempt {
    LockOutcome outcome = LockOutcome::Unusable;
    QString problem;  // one sentence for standard error, set when Unusable
};

// The selection of the display named for the user: owned by an unmapped window of a
// connection of its own, taken under a server grab so that two starts at the same
// moment cannot both see it free.
class DisplayLock {
public:
    DisplayLock() = default;
    ~DisplayLock();
    DisplayLock(const DisplayLock &) = delete;
    DisplayLock &operator=(const DisplayLock &) = delete;

    // The display is $DISPLAY's.
    LockAttempt acquire();
    // Gives the selection up and closes the connection; only while the display is there
    // (on its loss the server has given the selection up already).
    void release();
    bool isHeld() const { return m_display != nullptr; }

    // The selection's name for a user id; every program of that user on the display
    // asks for the same one.
    static QByteArray selectionName(uid_t user);

private:
    void answerEvents();

    _XDisplay *m_display = nullptr;
    unsigned long m_window = 0;     // an X Window
    unsigned long m_selection = 0;  // an X Atom
    QSocketNotifier *m_notifier = nullptr;
};

// An exclusive lock (flock) on a file named for the executable: the kernel drops it when
// its holder dies, however it dies. It keeps two instances that share a program folder
// apart even from two displays.
class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock() { release(); }
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    // The lock file for `executablePath` in `folder` (see lockFolder). Never follows a
    // link and never blocks.
    LockAttempt acquire(const QString &executablePath, const QString &folder);
    // Removes the file, still locked, then drops the lock. Safe on any path out of the
    // process, as it makes no X request.
    void release();
    bool isHeld() const { return m_descriptor >= 0; }
    // Which executable the held lock is for.
    const QString &lockedPath() const { return m_lockedPath; }

    // A folder of the user's own: the runtime folder, else <cache>/inkveil.
    static QString lockFolder();
    static QString lockFileName(const QString &executablePath);

private:
    int m_descriptor = -1;
    QString m_lockedPath;
    QByteArray m_file;
};

// What the two attempts mean together: whether another instance runs, and the lines
// standard error gets about what was in the way. A start is refused when either lock
// is another's; it runs when a lock it could not use leaves the other one held.
struct InstanceVerdict {
    bool otherInstance = false;
    QStringList warnings;
};
InstanceVerdict judgeInstanceLocks(const LockAttempt &display, const LockAttempt &folder);

// Whether this start of `executablePath` may run: the display's lock first (`takeDisplay`,
// asked only when `displayHeld` is false), then the program folder's, unless the display
// already has its Inkveil; what was in the way goes to standard error. A refused start
// holds neither lock while its message is up. Asked again while holding the display's
// lock, only the executable can differ.
bool takeInstanceLocks(const QString &executablePath, FolderLock &folderLock, bool displayHeld,
                       const std::function<LockAttempt()> &takeDisplay,
                       const std::function<void()> &releaseDisplay);

}  // namespace platform::x11
