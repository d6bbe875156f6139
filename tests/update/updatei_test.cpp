/*
 * Drives the updater window through the main window's update check, against a local test server
 * and a temporary install folder holding a small script as the running program. Each test makes
 * the server serve, withhold or mangle the version file and the new program. It then checks
 * Status, RemoteVersion, the message boxes, the files left in the folder, which programs the shell
 * was asked to start and how often the main window was closed. Time limits are static members that
 * tests lower, and TearDown restores them. The handover tests start new programs for real and read
 * what they report through the report variable.
 */
#include "update/updatei.h"

#include "app/mainform.h"
#include "app/splash.h"
#include "data/datamodule.h"
#include "data/tables.h"
#include "platform/application.h"
#include "platform/http.h"
#include "platform/shell.h"
#include "platform/sysutils.h"
#include "support/test_env.h"
#include "update/handover.h"
#include "update/update_server.h"

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

// The button pictures live in the program's resources.
static void LoadProgramResources() { Q_INIT_RESOURCE(app); }

namespace {
// Server paths of the version file and the new program; these two are the only requests the tests
// expect.
const std::string kVersionPath = "/VORNASOFT3/Orlendix.txt";
const std::string kProgramPath = "/VORNASOFT3/Orlendix";
const QString kNoConnection = QStringLiteral("Няма връзка със сървъра!");
const QString kUpToDate = QStringLiteral("Вашата версия на програмата е актуална!");
const QString kCannotUpdate = QStringLiteral("Обновяването на програмата не може да бъде извършено!");
// The general failure text followed by a second line. This one tells the user the server did not
// send the new version in time and the old one keeps running.
const QString kTooSlow = kCannotUpdate + QStringLiteral(
    "\nСървърът за обновяване не изпрати новата версия навреме. Програмата продължава с досегашната си версия; "
    "опитайте отново по-късно с бутона „Обновяване“.");
// Failure text for a downloaded version that failed its start check or its handover.
const QString kNotRunnable = kCannotUpdate + QStringLiteral(
    "\nИзтеглената нова версия не се стартира правилно и не беше инсталирана. Програмата продължава с досегашната "
    "си версия; опитайте отново по-късно с бутона „Обновяване“.");
// Failure text for a download that ended before the announced length arrived.
const QString kIncomplete = kCannotUpdate + QStringLiteral(
    "\nВръзката със сървъра прекъсна и новата версия не беше изтеглена докрай. Програмата продължава с досегашната "
    "си версия; опитайте отново по-късно с бутона „Обновяване“.");
// The running program's bytes. After a failed install they must still be in place, and after a
// good one they must be in the old copy.
const QByteArray kOldProgram = "#!/bin/sh\n# the version that runs now\n";

// Reads the program built by the project. The result is empty when it has not been built, which
// the size guards in the tests catch.
QByteArray BuiltProgram()
{
    QFile f(QStringLiteral(QUARNEL_BUILD_DIR "/Orlendix"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A program that answers its check as version 3.6.8.11 and then runs no
// further; more than a few 1024-byte blocks in all, zero bytes included.
std::string NewProgram(size_t n = 5000)
{
    // The script stops before the filler bytes, so the filler is never run. The loop only pads it
    // to n bytes.
    std::string s = "#!/bin/sh\nif [ \"$1\" = --version ]; then echo 3.6.8.11; fi\nexit 0\n";
    for (size_t i = s.size(); i < n; ++i)
        s += char((i * 13) % 251);
    return s;
}

// A missing file reads as a marker text, so it never equals any expected content, not even empty
// content.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Builds a whole chunked reply: one chunk with its size in hex, then the closing zero-size chunk.
// For "36811" the size line is "5".
std::string Chunked(const std::string& body)
{
    char size[16];
    std::snprintf(size, sizeof size, "%zx", body.size());
    return UpdateServer::Head(200, "Transfer-Encoding: chunked\r\n") + size + "\r\n" + body + "\r\n0\r\n\r\n";
}

class UpdateTest : public ::testing::Test {
protected:
    // The executable name points into the temporary folder, so every install, rename and leftover
    // lands there. The splash and main windows must exist before TUpdateI, since the check shows
    // progress on one and closes the other.
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        LoadProgramResources();
        ResetTestDialogs();
        Application->SetExeName(Path("Orlendix"));
        WriteFile(Path("Orlendix"), kOldProgram);
        SplashForm = new TSplashForm(nullptr);
        Main = new TMain(nullptr);
        // Closing the real main window would end the test binary's application.
        Main->OnClose = [this](TObject*, TCloseAction&) { ++mainCloses; };
        UpdateI = new TUpdateI(nullptr);
        UpdateI->SetServer(server.Address());
        // Starts are recorded as "verb path" instead of launched. Tests that clear the recorder
        // get real starts.
        SetShellRecorderForTests([this](const QString& verb, const QString& path) { started << verb + ' ' + path; });
    }

    // Undoes SetUp and every static limit a test may have lowered, so one test's time limits never
    // reach the next.
    void TearDown() override
    {
        SetShellRecorderForTests(nullptr);
        THttpRequest::ResetTimeouts();
        TUpdateI::StartUpInstallLimitMs = installLimit_;
        TUpdateI::StartUpInstallStallMs = installStall_;
        TUpdateI::HandoverSilenceMs = handoverSilence_;
        TUpdateI::HandoverLimitMs = handoverLimit_;
        delete UpdateI;
        UpdateI = nullptr;
        delete Main;
        Main = nullptr;
        delete SplashForm;
        SplashForm = nullptr;
        Application->SetExeName(QString());
    }

    QString Path(const QString& name) const { return folder_.path() + QLatin1Char('/') + name; }

    // Hidden entries are included so a leftover check folder, whose name starts with a dot, shows
    // up. Sorting by name keeps the list comparisons stable.
    QStringList Files() const
    {
        return QDir(folder_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Back to an install folder holding only the running program.
    void Reset()
    {
        for (const QString& name : Files()) {
            QFileInfo info(Path(name));
            if (info.isDir())
                QDir(info.filePath()).removeRecursively();
            else
                QFile::remove(info.filePath());
        }
        WriteFile(Path("Orlendix"), kOldProgram);
        ResetTestDialogs();
        started.clear();
        mainCloses = 0;
        server.ClearRequests();
        // Status −1 is the state the updater starts in, before any check has an answer.
        UpdateI->Status = -1;
    }

    QStringList BoxTexts() const
    {
        QStringList texts;
        for (const RecordedBox& b : TestDialogs().boxes)
            texts << b.text;
        return texts;
    }

    // The box must be the only one, owned by the given window, with the program's caption, the
    // given icon and just an OK button.
    void ExpectOneBox(const QString& text, QWidget* owner, TMsgIcon icon) const
    {
        ASSERT_EQ(BoxTexts(), QStringList{text});
        const RecordedBox& b = TestDialogs().boxes[0];
        EXPECT_EQ(b.owner, owner);
        EXPECT_EQ(b.caption, QStringLiteral("Quarnel"));
        EXPECT_EQ(b.icon, icon);
        EXPECT_EQ(b.buttons, TMsgButtons::Ok);
    }

    // A failed install: reported (no text: stopped by the user, not reported),
    // nothing started, nothing on disk changed.
    void ExpectFailedInstall(const QStringList& filesBefore = {QStringLiteral("Orlendix")},
                             const QString& text = kCannotUpdate) const
    {
        // An empty text means the user stopped the install, and then no box may appear at all.
        if (text.isEmpty())
            EXPECT_TRUE(TestDialogs().boxes.empty()) << BoxTexts().join(QLatin1Char('|')).toStdString();
        else
            ExpectOneBox(text, UpdateI, TMsgIcon::Error);
        // The folder listing must match what was there before, so no download, check folder or old
        // copy was added or removed.
        EXPECT_EQ(Files(), filesBefore);
        EXPECT_EQ(ReadAll(Path("Orlendix")), kOldProgram);
        EXPECT_TRUE(started.isEmpty()) << started.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(mainCloses, 0);
    }

    UpdateServer server;
    QTemporaryDir folder_;
    QStringList started;
    int mainCloses = 0;
    // These copies are taken when the fixture is built, before a test body can lower the limits,
    // and TearDown writes them back.
    const int installLimit_ = TUpdateI::StartUpInstallLimitMs;
    const int installStall_ = TUpdateI::StartUpInstallStallMs;
    const int handoverSilence_ = TUpdateI::HandoverSilenceMs;
    const int handoverLimit_ = TUpdateI::HandoverLimitMs;
};

// The program's 5000 bytes announced, then one byte every 20 ms for up to 20 s.
void Trickle(int fd, const std::atomic<bool>& stop)
{
    UpdateServer::Send(fd, UpdateServer::Head(200, "Content-Length: 5000\r\n"));
    const std::string program = NewProgram();
    // Stops once 1000 bytes have gone, when the server asks it to stop, or when a send fails. At
    // most 1000 × 20 ms = 20 s, and never silent for more than 20 ms at a time.
    for (size_t i = 0; i < 1000 && !stop && UpdateServer::Send(fd, program.substr(i, 1)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// Before any check there is no answer: Status −1 and an empty remote version. The hidden address
// field already holds the program's download address.
TEST_F(UpdateTest, TheUpdaterWindowHoldsNoAnswerUntilItAsks)
{
    EXPECT_EQ(UpdateI->Caption(), QStringLiteral("Обновяване на програмата"));
    EXPECT_EQ(UpdateI->Status, -1);
    EXPECT_EQ(UpdateI->RemoteVersion, QString());
    EXPECT_FALSE(UpdateI->Edit1->Visible());
    EXPECT_EQ(UpdateI->Edit1->Text(), server.Address() + QStringLiteral("/VORNASOFT3/Orlendix"));
    EXPECT_EQ(UpdateI->SpeedButton1->Caption(), QStringLiteral("Инсталирай"));
    EXPECT_EQ(UpdateI->SpeedButton2->Caption(), QStringLiteral("Изход"));

    // A trailing slash on the address does not double the one of the path.
    UpdateI->SetServer(QStringLiteral("https://updates.example/"));
    // Two slashes would otherwise meet between the address and the path.
    EXPECT_EQ(UpdateI->Edit1->Text(), QStringLiteral("https://updates.example/VORNASOFT3/Orlendix"));

    UpdateI->Show();
    // The exit button only hides the window.
    UpdateI->SpeedButton2->Click();
    EXPECT_FALSE(UpdateI->isVisible());
}

// Checks where the default update server address comes from.
TEST_F(UpdateTest, TheServerAddressComesFromTheEnvironmentBeforeTheBuildSetting)
{
    const QByteArray saved = qgetenv("QUARNEL_UPDATE_SERVER");
    qunsetenv("QUARNEL_UPDATE_SERVER");
    EXPECT_EQ(DefaultUpdateServer(), QStringLiteral(QUARNEL_UPDATE_SERVER));
    qputenv("QUARNEL_UPDATE_SERVER", "");
    // An empty variable counts as unset, and the build-time address is used.
    EXPECT_EQ(DefaultUpdateServer(), QStringLiteral(QUARNEL_UPDATE_SERVER));
    qputenv("QUARNEL_UPDATE_SERVER", "http://127.0.0.1:1234");
    EXPECT_EQ(DefaultUpdateServer(), QStringLiteral("http://127.0.0.1:1234"));
    // A window created while the variable is set builds its download address from it.
    TUpdateI fresh;
    EXPECT_EQ(fresh.Edit1->Text(), QStringLiteral("http://127.0.0.1:1234/VORNASOFT3/Orlendix"));
    // The variable is put back as it was, so later tests see the same environment.
    if (saved.isNull())
        qunsetenv("QUARNEL_UPDATE_SERVER");
    else
        qputenv("QUARNEL_UPDATE_SERVER", saved);
}

TEST_F(UpdateTest, VersionsArePackedFromTheCaptionAndReadFromPlainDigits)
{
    EXPECT_EQ(PackedVersion(Main->Caption()), 36810);
    EXPECT_EQ(PackedVersion(QStringLiteral("Quarnel version 4.0.1.07")), 40107);

    // A remote version is plain ASCII digits inside surrounding white space, at most nine of them
    // with leading zeros counted. "000036811" passes while "0000036811" and "1234567890" fail. A
    // sign, a dot or other digits make it no version.
    EXPECT_EQ(ParseRemoteVersion(QStringLiteral("36811")), 36811);
    EXPECT_EQ(ParseRemoteVersion(QStringLiteral(" \t36811\r\n\r\n")), 36811);
    EXPECT_EQ(ParseRemoteVersion(QStringLiteral("999999999")), 999999999);
    EXPECT_EQ(ParseRemoteVersion(QStringLiteral("000036811")), 36811);
    for (const char* bad : {"", " \r\n", "1234567890", "0000036811", "36811 abc", "368 11", "+36811", "-1",
                            "3.6.8.11", "٣٦٨١١"})
        EXPECT_EQ(ParseRemoteVersion(QString::fromUtf8(bad)), std::nullopt) << bad;

    // What "Orlendix --version" prints is the caption's version, and the build's.
    QFile cache(QStringLiteral(QUARNEL_BUILD_DIR "/CMakeCache.txt"));
    ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
    // The leading line break keeps the key from matching inside a longer key name.
    const QByteArray key = "\nCMAKE_PROJECT_VERSION:STATIC=";
    const QByteArray text = cache.readAll();
    const qsizetype at = text.indexOf(key) + key.size();
    EXPECT_EQ(ProgramVersion(), QString::fromLatin1(text.mid(at, text.indexOf('\n', at) - at)));
    EXPECT_TRUE(Main->Caption().endsWith(QLatin1Char(' ') + ProgramVersion())) << Main->Caption().toStdString();
    // The --version answer must be one dotted version and one line break, CR LF allowed. Its
    // packing must equal the caption's, so the new program's answer can be compared with the
    // version file.
    EXPECT_EQ(PackedVersionAnswer(ProgramVersion().toLatin1() + '\n'), 36810);
    EXPECT_EQ(PackedVersionAnswer("3.6.8.11\r\n"), 36811);
    for (const char* bad : {"", "\n", "36811\n", "3.6.8.11\n\n", "v3.6.8.11\n", "3.6.8.1\n", "3.6.8.11 x\n",
                            "Segmentation fault\n"})
        EXPECT_EQ(PackedVersionAnswer(bad), std::nullopt) << bad;
}

// Covers a whole successful update at start-up.
TEST_F(UpdateTest, ANewerVersionIsDownloadedSwappedInStartedAndTheMainWindowCloses)
{
    const std::string program = NewProgram();
    server.ServeFile(kVersionPath, "36811");
    server.ServeFile(kProgramPath, program);
    WriteFile(Path("Orlendixold"), "left by an update before");

    // false is the silent start-up check; true is the check asked for from the window, which may
    // show boxes.
    Main->CheckForUpdate(false);

    EXPECT_EQ(UpdateI->Status, 1);
    EXPECT_EQ(UpdateI->RemoteVersion, QStringLiteral("36811"));
    // Exactly the version file first, then the program, with no retries.
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{kVersionPath, kProgramPath}));
    EXPECT_TRUE(TestDialogs().boxes.empty()) << BoxTexts().join(QLatin1Char('|')).toStdString();
    // No temporary file stays behind.
    EXPECT_EQ(Files(), (QStringList{QStringLiteral("Orlendix"), QStringLiteral("Orlendixold")}));
    EXPECT_EQ(ReadAll(Path("Orlendix")), QByteArray::fromStdString(program));
    // The old copy left by an earlier update is replaced by the program that was running.
    EXPECT_EQ(ReadAll(Path("Orlendixold")), kOldProgram);
    EXPECT_TRUE(QFileInfo(Path("Orlendix")).isExecutable());
    EXPECT_EQ(started, QStringList{QStringLiteral("start ") + Path("Orlendix")});
    EXPECT_EQ(mainCloses, 1);

    EXPECT_TRUE(SplashForm->CGauge1->Visible());
    EXPECT_EQ(SplashForm->Label1->Caption(), QStringLiteral("Обновяване..."));
    // The gauge's maximum and final position are both the program's 5000 bytes.
    EXPECT_EQ(SplashForm->CGauge1->MaxValue(), int(program.size()));
    EXPECT_EQ(SplashForm->CGauge1->Progress(), int(program.size()));
}

TEST_F(UpdateTest, AVersionFileEndingInALineBreakOrAZeroByteInstallsToo)
{
    server.ServeFile(kProgramPath, NewProgram());
    // A zero byte ends the text of the block it stands in.
    for (const std::string& version : {std::string("36811\r\n"), std::string("36811\0", 6), std::string("36811\0zz", 8)}) {
        SCOPED_TRACE(version.size());
        Reset();
        server.ServeFile(kVersionPath, version);

        EXPECT_NO_THROW(Main->CheckForUpdate(true));

        EXPECT_EQ(UpdateI->Status, 1);
        EXPECT_TRUE(TestDialogs().boxes.empty());
        EXPECT_EQ(ReadAll(Path("Orlendix")), QByteArray::fromStdString(NewProgram()));
        EXPECT_EQ(ReadAll(Path("Orlendixold")), kOldProgram);
        EXPECT_EQ(started.size(), 1);
        EXPECT_EQ(mainCloses, 1);
    }
}

TEST_F(UpdateTest, AnEqualOrLowerVersionIsUpToDateAndNothingIsDownloaded)
{
    server.ServeFile(kProgramPath, NewProgram());
    // "00036810" packs to the running 36810 and "1" is lower, so none of these is newer.
    for (const char* version : {"36810", "36809", "00036810", "1"}) {
        SCOPED_TRACE(version);
        Reset();
        server.ServeFile(kVersionPath, version);

        Main->CheckForUpdate(true);
        EXPECT_EQ(UpdateI->Status, 0);
        // Only the check asked for from the window tells the user; its box is a warning owned by
        // the main window.
        ExpectOneBox(kUpToDate, Main, TMsgIcon::Warning);

        ResetTestDialogs();
        Main->CheckForUpdate(false);
        EXPECT_EQ(UpdateI->Status, 0);
        EXPECT_TRUE(TestDialogs().boxes.empty());

        // One version request per check and never the program itself.
        EXPECT_EQ(server.Requests(), (std::vector<std::string>{kVersionPath, kVersionPath}));
        EXPECT_EQ(Files(), QStringList{QStringLiteral("Orlendix")});
        EXPECT_TRUE(started.isEmpty());
        EXPECT_EQ(mainCloses, 0);
        EXPECT_FALSE(SplashForm->CGauge1->Visible());
    }

    // The installer itself refuses to run without a newer version found.
    UpdateI->SpeedButton1->Click();
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{kVersionPath, kVersionPath}));
    EXPECT_EQ(Files(), QStringList{QStringLiteral("Orlendix")});
}

// Checks replies that carry no version number: each one is no answer and raises no exception.
TEST_F(UpdateTest, RepliesThatAreNoVersionCountAsNoAnswerAndNeverRaise)
{
    server.ServeFile(kProgramPath, NewProgram());
    const std::string page = "<html><body>36811</body></html>";
    const char* cutShort = "shorter than its length";
    const std::vector<std::pair<const char*, std::string>> replies = {
        {"404 page", UpdateServer::Head(404, "Content-Length: " + std::to_string(page.size()) + "\r\n") + page},
        {"404 with digits", UpdateServer::Head(404, "Content-Length: 5\r\n") + "36811"},
        {"500 with digits", UpdateServer::Head(500, "Content-Length: 5\r\n") + "36811"},
        {"redirect", UpdateServer::Head(302, "Location: /elsewhere\r\nContent-Length: 5\r\n") + "36811"},
        {"chunked", Chunked("36811")},
        {"no length, closed", UpdateServer::Head(200, "") + "36811"},
        {cutShort, UpdateServer::Head(200, "Content-Length: 10\r\n") + "36811"},
        {"words after the number", UpdateServer::Head(200, "Content-Length: 9\r\n") + "36811 abc"},
        {"empty", UpdateServer::Head(200, "Content-Length: 0\r\n")},
        {"ten digits", UpdateServer::Head(200, "Content-Length: 10\r\n") + "9999999999"},
        {"zero byte first", UpdateServer::Head(200, "Content-Length: 6\r\n") + std::string("\x00" "36811", 6)},
        {"long page", UpdateServer::Head(200, "Content-Length: 5000\r\n") + std::string(5000, '9')},
    };
    for (const auto& [name, reply] : replies) {
        SCOPED_TRACE(name);
        Reset();
        server.ServeRaw(kVersionPath, reply);

        EXPECT_NO_THROW(Main->CheckForUpdate(true));
        // Status stays −1 and RemoteVersion falls back to the running program's packed number,
        // whatever digits the reply held.
        EXPECT_EQ(UpdateI->Status, -1);
        EXPECT_EQ(UpdateI->RemoteVersion, QStringLiteral("36810"));  // the local number
        // The server did answer: the box says what came instead of a version.
        ASSERT_EQ(BoxTexts().size(), 1);
        // A body shorter than its announced length is reported as a broken connection. Every other
        // reply here is reported as carrying no version number.
        EXPECT_TRUE(BoxTexts()[0].startsWith(name == cutShort ? QStringLiteral("Връзката със сървъра прекъсна")
                                                              : QStringLiteral("Сървърът не върна номер на версия")))
            << BoxTexts()[0].toStdString();

        ResetTestDialogs();
        EXPECT_NO_THROW(Main->CheckForUpdate(false));
        EXPECT_EQ(UpdateI->Status, -1);
        EXPECT_TRUE(TestDialogs().boxes.empty());

        EXPECT_EQ(server.Requests(), (std::vector<std::string>{kVersionPath, kVersionPath}));
        EXPECT_EQ(Files(), QStringList{QStringLiteral("Orlendix")});
        EXPECT_EQ(mainCloses, 0);
    }
}

// Checks a server that cannot be reached and one that never answers.
TEST_F(UpdateTest, AnUnreachableOrSilentServerIsNoAnswerAndSilentAtStartUp)
{
    UpdateI->SetServer(ClosedLocalAddress());
    Main->CheckForUpdate(true);
    EXPECT_EQ(UpdateI->Status, -1);
    ExpectOneBox(kNoConnection, Main, TMsgIcon::Warning);

    ResetTestDialogs();
    Main->CheckForUpdate(false);
    EXPECT_EQ(UpdateI->Status, -1);
    EXPECT_TRUE(TestDialogs().boxes.empty());

    // A server that accepts and then says nothing is given up on, not waited for.
    THttpRequest::SetTimeoutsForTests(300, 300);
    UpdateI->SetServer(server.Address());
    server.Serve(kVersionPath, [](int fd, const std::atomic<bool>& stop) { UpdateServer::Stall(fd, stop); });
    QElapsedTimer clock;
    clock.start();
    Main->CheckForUpdate(false);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(UpdateI->Status, -1);
    EXPECT_TRUE(TestDialogs().boxes.empty());
    EXPECT_EQ(Files(), QStringList{QStringLiteral("Orlendix")});
}

// Checks that the silent check's own limit ends it while the server keeps sending.
TEST_F(UpdateTest, TheSilentCheckGivesUpWithinItsOwnLimitWhileTheServerKeepsTrickling)
{
    // Headers one byte at a time, never finished: no stall time-out ever fires.
    server.Serve(kVersionPath, [](int fd, const std::atomic<bool>& stop) {
        const std::string head = "HTTP/1.1 200 OK\r\nX-Slow: ";
        UpdateServer::Send(fd, head);
        // A byte every 50 ms keeps the 1000 ms stall time-out from firing. Only SilentCheckLimitMs
        // of 400 ms can end the check well inside 2500 ms.
        for (int i = 0; i < 400 && !stop; ++i) {
            UpdateServer::Send(fd, "a");
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    THttpRequest::SetTimeoutsForTests(1000, 1000);
    const int savedLimit = TUpdateI::SilentCheckLimitMs;
    TUpdateI::SilentCheckLimitMs = 400;
    QElapsedTimer clock;
    clock.start();
    Main->CheckForUpdate(false);
    const qint64 took = clock.elapsed();
    // Restored here because TearDown does not save this limit.
    TUpdateI::SilentCheckLimitMs = savedLimit;
    EXPECT_LT(took, 2500);
    EXPECT_EQ(UpdateI->Status, -1);
    EXPECT_TRUE(TestDialogs().boxes.empty());
}

// Checks that every kind of broken program download keeps the old program and is reported.
TEST_F(UpdateTest, AnIncompleteDownloadKeepsTheOldProgramAndIsReported)
{
    THttpRequest::SetTimeoutsForTests(300, 300);
    const std::string program = NewProgram();
    const std::vector<std::pair<const char*, UpdateServer::Reply>> replies = {
        {"shorter than its length",
         [&](int fd, const std::atomic<bool>&) {
             UpdateServer::Send(fd, UpdateServer::Head(200, "Content-Length: 5000\r\n") + program.substr(0, 3000));
         }},
        {"stalls half way",
         [&](int fd, const std::atomic<bool>& stop) {
             UpdateServer::Send(fd, UpdateServer::Head(200, "Content-Length: 5000\r\n") + program.substr(0, 2500));
             UpdateServer::Stall(fd, stop);
         }},
        {"missing",
         [&](int fd, const std::atomic<bool>&) {
             UpdateServer::Send(fd, UpdateServer::Head(404, "Content-Length: 9\r\n") + "not found");
         }},
        {"chunked", [&](int fd, const std::atomic<bool>&) { UpdateServer::Send(fd, Chunked(program)); }},
        {"no length, closed",
         [&](int fd, const std::atomic<bool>&) { UpdateServer::Send(fd, UpdateServer::Head(200, "") + program); }},
        {"empty",
         [&](int fd, const std::atomic<bool>&) { UpdateServer::Send(fd, UpdateServer::Head(200, "Content-Length: 0\r\n")); }},
    };
    for (const auto& [name, reply] : replies) {
        SCOPED_TRACE(name);
        Reset();
        WriteFile(Path("Orlendixold"), "left by an update before");
        server.ServeFile(kVersionPath, "36811");
        server.Serve(kProgramPath, reply);

        Main->CheckForUpdate(false);  // reported even at start-up

        // Status 1 means a newer version was found even though installing it failed.
        EXPECT_EQ(UpdateI->Status, 1);
        const std::string n = name;
        ExpectFailedInstall({QStringLiteral("Orlendix"), QStringLiteral("Orlendixold")},
                            n == "stalls half way" ? kTooSlow : n == "shorter than its length" ? kIncomplete : kCannotUpdate);
        // A failed install must not even touch the old copy left by an earlier update.
        EXPECT_EQ(ReadAll(Path("Orlendixold")), "left by an update before");
    }
}

// Checks the start-up install's two limits: one for the whole download and one for silence.
TEST_F(UpdateTest, TheStartUpInstallGivesUpOnASlowServerAndTheOldProgramStays)
{
    server.ServeFile(kVersionPath, "36811");
    // Never silent for long, so only the limit on the whole download ends it.
    TUpdateI::StartUpInstallLimitMs = 700;
    server.Serve(kProgramPath, Trickle);
    QElapsedTimer clock;
    clock.start();
    Main->CheckForUpdate(false);
    EXPECT_LT(clock.elapsed(), 3000);
    ExpectFailedInstall({QStringLiteral("Orlendix")}, kTooSlow);

    // Headers, a first block, then silence: the stall time ends it sooner.
    Reset();
    // The whole-download limit is raised out of the way, so the 300 ms stall limit is what ends
    // this download.
    TUpdateI::StartUpInstallLimitMs = 60000;
    TUpdateI::StartUpInstallStallMs = 300;
    server.Serve(kProgramPath, [](int fd, const std::atomic<bool>& stop) {
        UpdateServer::Send(fd, UpdateServer::Head(200, "Content-Length: 5000\r\n") + NewProgram().substr(0, 1500));
        UpdateServer::Stall(fd, stop);
    });
    clock.restart();
    Main->CheckForUpdate(false);
    EXPECT_LT(clock.elapsed(), 3000);
    ExpectFailedInstall({QStringLiteral("Orlendix")}, kTooSlow);

    // Asked for from the main window, a slow download that keeps moving is let finish.
    Reset();
    // Five blocks 150 ms apart take about 750 ms, over the 300 ms whole limit. Each gap is under
    // the 300 ms stall limit, and the check asked for from the window finishes, so the whole limit
    // does not apply to it.
    TUpdateI::StartUpInstallLimitMs = 300;
    TUpdateI::StartUpInstallStallMs = 300;
    server.Serve(kProgramPath, [](int fd, const std::atomic<bool>&) {
        const std::string program = NewProgram();
        UpdateServer::Send(fd, UpdateServer::Head(200, "Content-Length: 5000\r\n"));
        for (size_t at = 0; at < program.size(); at += 1000) {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            UpdateServer::Send(fd, program.substr(at, 1000));
        }
    });
    Main->CheckForUpdate(true);
    EXPECT_TRUE(TestDialogs().boxes.empty()) << BoxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ReadAll(Path("Orlendix")), QByteArray::fromStdString(NewProgram()));
    EXPECT_EQ(mainCloses, 1);
}

// Checks that a swap that fails half way puts the old program back.
TEST_F(UpdateTest, AFailedSwapPutsTheOldProgramBack)
{
    server.ServeFile(kVersionPath, "36811");
    server.ServeFile(kProgramPath, NewProgram());

    // The downloaded file cannot take the program's name.
    QStringList renames;
    // Every rename is logged, and any rename onto the program's name fails except the one moving
    // the old copy back.
    UpdateI->Rename = [&](const QString& from, const QString& to) {
        renames << QFileInfo(from).fileName() + QStringLiteral(">") + QFileInfo(to).fileName();
        if (to == Path("Orlendix") && from != Path("Orlendixold"))
            return false;
        return RenameFile(from, to);
    };
    Main->CheckForUpdate(false);
    ExpectFailedInstall();
    // The program is moved to the old copy, the download fails to take its name, and the old copy
    // is moved back.
    ASSERT_EQ(renames.size(), 3);
    EXPECT_EQ(renames[0], QStringLiteral("Orlendix>Orlendixold"));
    EXPECT_EQ(renames[2], QStringLiteral("Orlendixold>Orlendix"));

    // The running program cannot be moved aside: an "Orlendixold" that is a
    // folder with files in it is neither deleted nor replaced.
    Reset();
    UpdateI->Rename = &RenameFile;
    // A non-empty folder under the old copy's name cannot be replaced, so the running program
    // cannot be moved aside.
    ASSERT_TRUE(QDir(folder_.path()).mkpath(QStringLiteral("Orlendixold/keep")));
    Main->CheckForUpdate(false);
    ExpectFailedInstall({QStringLiteral("Orlendix"), QStringLiteral("Orlendixold")});
    EXPECT_TRUE(QFileInfo(Path("Orlendixold/keep")).isDir());
}

// Checks that a new program the system cannot start is taken back out.
TEST_F(UpdateTest, ANewProgramThatCannotStartIsTakenBackOut)
{
    // No recorder: the start is real, and a file of no executable format fails it.
    SetShellRecorderForTests(nullptr);
    server.ServeFile(kVersionPath, "36811");
    // Bytes of no executable format, so the real start fails and the swap is undone.
    server.ServeFile(kProgramPath, std::string("\x01\x02 not a program", 16));

    Main->CheckForUpdate(true);
    ExpectFailedInstall({QStringLiteral("Orlendix")}, kNotRunnable);
}

// Checks that a download failing its run check never replaces the program, and that the real build
// passes.
TEST_F(UpdateTest, ADownloadThatFailsItsCheckNeverReplacesTheProgramAndARealOneDoes)
{
    const QByteArray built = BuiltProgram();
    ASSERT_GT(built.size(), 65536) << "build the program first";
    server.ServeFile(kVersionPath, "36811");
    const int savedLimit = TUpdateI::ProgramCheckLimitMs;
    // Candidates that never end must be given up on within 700 ms, well inside the 3000 ms bound
    // of each case.
    TUpdateI::ProgramCheckLimitMs = 700;
    const std::vector<std::pair<const char*, std::string>> programs = {
        {"exits 1 at once", "#!/bin/sh\nexit 1\n"},
        {"the first 64 KB of the real program", built.left(65536).toStdString()},
        {"answers another version", "#!/bin/sh\necho 3.6.8.12\n"},
        {"answers nothing", "#!/bin/sh\nexit 0\n"},
        {"never ends", "#!/bin/sh\nexec sleep 30\n"},
        // Ignores the check and starts as the whole program would, beside itself.
        {"writes beside itself", "#!/bin/sh\nmkdir \"$(dirname \"$0\")/DB\"\nexec sleep 30\n"},
        {"answers, then crashes", "#!/bin/sh\necho 3.6.8.11\nkill -SEGV $$\n"},
    };
    for (const auto& [name, program] : programs) {
        SCOPED_TRACE(name);
        Reset();
        WriteFile(Path("Orlendixold"), "left by an update before");
        server.ServeFile(kProgramPath, program);
        QElapsedTimer clock;
        clock.start();

        Main->CheckForUpdate(false);

        EXPECT_LT(clock.elapsed(), 3000);
        EXPECT_EQ(UpdateI->Status, 1);
        ExpectFailedInstall({QStringLiteral("Orlendix"), QStringLiteral("Orlendixold")}, kNotRunnable);
        EXPECT_EQ(ReadAll(Path("Orlendixold")), "left by an update before");
    }
    // Restored here because TearDown does not save this limit.
    TUpdateI::ProgramCheckLimitMs = savedLimit;

    // The real program, one version above the one that runs, installs.
    Reset();
    // The caption now packs to 36809. The real build answers --version with the version that packs
    // to 36810, which matches the version file, so it installs.
    Main->SetCaption(QStringLiteral("Quarnel + Dovrenta 2012 - version 3.6.8.09"));
    server.ServeFile(kVersionPath, "36810");
    server.ServeFile(kProgramPath, built.toStdString());
    Main->CheckForUpdate(true);
    EXPECT_TRUE(TestDialogs().boxes.empty()) << BoxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(ReadAll(Path("Orlendix")) == built);
    EXPECT_EQ(ReadAll(Path("Orlendixold")), kOldProgram);
    EXPECT_EQ(started, QStringList{QStringLiteral("start ") + Path("Orlendix")});
    EXPECT_EQ(mainCloses, 1);
}

// Checks the handover: a new program that never reports up is rolled back, and one that does
// stays.
TEST_F(UpdateTest, ANewProgramThatDoesNotComeUpIsRolledBackAndOneThatReportsUpStays)
{
    SetShellRecorderForTests(nullptr);  // started for real, as the update starts it
    // A started program must report within 1500 ms each time and be up within 3000 ms in all.
    TUpdateI::HandoverSilenceMs = 1500;
    TUpdateI::HandoverLimitMs = 3000;
    server.ServeFile(kVersionPath, "36811");
    const std::string check = "#!/bin/bash\nif [ \"$1\" = --version ]; then echo 3.6.8.11; exit 0; fi\n";
    // Writes "." to the descriptor named by the report variable, an alive sign, every 0,4 s.
    const std::string alive = "printf . >&\"$QUARNEL_UPDATE_REPORT\"; sleep 0.4; ";
    const std::vector<std::pair<const char*, std::string>> programs = {
        {"ends at once", check + "exit 0\n"},
        // Says it is alive past the silence bound, then crashes.
        {"crashes a few seconds in", check + "for i in 1 2 3 4 5; do " + alive + "done; kill -SEGV $$\n"},
        {"hangs without a word", check + "exec sleep 30\n"},
        {"alive but never up", check + "while :; do " + alive + "done\n"},
    };
    for (const auto& [name, program] : programs) {
        for (bool interactive : {false, true}) {
            if (interactive && std::string(name) != "ends at once")
                continue;  // the button's update waits as the start-up's does
            SCOPED_TRACE(std::string(name) + (interactive ? ", from the button" : ", at start-up"));
            Reset();
            WriteFile(Path("Orlendixold"), "left by an update before");
            server.ServeFile(kProgramPath, program);
            QElapsedTimer clock;
            clock.start();
            Main->CheckForUpdate(interactive);
            EXPECT_LT(clock.elapsed(), 6000);
            if (std::string(name) != "ends at once") {
                // Only a program that ends at once may be judged sooner than the silence bound.
                EXPECT_GT(clock.elapsed(), 1500);  // it was waited for
            }
            ExpectFailedInstall({QStringLiteral("Orlendix")}, kNotRunnable);
        }
    }

    // Asks a question past the limit, then reports up while the old program is still there: it stays.
    Reset();
    // Nine "?" signs, questions to the user, last 3,6 s, past the 3000 ms limit. "U" is sent only
    // if the old copy is still there, so the test proves the rollback waited while a question was
    // open.
    const std::string good = check + "for i in 1 2 3 4 5 6 7 8 9; do printf '?' >&\"$QUARNEL_UPDATE_REPORT\"; sleep 0.4; done\n"
                                     "[ -f \"$(dirname \"$0\")/Orlendixold\" ] && printf U >&\"$QUARNEL_UPDATE_REPORT\"; sleep 1\n";
    server.ServeFile(kProgramPath, good);
    Main->CheckForUpdate(false);
    EXPECT_TRUE(TestDialogs().boxes.empty()) << BoxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ReadAll(Path("Orlendix")), QByteArray::fromStdString(good));
    // The updater leaves the old copy; the new program clears it once up, as the last test shows.
    EXPECT_EQ(ReadAll(Path("Orlendixold")), kOldProgram);  // for the new program to remove
    EXPECT_EQ(mainCloses, 1);
    // From the button, the close box of its window does not free the other windows meanwhile.
    Reset();
    bool shown = false;
    // At 2 s, during the handover, the progress window's close box is pressed. It must stay open,
    // and the update still ends in the main window closing once.
    QTimer::singleShot(2000, [&shown] { UpdateI->Progress->Close(), shown = UpdateI->Progress->isVisible(); });
    Main->CheckForUpdate(true);
    EXPECT_TRUE(shown && mainCloses == 1);

    // Another workplace is updating: silent at start-up, said from the button; nothing fetched.
    Reset();
    // A second lock on the same folder stands for another workplace updating it.
    TInstallLock other;
    ASSERT_TRUE(other.TryLock(folder_.path()));
    Main->CheckForUpdate(false);
    ExpectFailedInstall({QStringLiteral("Orlendix")}, QString());
    Main->CheckForUpdate(true);
    ASSERT_EQ(BoxTexts().size(), 1);
    EXPECT_TRUE(BoxTexts()[0].contains(QStringLiteral("друго работно място"))) << BoxTexts()[0].toStdString();
    // Both checks fetched the version file, and neither fetched the program while the folder was
    // held.
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{kVersionPath, kVersionPath}));
}

// Checks that the update asked for from the window keeps events flowing and that cancelling ends
// it at once.
TEST_F(UpdateTest, TheButtonsUpdateKeepsTheWindowAnsweringAndCancelStopsItAtOnce)
{
    server.ServeFile(kVersionPath, "36811");
    server.Serve(kProgramPath, Trickle);
    Main->Show();
    const QPoint moved = Main->pos() + QPoint(40, 30);
    int gaugeSeen = 0;
    bool wasModal = false;
    QElapsedTimer sinceCancel;
    // Moving the main window from a timer proves events run during the download, and the click
    // after it is the cancel under test.
    QTimer::singleShot(400, Main, [&] {
        Main->move(moved);
        ASSERT_NE(UpdateI->Progress, nullptr);
        wasModal = UpdateI->Progress->isVisible() && UpdateI->Progress->isModal();
        gaugeSeen = UpdateI->Progress->CGauge1->Progress();
        EXPECT_EQ(UpdateI->Progress->Button1->Caption(), QStringLiteral("Отказ"));
        sinceCancel.start();
        UpdateI->Progress->Button1->Click();
    });
    QElapsedTimer clock;
    clock.start();

    Main->CheckForUpdate(true);

    // An invalid timer means the timer never fired, so the download blocked the event loop.
    ASSERT_TRUE(sinceCancel.isValid()) << "the window answered no event during the download";
    EXPECT_LT(sinceCancel.elapsed(), 1000);
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_EQ(Main->pos(), moved);
    EXPECT_TRUE(wasModal);
    EXPECT_GT(gaugeSeen, 0);
    // The progress window is gone once the update returns.
    EXPECT_EQ(UpdateI->Progress, nullptr);
    // Stopped by the user: nothing to report, nothing changed.
    ExpectFailedInstall({QStringLiteral("Orlendix")}, QString());

    // Headers, a first block, then silence: given up on with the start-up's stall time.
    Reset();
    // From the button, a download that goes silent is dropped after the same 400 ms stall time as
    // at start-up.
    TUpdateI::StartUpInstallStallMs = 400;
    server.Serve(kProgramPath, [](int fd, const std::atomic<bool>& stop) {
        UpdateServer::Send(fd, UpdateServer::Head(200, "Content-Length: 5000\r\n") + NewProgram().substr(0, 1500));
        UpdateServer::Stall(fd, stop);
    });
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start(50);
    clock.restart();
    Main->CheckForUpdate(true);
    tick.stop();
    EXPECT_LT(clock.elapsed(), 3000);
    // A 50 ms timer fired at least four times, so the event loop kept running while the update
    // waited.
    EXPECT_GE(ticks, 4);
    ExpectFailedInstall({QStringLiteral("Orlendix")}, kTooSlow);

    // A version file whose headers never end: "Отказ" stops the check too, with no box.
    Reset();
    server.Serve(kVersionPath, [](int fd, const std::atomic<bool>& stop) {
        UpdateServer::Send(fd, "HTTP/1.1 200 OK\r\nX-Slow: ");
        for (int i = 0; i < 400 && !stop && UpdateServer::Send(fd, "a"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    });
    sinceCancel.invalidate();
    // Closing the progress window during the version check must end it within 1 s and show no box.
    QTimer::singleShot(300, Main, [&] {
        sinceCancel.start();
        if (UpdateI->Progress)
            UpdateI->Progress->Close();  // its close box
    });
    Main->CheckForUpdate(true);
    ASSERT_TRUE(sinceCancel.isValid());
    EXPECT_LT(sinceCancel.elapsed(), 1000);
    EXPECT_TRUE(TestDialogs().boxes.empty()) << BoxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Files(), QStringList{QStringLiteral("Orlendix")});
}

// Checks start-up clean-up: leftovers of an update stay while another update holds the folder, and
// the old copy goes only after the window is up and the lock is freed.
TEST_F(UpdateTest, TheLeftoversOfAnUpdateGoAtStartUpAndTheOldProgramOnlyOnceTheWindowIsUp)
{
    CreateShippedTables(Path("DB"));
    WriteFile(Path("Orlendixold"), kOldProgram);
    WriteFile(Path("Orlendix.download"), "half");
    // A check killed half way leaves its folder with a link to the download.
    ASSERT_TRUE(QDir(folder_.path()).mkpath(QStringLiteral(".Orlendix-check-a1B2c3")));
    WriteFile(Path(".Orlendix-check-a1B2c3/Orlendix"), "half");
    const QStringList all = Files();
    // A reply that once stopped the tables from opening.
    server.ServeFile(kVersionPath, "36811 abc");
    int channel[2];
    // Non-blocking, so the drain in await reads what is there and never waits on an empty socket.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, channel), 0);
    // The write end's number goes into the report variable, as an update starting this program
    // would pass it.
    qputenv(kReportVariable, QByteArray::number(channel[1]));
    // The update that started this program holds the folder until it has read the report.
    auto updating = std::make_unique<TInstallLock>();
    ASSERT_TRUE(updating->TryLock(folder_.path()));

    RemoveLeftoverDownload();
    // With the folder locked, none of the leftovers may be removed.
    EXPECT_EQ(Files(), all);  // another workplace's update may be writing them
    AnnounceStartUp();
    // AnnounceStartUp takes the variable out of the environment, so programs started later do not
    // inherit it.
    EXPECT_TRUE(qgetenv(kReportVariable).isEmpty());
    DataModule1 = new TDataModule1(nullptr);
    DataModule1->DataModuleCreate(DataModule1);
    EXPECT_EQ(Files(), all);

    QByteArray report;
    // Runs events in 20 ms slices and drains the report socket until done() holds or 5 s pass.
    const auto await = [&](const std::function<bool()>& done) {
        QElapsedTimer clock;
        clock.start();
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            for (char c; ::read(channel[0], &c, 1) == 1;)
                report += c;
        } while (!done() && clock.elapsed() < 5000);
    };
    await([&] { return report.contains('.'); });
    // Alive signs come while starting, but "U" must wait for the main window.
    EXPECT_FALSE(report.contains('U'));  // alive, not up before its window is
    QDialog question;  // a start-up question waits for the user
    question.open();
    await([&] { return report.contains('?'); });
    question.hide();
    Main->Show();
    // Once the main window is shown, the report must end with "U".
    await([&] { return report.endsWith('U'); });
    EXPECT_TRUE(report.startsWith('.') && report.contains('?') && report.endsWith('U')) << report.toStdString();
    // While the lock is held the old copy stays.
    EXPECT_TRUE(QFileInfo::exists(Path("Orlendixold")));
    // Dropping the lock lets the started program remove the old copy.
    updating.reset();
    await([&] { return !QFileInfo::exists(Path("Orlendixold")); });
    EXPECT_FALSE(QFileInfo::exists(Path("Orlendixold")));
    ::close(channel[0]);
    // Now unlocked, the half download and the check folder go, leaving only the tables folder and
    // the program.
    RemoveLeftoverDownload();
    EXPECT_EQ(Files(), (QStringList{QStringLiteral("DB"), QStringLiteral("Orlendix")}));
    EXPECT_EQ(UpdateI->Status, -1);
    EXPECT_TRUE(TestDialogs().boxes.empty()) << BoxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(DataModule1->Folder(), Path("DB"));
    EXPECT_TRUE(DataModule1->cust->Active());
    EXPECT_TRUE(Main->SpeedButton4->Visible());
    // The invalid reply was fetched once and raised no box.
    EXPECT_EQ(server.Requests(), std::vector<std::string>{kVersionPath});

    DataModule1->DataModuleDestroy(DataModule1);
    delete DataModule1;
    DataModule1 = nullptr;
}

}  // namespace
