// How an update hands over to the new program: the old one waits until the new
// one reports that its main window is up, and otherwise puts itself back.
#pragma once

#include <QString>

struct TStartedProgram;

// Names, in the new program's environment, the channel it reports through.
inline constexpr const char* kReportVariable = "QUARNEL_UPDATE_REPORT";

// Held by whoever changes the program files in the install folder: an update
// from before its download until the new program has reported, and the
// clearing of leftovers. A second workplace finds it taken and leaves them.
class TInstallLock {
public:
    TInstallLock() = default;
    ~TInstallLock();
    TInstallLock(const TInstallLock&) = delete;
    TInstallLock& operator=(const TInstallLock&) = delete;
    // False when another holds it or the folder cannot be opened.
    bool TryLock(const QString& folder);

private:
    int fd_ = -1;
};

enum class THandover { Up, Ended, Silent };
// Waits, with the windows answering, until the started program reports its
// main window up, ends, sends nothing for silenceMs (it says every second that
// it is alive) or limitMs have gone by since it last waited for the user to
// answer a question. One that did not come up is stopped.
THandover AwaitHandover(TStartedProgram& program, int silenceMs, int limitMs);

// In every start: takes the report channel an update passed (if any) and keeps
// saying that this program is alive, and whether a question waits for the
// user; once the main window has been painted, reports it up and removes the
// previous program, unless another workplace's update holds the install
// folder. Call once the application object exists.
void AnnounceStartUp();
