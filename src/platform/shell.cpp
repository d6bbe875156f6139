#include "platform/shell.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QUrl>

#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <unistd.h>

extern char** environ;

namespace {
std::function<void(const QString&, const QString&)>& Recorder()
{
    static std::function<void(const QString&, const QString&)> recorder;
    return recorder;
}
}  // namespace

void SetShellRecorderForTests(std::function<void(const QString& verb, const QString& path)> recorder)
{
    Recorder() = std::move(recorder);
}

void ShellOpen(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return;
    if (Recorder()) {
        Recorder()(QStringLiteral("open"), path);
        return;
    }
    // The result is of no interest: with no handler for the type nothing happens.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool StartProgram(const QString& exe)
{
    const QFileInfo info(exe);
    if (!info.isFile())
        return false;
    if (Recorder()) {
        Recorder()(QStringLiteral("start"), exe);
        return true;
    }
    // No working directory of its own: it inherits ours, where the defaults files are.
    return QProcess::startDetached(info.absoluteFilePath(), {});
}

bool StartReportingProgram(const QString& exe, const char* variable, TStartedProgram& started)
{
    const QFileInfo info(exe);
    if (!info.isFile())
        return false;
    if (Recorder()) {
        Recorder()(QStringLiteral("start"), exe);
        started = TStartedProgram{0, -1};
        return true;
    }
    int fds[2];
    // A socket, not a pipe: the program's report to an ended caller is no signal.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return false;
    // Only the one end goes over to the program.
    ::fcntl(fds[1], F_SETFD, 0);
    const std::string assignment = std::string(variable) + '=';
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, assignment.c_str(), assignment.size()) != 0)
            env.emplace_back(*e);
    env.push_back(assignment + std::to_string(fds[1]));
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    QByteArray path = QFile::encodeName(info.absoluteFilePath());
    char* argv[] = {path.data(), nullptr};
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // It outlives this program, and a signal to this one's group is not for it.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    pid_t pid = -1;
    const int failed = ::posix_spawn(&pid, path.constData(), nullptr, &attr, argv, envp.data());
    posix_spawnattr_destroy(&attr);
    ::close(fds[1]);
    if (failed) {
        ::close(fds[0]);
        return false;
    }
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    started = TStartedProgram{long(pid), fds[0]};
    return true;
}

void ClipboardSetText(const QString& text)
{
    if (QClipboard* c = QGuiApplication::clipboard())
        c->setText(text);
}

QString ClipboardText()
{
    if (QClipboard* c = QGuiApplication::clipboard())
        return c->text();
    return {};
}
