#include "platform/x11/x11_instance_lock.h"

#include "platform/x11/x11_support.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <X11/Xlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::x11 {

namespace {

LockAttempt held() { return {LockOutcome::Held, {}}; }
LockAttempt takenByOther() { return {LockOutcome::TakenByOther, {}}; }
LockAttempt unusable(const QString &problem) { return {LockOutcome::Unusable, problem}; }

// What lies at a path that cannot be a lock file, in words.
QString whatIsAt(const QByteArray &path, int openError)
{
    struct stat status;
    if (lstat(path.constData(), &status) == 0) {
        if (S_ISLNK(status.st_mode))
            return QStringLiteral("a link is in the way");
        if (S_ISDIR(status.st_mode))
            return QStringLiteral("a folder is in the way");
        if (!S_ISREG(status.st_mode))
            return QStringLiteral("something that is not a file is in the way");
    }
    return QString::fromLocal8Bit(std::strerror(openError));
}

}  // namespace

// ---- DisplayLock -----------------------------------------------------------------------

DisplayLock::~DisplayLock()
{
    release();
}

QByteArray DisplayLock::selectionName(uid_t user)
{
    return "_INKVEIL_INSTANCE_U" + QByteArray::number(qulonglong(user));
}

LockAttempt DisplayLock::acquire()
{
    if (m_display)
        return held();
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return unusable(QStringLiteral("the X display cannot be opened for the check for "
                                       "another Inkveil on it"));
    ErrorTrap trap(display);
    const Atom selection = XInternAtom(display, selectionName(getuid()).constData(), False);
    // An input-only window that is never mapped: nothing shows, and it goes with the
    // connection.
    XSetWindowAttributes attributes = {};
    attributes.override_redirect = True;
    const Window window =
        XCreateWindow(display, DefaultRootWindow(display), -1, -1, 1, 1, 0, 0, InputOnly,
                      CopyFromParent, CWOverrideRedirect, &attributes);
    // Under the grab no other client runs between the look and the claim, so of two
    // starts at the same moment only the first finds the selection free.
    XGrabServer(display);
    Window owner = XGetSelectionOwner(display, selection);
    if (owner == None) {
        XSetSelectionOwner(display, selection, window, CurrentTime);
        owner = XGetSelectionOwner(display, selection);
    }
    XUngrabServer(display);
    if (const int error = trap.finish(); error != 0) {
        XCloseDisplay(display);
        return unusable(QStringLiteral("the X display refused the selection %1 (X error %2)")
                            .arg(QString::fromLatin1(selectionName(getuid())))
                            .arg(error));
    }
    if (owner != window) {
        XCloseDisplay(display);
        return owner == None ? unusable(QStringLiteral("the selection %1 could not be taken")
                                            .arg(QString::fromLatin1(selectionName(getuid()))))
                             : takenByOther();
    }
    m_display = display;
    m_window = window;
    m_selection = selection;
    // Whoever asks for the selection's contents gets a refusal rather than a wait.
    if (QCoreApplication::instance()) {
        m_notifier = new QSocketNotifier(ConnectionNumber(display), QSocketNotifier::Read);
        QObject::connect(m_notifier, &QSocketNotifier::activated, m_notifier,
                         [this] { answerEvents(); });
    }
    return held();
}

void DisplayLock::answerEvents()
{
    if (!m_display)
        return;
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type == SelectionRequest) {
            const XSelectionRequestEvent &request = event.xselectionrequest;
            XEvent reply = {};
            reply.xselection.type = SelectionNotify;
            reply.xselection.display = m_display;
            reply.xselection.requestor = request.requestor;
            reply.xselection.selection = request.selection;
            reply.xselection.target = request.target;
            reply.xselection.property = None;
            reply.xselection.time = request.time;
            // The requestor may be gone by now; that is its business.
            ErrorTrap trap(m_display);
            XSendEvent(m_display, request.requestor, False, NoEventMask, &reply);
            trap.finish();
        } else if (event.type == SelectionClear && event.xselectionclear.window == m_window) {
            std::fprintf(stderr,
                         "inkveil: another program took the selection %s; a second Inkveil on "
                         "this display is no longer refused\n",
                         selectionName(getuid()).constData());
        }
    }
}

void DisplayLock::release()
{
    if (!m_display)
        return;
    delete m_notifier;
    m_notifier = nullptr;
    // The window goes with the connection, and the selection with the window.
    XCloseDisplay(m_display);
    m_display = nullptr;
    m_window = 0;
    m_selection = 0;
}

// ---- FolderLock ------------------------------------------------------------------------

QString FolderLock::lockFolder()
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || QDir::isRelativePath(folder) || !QFileInfo(folder).isDir()
        || !QFileInfo(folder).isWritable()) {
        folder = qEnvironmentVariable("XDG_CACHE_HOME");
        if (folder.isEmpty() || QDir::isRelativePath(folder))
            folder = QDir::homePath() + QStringLiteral("/.cache");
        folder += QStringLiteral("/inkveil");
    }
    return folder;
}

QString FolderLock::lockFileName(const QString &executablePath)
{
    const QByteArray key = QCryptographicHash::hash(executablePath.toUtf8(),
                                                    QCryptographicHash::Sha256)
                               .toHex()
                               .left(16);
    return QStringLiteral("inkveil-%1.lock").arg(QString::fromLatin1(key));
}

LockAttempt FolderLock::acquire(const QString &executablePath, const QString &folder)
{
    if (m_descriptor >= 0)
        return m_lockedPath == executablePath ? held() : takenByOther();
    const QByteArray file = QFile::encodeName(QDir(folder).filePath(lockFileName(executablePath)));
    if (!QDir().mkpath(folder))
        return unusable(QStringLiteral("the lock file %1 cannot be made: the folder %2 cannot be made")
                            .arg(QFile::decodeName(file), folder));
    // An instance removes its file as it leaves, still holding the lock. Whoever opened
    // the file before that and locks it afterwards holds a file that is no longer the
    // one at the path, and tries again with the path's new file.
    for (int attempt = 0; attempt < 16; ++attempt) {
        // Close-on-exec: a program started from here must not keep the lock alive after
        // us. Never through a link, and never waiting on something that is not a file.
        const int descriptor = open(file.constData(),
                                    O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        if (descriptor < 0) {
            const int error = errno;
            return unusable(QStringLiteral("the lock file %1 cannot be used: %2")
                                .arg(QFile::decodeName(file), whatIsAt(file, error)));
        }
        struct stat locked;
        if (fstat(descriptor, &locked) != 0 || !S_ISREG(locked.st_mode)) {
            close(descriptor);
            return unusable(QStringLiteral("the lock file %1 cannot be used: %2")
                                .arg(QFile::decodeName(file), whatIsAt(file, EINVAL)));
        }
        // The kernel drops the lock of a process that dies, however it dies; its file is
        // then taken over as it is.
        if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            close(descriptor);
            if (error == EWOULDBLOCK)
                return takenByOther();
            return unusable(QStringLiteral("the lock file %1 cannot be locked: %2")
                                .arg(QFile::decodeName(file), QString::fromLocal8Bit(std::strerror(error))));
        }
        struct stat named;
        if (stat(file.constData(), &named) == 0 && locked.st_dev == named.st_dev
            && locked.st_ino == named.st_ino) {
            m_descriptor = descriptor;
            m_lockedPath = executablePath;
            m_file = file;
            return held();
        }
        close(descriptor);
    }
    return unusable(QStringLiteral("the lock file %1 was replaced at every attempt to lock it")
                        .arg(QFile::decodeName(file)));
}

void FolderLock::release()
{
    if (m_descriptor < 0)
        return;
    // Removed while still locked, so that no stale file stays behind (see acquire for
    // the instance that opened it meanwhile).
    unlink(m_file.constData());
    close(m_descriptor);
    m_descriptor = -1;
    m_lockedPath.clear();
    m_file.clear();
}

// ---- Both ------------------------------------------------------------------------------

InstanceVerdict judgeInstanceLocks(const LockAttempt &display, const LockAttempt &folder)
{
    InstanceVerdict verdict;
    if (display.outcome == LockOutcome::TakenByOther || folder.outcome == LockOutcome::TakenByOther) {
        verdict.otherInstance = true;
        return verdict;
    }
    const bool displayHeld = display.outcome == LockOutcome::Held;
    const bool folderHeld = folder.outcome == LockOutcome::Held;
    if (!displayHeld && !folderHeld) {
        verdict.warnings << display.problem << folder.problem
                         << QStringLiteral("nothing keeps a second Inkveil from starting");
    } else if (!displayHeld) {
        verdict.warnings << display.problem + QStringLiteral(
                                "; only the lock file keeps a second Inkveil of this program "
                                "from starting");
    } else if (!folderHeld) {
        verdict.warnings << folder.problem + QStringLiteral(
                                "; a second Inkveil on this display is still refused, but not "
                                "one that shares this program folder from another display");
    }
    return verdict;
}

bool takeInstanceLocks(const QString &executablePath, FolderLock &folderLock, bool displayHeld,
                       const std::function<LockAttempt()> &takeDisplay,
                       const std::function<void()> &releaseDisplay)
{
    QString path = QFileInfo(executablePath).canonicalFilePath();
    if (path.isEmpty())
        path = QFileInfo(executablePath).absoluteFilePath();
    if (displayHeld)
        return !folderLock.isHeld() || folderLock.lockedPath() == path;
    const LockAttempt display = takeDisplay();
    // The folder's lock is not touched when the display already has its Inkveil.
    const LockAttempt folder = display.outcome == LockOutcome::TakenByOther
                                   ? LockAttempt{}
                                   : folderLock.acquire(path, FolderLock::lockFolder());
    const InstanceVerdict verdict = judgeInstanceLocks(display, folder);
    for (const QString &warning : verdict.warnings)
        std::fprintf(stderr, "inkveil: %s\n", qPrintable(warning));
    if (verdict.otherInstance) {
        releaseDisplay();
        folderLock.release();
    }
    return !verdict.otherInstance;
}

}  // namespace platform::x11
