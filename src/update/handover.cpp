/*
 * Carries out both sides of handing over to a newly installed program, over a channel of one-byte
 * reports. The old program calls AwaitHandover, which reads the reports while the windows keep
 * answering, and stops a program that does not come up. The new program calls AnnounceStartUp,
 * which takes the channel from the environment and reports alive or asking every second. After the
 * first paint of the main window it reports up, closes the channel and deletes the previous
 * program. TInstallLock is an exclusive flock on the install folder, held by whoever changes the
 * files in it.
 */
#include "update/handover.h"

#include "app/mainform.h"
#include "platform/application.h"
#include "platform/shell.h"
#include "platform/sysutils.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr char kAlive = '.';
// Alive and waiting for the user: a question at start-up may take any time.
constexpr char kAsking = '?';
constexpr char kUp = 'U';
constexpr int kAliveEveryMs = 1000;

int reportFd = -1;
QTimer* aliveTimer = nullptr;

// MSG_DONTWAIT drops a report when the buffer is full (EAGAIN); any other error closes the
// channel, and later reports do nothing.
void Report(char what)
{
    // No signal when the old program has gone already.
    if (reportFd >= 0 && ::send(reportFd, &what, 1, MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN) {
        ::close(reportFd);
        reportFd = -1;
    }
}

// Retries every 100 ms while the lock is taken: a triesLeft of 100 gives about ten seconds before
// it gives up.
void RemoveOldProgramWhenFree(int triesLeft)
{
    const QString old = InstallPath(QStringLiteral("Orlendixold"));
    if (!FileExists(old))
        return;
    // The update that started this program holds the folder until it has read
    // the report; another workplace's update may hold it for longer.
    TInstallLock lock;
    if (lock.TryLock(Application->InstallDir()))
        DeleteFile(old);
    else if (triesLeft > 0)
        QTimer::singleShot(100, qApp, [triesLeft] { RemoveOldProgramWhenFree(triesLeft - 1); });
}

class MainWindowWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && Main && watched == Main && Main->isVisible()) {
            qApp->removeEventFilter(this);
            deleteLater();
            // Once this first paint is through.
            QTimer::singleShot(0, qApp, [] {
                delete aliveTimer;
                aliveTimer = nullptr;
                Report(kUp);
                if (reportFd >= 0)
                    ::close(reportFd);
                reportFd = -1;
                RemoveOldProgramWhenFree(100);
            });
        }
        return false;
    }
};
}  // namespace

TInstallLock::~TInstallLock()
{
    if (fd_ >= 0)
        ::close(fd_);  // releases the lock
}

// Calling it again while the lock is held returns true. LOCK_NB makes it fail at once, not wait,
// when another process holds the lock.
bool TInstallLock::TryLock(const QString& folder)
{
    if (fd_ >= 0)
        return true;
    fd_ = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0)
        return false;
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    return true;
}

THandover AwaitHandover(TStartedProgram& program, int silenceMs, int limitMs)
{
    const pid_t pid = pid_t(program.pid);
    bool reaped = false;
    THandover result = THandover::Silent;
    QElapsedTimer quiet;
    quiet.start();
    QElapsedTimer all;
    all.start();
    for (;;) {
        pollfd pending{program.reportFd, POLLIN, 0};
        ::poll(&pending, 1, 20);
        bool up = false;
        bool closed = false;
        char block[64];
        // Reads until no data is left: a count of 0 (end of file) or any error other than EAGAIN
        // means the channel is closed.
        for (;;) {
            const ssize_t n = ::read(program.reportFd, block, sizeof block);
            if (n > 0) {
                quiet.restart();
                up = up || std::memchr(block, kUp, size_t(n));
                if (std::memchr(block, kAsking, size_t(n)))
                    all.restart();  // the user's time to answer is not the program's
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            closed = n == 0 || errno != EAGAIN;
            break;
        }
        if (up) {
            result = THandover::Up;
            break;
        }
        // Up is checked before exit, so a program that reported up and then ended still counts as
        // up.
        if (::waitpid(pid, nullptr, WNOHANG) == pid) {
            reaped = true;
            result = THandover::Ended;
            break;
        }
        if (closed) {
            result = THandover::Ended;
            break;
        }
        // The new program reports every 1000 ms, so a silenceMs well above that means it has hung.
        if (quiet.elapsed() >= silenceMs || all.elapsed() >= limitMs)
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ::close(program.reportFd);
    program.reportFd = -1;
    // Any program that did not come up and was not yet reaped is killed and then waited for, so no
    // zombie is left.
    if (result != THandover::Up && !reaped) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    return result;
}

void AnnounceStartUp()
{
    const QByteArray channel = qgetenv(kReportVariable);
    // Not for the programs this one starts.
    qunsetenv(kReportVariable);
    bool ok = false;
    const int fd = channel.toInt(&ok);
    // fd > 2 excludes the standard streams; FD_CLOEXEC keeps the programs this one starts from
    // inheriting the channel.
    if (ok && fd > 2 && ::fcntl(fd, F_SETFD, FD_CLOEXEC) == 0) {
        reportFd = fd;
        aliveTimer = new QTimer(qApp);
        QObject::connect(aliveTimer, &QTimer::timeout,
                         [] { Report(QApplication::activeModalWidget() ? kAsking : kAlive); });
        aliveTimer->start(kAliveEveryMs);
        Report(kAlive);
    }
    // Installed even without a channel, so the previous program is still removed after an update
    // that did not report.
    qApp->installEventFilter(new MainWindowWatch(qApp));
}
