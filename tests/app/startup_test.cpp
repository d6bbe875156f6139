// Start-up: the windows, the data folder, the eight tables and shut-down.
#include "app/mainform.h"
#include "app/startup.h"
#include "data/datamodule.h"
#include "data/tables.h"
#include "platform/application.h"
#include "platform/extctrls.h"
#include "platform/menus.h"
#include "registers/custform.h"
#include "registers/sort.h"
#include "editor/orderform.h"
#include "platform/grids.h"
#include "platform/shell.h"
#include "platform/strings.h"
#include "registers/stocks.h"
#include "registers/statform.h"
#include "registers/emp.h"
#include "registers/fillfirm.h"
#include "platform/stdctrls.h"
#include "support/test_env.h"
#include "update/update_server.h"
#include "update/updatei.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each test gets a fresh temporary folder and sets the program's executable name inside it. The
// tests rely on the program looking beside that name for network.txt, the default DB folder and
// the files an update leaves. So every path the checks build with Path() points into this folder.
class StartupTest : public ::testing::Test {
protected:
    // QTemporaryDir deletes the folder and all that a test wrote into it when the fixture is
    // destroyed, so no test sees another's tables or network.txt.
    QTemporaryDir dir;

    void SetUp() override
    {
        // An ASSERT in SetUp ends the test before its body runs, so no test works in a folder that
        // could not be made.
        ASSERT_TRUE(dir.isValid());
        // Clears what the dialogs recorded in earlier tests, so Boxes() counts only the messages
        // of this test.
        ResetTestDialogs();
        Application->SetExeName(dir.path() + QStringLiteral("/Orlendix"));
    }

    void TearDown() override
    {
        // Windows are destroyed after every test, so the next CreateAllWindows builds them anew.
        // The shell recorder is dropped here because tests install lambdas that capture their own
        // locals, which would dangle once the test returns.
        DestroyAllWindows();
        Application->SetExeName(QString());
        SetShellRecorderForTests(nullptr);
    }

    // Path(QString()) yields the folder with a trailing slash. Tests use it to check that a
    // message never shows a whole path.
    QString Path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    QString DefaultFolder() const { return Path(QStringLiteral("DB")); }

    // An ASSERT in this helper returns only from the helper, not from the calling test; the caller
    // then goes on and fails on whatever it reads back.
    static void WriteBytes(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // A missing or unreadable file reads as an empty array, so comparing it with expected content
    // fails plainly instead of throwing.
    static QByteArray ReadBytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Appends count companies named "Фирма 1" to "Фирма N" to Firm.db of the given folder; 3 gives
    // "Фирма 1", "Фирма 2", "Фирма 3".
    static void AddCompanies(const QString& folder, int count)
    {
        TTable firm;
        firm.SetDatabaseName(folder);
        firm.SetTableName(QStringLiteral("Firm.db"));
        firm.Open();
        for (int i = 1; i <= count; ++i) {
            firm.Append();
            firm.FieldByName(QStringLiteral("ДОСТАВЧИК"))->SetText(QStringLiteral("Фирма %1").arg(i));
            firm.Post();
        }
    }

    // Puts one good with the given description and the unit "бр." into stock.db of the folder;
    // tests read it back from the goods list to see which folder was loaded.
    static void AddGoods(const QString& folder, const QString& description)
    {
        TTable stock;
        stock.SetDatabaseName(folder);
        stock.SetTableName(QStringLiteral("stock.db"));
        stock.Open();
        stock.Append();
        stock.FieldByName(QStringLiteral("Описание на стока/услуга"))->SetAsMemo(description);
        stock.FieldByName(QStringLiteral("Мярка"))->SetText(QStringLiteral("бр."));
        stock.Post();
    }

    static int Boxes() { return static_cast<int>(TestDialogs().boxes.size()); }
};

// The shipped tables come without ae.db. The first start must create it with exactly these six
// fields in this order, open all tables and show no message.
TEST_F(StartupTest, FirstStartCreatesAeDbAndOpensAllEightTables)
{
    CreateShippedTables(DefaultFolder());
    ASSERT_FALSE(QFile::exists(DefaultFolder() + QStringLiteral("/ae.db")));

    CreateAllWindows();

    EXPECT_TRUE(QFile::exists(DefaultFolder() + QStringLiteral("/ae.db")));
    for (TTable* t : DataModule1->Tables())
        EXPECT_TRUE(t->Active()) << t->Name().toStdString();
    ASSERT_EQ(DataModule1->Tableae->FieldCount(), 6);
    const QStringList names = {"VOP", "Supplier", "Address", "Resp.Person", "Place of publishment", "logo"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(DataModule1->Tableae->Fields(i)->FieldName(), names[i]);
    EXPECT_EQ(DataModule1->Folder(), DefaultFolder());
    EXPECT_TRUE(Main->SpeedButton4->Visible());
    EXPECT_EQ(Boxes(), 0);
}

// The half download is removed at start-up, while the old copy of the program stays until the main
// window is up.
TEST_F(StartupTest, LeftoverDownloadIsDeletedAndTheOldProgramKeptUntilTheWindowIsUp)
{
    CreateShippedTables(DefaultFolder());
    WriteBytes(Path(QStringLiteral("Orlendixold")), "old program");
    WriteBytes(Path(QStringLiteral("Orlendix.download")), "half of a download killed with the program");
    CreateAllWindows();
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("Orlendixold"))));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("Orlendix.download"))));
}

// The server announces 50,000,000 bytes but sends one byte every 50 ms, at most 400 bytes, so 20 s
// in all. Since a byte arrives every 50 ms, the stall time never runs out; only the lowered
// overall limit can end the install.
TEST_F(StartupTest, AnUpdateTricklingInIsGivenUpAndTheOldProgramStarts)
{
    CreateShippedTables(DefaultFolder());
    WriteBytes(Path(QStringLiteral("Orlendix")), "old program");
    UpdateServer server;
    server.ServeFile("/VORNASOFT3/Orlendix.txt", "36811");
    // A byte every 50 ms: 20 s for what it sends, days for what it announces.
    server.Serve("/VORNASOFT3/Orlendix", [](int fd, const std::atomic<bool>& stop) {
        // The header alone promises far more than will ever come, so the download cannot end by
        // its length.
        UpdateServer::Send(fd, UpdateServer::Head(200, "Content-Length: 50000000\r\n"));
        // The loop also stops when the server is told to stop or a send fails, so the serving
        // thread ends with the test.
        for (int i = 0; i < 400 && !stop && UpdateServer::Send(fd, "x"); ++i)
            QThread::msleep(50);
    });
    // The environment variable and the limit are saved so they can be put back before any
    // assertion could return from the test early.
    const QByteArray savedServer = qgetenv("QUARNEL_UPDATE_SERVER");
    qputenv("QUARNEL_UPDATE_SERVER", server.Address().toUtf8());
    const int savedLimit = TUpdateI::StartUpInstallLimitMs;
    // One second instead of thirty keeps the test short; the install must give up by this limit.
    TUpdateI::StartUpInstallLimitMs = 1000;

    QElapsedTimer clock;
    clock.start();
    CreateAllWindows();
    // Only the start-up is timed; the server's trickle would need 20 s if the install waited for
    // it.
    const qint64 took = clock.elapsed();
    // Restored before the first ASSERT, so a failing check cannot leave the short limit or the
    // test server for later tests.
    TUpdateI::StartUpInstallLimitMs = savedLimit;
    qputenv("QUARNEL_UPDATE_SERVER", savedServer);

    // Under 10 s, well short of the trickle's 20 s: the install stopped on its own limit.
    EXPECT_LT(took, 10000);
    ASSERT_EQ(Boxes(), 1);
    EXPECT_TRUE(TestDialogs().boxes[0].text.startsWith(
        QStringLiteral("Обновяването на програмата не може да бъде извършено!\nСървърът за обновяване не изпрати")));
    // Started as usual, with the old program in its place.
    for (TTable* t : DataModule1->Tables())
        EXPECT_TRUE(t->Active()) << t->Name().toStdString();
    EXPECT_TRUE(Main->SpeedButton4->Visible());
    EXPECT_NE(StatForm, nullptr);
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("Orlendix"))), "old program");
    // QDir::Files leaves out the DB folder, so this list shows that the only file left is the old
    // program: no download remnant and no copy.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Orlendix")});
}

// Each of the three encodings starts the program anew and must open the folder named on the first
// line, with nothing said. Only the text before the first line break counts; "ignored" must never
// become part of the folder name.
TEST_F(StartupTest, NetworkFileChoosesTheDataFolder)
{
    // A Cyrillic folder name in Windows-1251 with CR LF, as the program writes
    // it, or in UTF-8 (a byte-order mark too) as an editor elsewhere does.
    const QString other = Path(QStringLiteral("Данни офис"));
    CreateShippedTables(DefaultFolder());
    CreateShippedTables(other);
    for (const QByteArray& written : {EncodeCp1251(other) + "\r\nignored\r\n", other.toUtf8() + "\nignored\n",
                                      "\xEF\xBB\xBF" + other.toUtf8() + "\r\n"}) {
        WriteBytes(Path(QStringLiteral("network.txt")), written);
        CreateAllWindows();
        // On a failure, the first six bytes of the file in hex tell which of the three encodings
        // went wrong.
        EXPECT_EQ(DataModule1->Folder(), other) << written.toHex().left(12).toStdString();
        EXPECT_TRUE(DataModule1->store->Active());
        EXPECT_EQ(Boxes(), 0);
        DestroyAllWindows();
    }
}

// A network.txt naming a folder that does not exist falls back to DB. The message names both
// folders only by their own names in „“ quotes.
TEST_F(StartupTest, MissingNetworkFolderFallsBackToTheDefaultAndSaysSo)
{
    CreateShippedTables(DefaultFolder());
    const QString missing = Path(QStringLiteral("нямаја"));
    WriteBytes(Path(QStringLiteral("network.txt")), EncodeCp1251(missing) + "\r\n");

    CreateAllWindows();

    EXPECT_EQ(DataModule1->Folder(), DefaultFolder());
    for (TTable* t : DataModule1->Tables())
        EXPECT_TRUE(t->Active());
    ASSERT_EQ(Boxes(), 1);
    EXPECT_TRUE(TestDialogs().boxes[0].text.contains(QStringLiteral("„нямаја“")));
    EXPECT_TRUE(TestDialogs().boxes[0].text.contains(QStringLiteral("не е намерена")));
    EXPECT_TRUE(TestDialogs().boxes[0].text.contains(QStringLiteral("„DB“")));
    // No part of the temporary folder's path may show, only the folder names.
    EXPECT_FALSE(TestDialogs().boxes[0].text.contains(Path(QString())));
    EXPECT_EQ(TestDialogs().boxes[0].caption, QStringLiteral("Quarnel"));
    EXPECT_TRUE(Main->SpeedButton4->Visible());
}

// Each case changes the store table's definition before start-up. Removing the field at index 2
// and making field 21 a float must each be named with the table and the „Работно място“ button. An
// added field of the store's own is no fault: no message, and the store opens.
TEST_F(StartupTest, ARegisterWithoutAFieldOfTheProgramIsNamedAtStartUp)
{
    // No "Num"; "Доставчик" stored as a number; a field of its own is no fault.
    const std::pair<std::function<void(std::vector<FieldDefinition>&)>, QString> cases[] = {
        {[](auto& f) { f.erase(f.begin() + 2); }, QStringLiteral("„Num“")},
        {[](auto& f) { f[21].type = TFieldType::ftFloat; }, QStringLiteral("„Доставчик“")},
        {[](auto& f) { f.push_back({QStringLiteral("Бележка"), TFieldType::ftString, 50}); }, QString()}};
    for (const auto& [change, named] : cases) {
        CreateShippedTables(DefaultFolder());
        // The store table is written again in DB with the changed fields, over the shipped one.
        TableDefinition store = TableDefinitionOf(QStringLiteral("store"));
        change(store.fields);
        CreateTableFile(DefaultFolder(), store);
        // Reset each round, so Boxes() counts only this start's messages.
        ResetTestDialogs();
        CreateAllWindows();
        // When there is not exactly one message, text stays empty and the checks below print
        // nothing misleading.
        const QString text = Boxes() == 1 ? TestDialogs().boxes[0].text : QString();
        // The store opens only in the case with nothing named, the added field.
        EXPECT_EQ(DataModule1->store->Active(), named.isEmpty()) << text.toStdString();
        EXPECT_EQ(Boxes(), named.isEmpty() ? 0 : 1);
        EXPECT_TRUE(named.isEmpty() || (text.contains(named) && text.contains(QStringLiteral("„Store.DB“")) &&
                                        text.contains(QStringLiteral("„Работно място“"))))
            << text.toStdString();
        DestroyAllWindows();
    }
}

// network.txt names a missing folder and no DB exists either. Unlike a first start without
// network.txt, no default folder is laid out and the store stays closed.
TEST_F(StartupTest, AMissingChosenFolderIsNamedWithItsReasonAndNoEmptyRegisterTakesItsPlace)
{
    WriteBytes(Path(QStringLiteral("network.txt")), EncodeCp1251(Path(QStringLiteral("Share"))) + "\r\n");

    CreateAllWindows();

    // No default folder was laid out: documents would start again from number 1.
    EXPECT_FALSE(QFileInfo::exists(DefaultFolder()));
    EXPECT_FALSE(DataModule1->store->Active());
    ASSERT_EQ(Boxes(), 1);
    const QString text = TestDialogs().boxes[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("„Share“"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("не е намерена"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("по подразбиране „DB“ също не е намерена"))) << text.toStdString();
    EXPECT_FALSE(text.contains(Path(QString()))) << text.toStdString();
    EXPECT_TRUE(Main->SpeedButton4->Visible());
}

// The first line is empty; the default folder on the second line must not be taken. The empty name
// refers to the working directory, set here to an empty temporary folder, so it holds no tables.
TEST_F(StartupTest, EmptyFirstLineOfNetworkFileIsAnEmptyFolderName)
{
    CreateShippedTables(DefaultFolder());
    WriteBytes(Path(QStringLiteral("network.txt")), "\r\n" + EncodeCp1251(DefaultFolder()) + "\r\n");
    // An empty folder name is the working directory, which holds no tables.
    QTemporaryDir cwd;
    const QString before = QDir::currentPath();
    QDir::setCurrent(cwd.path());

    CreateAllWindows();
    // The working directory is put back before the checks, so a failing ASSERT cannot leave it
    // changed for later tests.
    QDir::setCurrent(before);

    EXPECT_EQ(DataModule1->Folder(), DefaultFolder());
    ASSERT_EQ(Boxes(), 1);  // the fall-back is reported, not silent
    // The empty name shows as empty quotes, „“, so the fall-back is reported even though the name
    // has no letters.
    EXPECT_TRUE(TestDialogs().boxes[0].text.contains(QStringLiteral("„“")));
}

// A store file of 4096 'x' bytes is no database. Start-up must name that file, point to „Работно
// място“ and keep the main window's buttons usable.
TEST_F(StartupTest, ATableThatIsNoDatabaseIsNamedAndTheWorkplaceButtonStaysUsable)
{
    CreateShippedTables(DefaultFolder());
    WriteBytes(DefaultFolder() + QStringLiteral("/Store.DB"), QByteArray(4096, 'x'));

    CreateAllWindows();

    ASSERT_EQ(Boxes(), 1);
    const QString text = TestDialogs().boxes[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Не могат да се заредят база данните!\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("„Store.DB“"))) << text.toStdString();
    // The message speaks only of the program's own folder and button, never of these words.
    for (const char* foreign : {"BDE", "Windows", "Control Panel", "Start->"})
        EXPECT_FALSE(text.contains(QLatin1String(foreign))) << text.toStdString();
    EXPECT_FALSE(text.contains(DefaultFolder())) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("„Работно място“"))) << text.toStdString();
    // The message box carries no icon.
    EXPECT_EQ(TestDialogs().boxes[0].icon, TMsgIcon::None);
    ASSERT_NE(Main, nullptr);
    EXPECT_TRUE(Main->SpeedButton4->Visible());
    // The tables before the broken one stay open, the rest closed.
    EXPECT_TRUE(DataModule1->employee->Active());
    EXPECT_FALSE(DataModule1->store->Active());
    EXPECT_FALSE(DataModule1->Tableae->Active());
    // A later use of a closed table is reported, and the window stays usable.
    EXPECT_THROW(DataModule1->store->RecordCount(), EDatabaseError);
}

// With no DB folder and no network.txt, a first start creates every table file the definitions
// list and opens them, all without a message.
TEST_F(StartupTest, ACopiedProgramWithNoDataFolderLaysItOutAndStarts)
{
    ASSERT_FALSE(QFileInfo::exists(DefaultFolder()));

    CreateAllWindows();

    EXPECT_EQ(Boxes(), 0) << (Boxes() ? TestDialogs().boxes[0].text.toStdString() : std::string());
    EXPECT_EQ(DataModule1->Folder(), DefaultFolder());
    for (TTable* t : DataModule1->Tables())
        EXPECT_TRUE(t->Active()) << t->TableName().toStdString();
    for (const TableDefinition& def : TableDefinitions())
        EXPECT_TRUE(QFileInfo::exists(DefaultFolder() + QLatin1Char('/') + def.fileName)) << def.fileName.toStdString();
    EXPECT_TRUE(Main->SpeedButton4->Visible());
    // The goods window opens on the tables just laid out.
    Main->SpeedButton3->Click();
    EXPECT_TRUE(Stocks->Visible());
    EXPECT_EQ(Boxes(), 0);

}

// Start-up fails on the damaged store, and its message is then cleared. Every window below that
// needs the tables must refuse to open with one message of its own.
TEST_F(StartupTest, WithADamagedFolderTheWindowsSayItIsNotOpenUntilAnotherIsChosen)
{
    CreateShippedTables(DefaultFolder());
    WriteBytes(DefaultFolder() + QStringLiteral("/Store.DB"), QByteArray(4096, 'x'));
    const QByteArray damaged = ReadBytes(DefaultFolder() + QStringLiteral("/Store.DB"));
    CreateAllWindows();
    ResetTestDialogs();

    // menu(i, j) returns a function that clicks item j of top-level menu i.
    const auto menu = [](int i, int j) { return [=] { Main->MainMenu->Items()->Items(i)->Items(j)->Click(); }; };
    // Each entry pairs a name for the trace with the action that opens a window needing the
    // tables.
    const std::vector<std::pair<const char*, std::function<void()>>> needTables = {
        {"Статистика", menu(1, 5)},
        {"Стоки и Услуги", [] { Main->SpeedButton3->Click(); }},
        {"Служители", [] { Main->SpeedButton1->Click(); }},
        {"Моите фирмени детайли", [] { Main->SpeedButton5->Click(); }},
        {"Документи", [] { Main->ReportBtn->Click(); }},
        {"Печат на документ", menu(0, 2)},
        {"Клиенти", [] { Main->SpeedButton7->Click(); }},
        {"Клиенти от менюто", menu(1, 0)},
        {"Статистика на регистъра", [] { Sort->Button1->Click(); }},
    };
    // SCOPED_TRACE names the failing entry, and the ASSERT on the box count stops the test at the
    // first one that does not refuse.
    for (const auto& [name, open] : needTables) {
        SCOPED_TRACE(name);
        ResetTestDialogs();
        open();
        ASSERT_EQ(Boxes(), 1);
        EXPECT_TRUE(TestDialogs().boxes[0].text.startsWith(QStringLiteral("Папката с данни не е отворена")));
        EXPECT_TRUE(TestDialogs().boxes[0].text.contains(QStringLiteral("„Работно място“")));
    }
    EXPECT_FALSE(StatForm->Visible());
    EXPECT_FALSE(Stocks->Visible());
    EXPECT_FALSE(Emp->Visible());
    EXPECT_FALSE(FillFirm->Visible() || Sort->Visible() || CustForm->Visible());

    // Another damaged folder first: its own file is named and nothing breaks.
    const QString other = Path(QStringLiteral("other"));
    // A second folder with a damaged customer.db: the switch must name that file and must not
    // write network.txt.
    CreateShippedTables(other);
    WriteBytes(other + QStringLiteral("/customer.db"), QByteArray(4096, 'y'));
    ResetTestDialogs();
    TestDialogs().folders.push_back(other);
    Main->SpeedButton4->Click();
    ASSERT_EQ(Boxes(), 1);
    EXPECT_TRUE(TestDialogs().boxes[0].text.contains(QStringLiteral("„customer.db“"))) << TestDialogs().boxes[0].text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("network.txt"))));

    // Then a good one: the tables open, it is remembered and the windows open.
    const QString good = Path(QStringLiteral("good"));
    // A good folder must open all tables, be written to network.txt in Windows-1251 with CR LF,
    // and refill the goods list from its own stock.
    CreateShippedTables(good);
    AddGoods(good, QStringLiteral("Хартия А4"));
    ResetTestDialogs();
    TestDialogs().folders.push_back(good);
    Main->SpeedButton4->Click();
    EXPECT_EQ(Boxes(), 0);
    EXPECT_EQ(DataModule1->Folder(), good);
    for (TTable* t : DataModule1->Tables())
        EXPECT_TRUE(t->Active());
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("network.txt"))), EncodeCp1251(good) + "\r\n");
    Main->SpeedButton3->Click();
    Main->SpeedButton1->Click();
    EXPECT_EQ(Boxes(), 0);
    EXPECT_TRUE(Stocks->Visible());
    EXPECT_TRUE(Emp->Visible());
    EXPECT_EQ(Stocks->StringGrid1->Cells(0, 1), QStringLiteral("Хартия А4"));
    // The damaged file was left as it was.
    EXPECT_EQ(ReadBytes(DefaultFolder() + QStringLiteral("/Store.DB")), damaged);
}

// A broken customer.db: the new-document button must refuse once, without showing the editor or
// changing its caption. Closing the main window must still end the event loop.
TEST_F(StartupTest, WithTheTablesClosedANewDocumentIsRefusedOnceAndTheProgramStillEnds)
{
    CreateShippedTables(DefaultFolder());
    WriteBytes(DefaultFolder() + QStringLiteral("/customer.db"), QByteArray(4096, 'x'));
    CreateAllWindows();
    ASSERT_EQ(Boxes(), 1);  // the start-up message, and no error of a later window
    ResetTestDialogs();
    Main->Show();
    const QString caption = OrderForm->Caption();

    Main->OrderBtn->Click();
    ASSERT_EQ(Boxes(), 1);
    EXPECT_TRUE(TestDialogs().boxes[0].text.startsWith(QStringLiteral("Папката с данни не е отворена")));
    EXPECT_FALSE(OrderForm->Visible());
    EXPECT_EQ(OrderForm->Caption(), caption);

    // The editor open as well: closing the main window ends the event loop.
    OrderForm->Show();
    bool stuck = false;
    // A zero-delay single shot runs only once Application->Run starts the event loop, so Main is
    // closed from inside the loop.
    QTimer::singleShot(0, Main, [] { Main->Close(); });
    // A timer of this test's own, so that it cannot fire in a later test.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&stuck] {
        stuck = true;
        QCoreApplication::exit(1);
    });
    guard.start(5000);
    Application->Run();
    EXPECT_FALSE(stuck);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(Boxes(), 1);
    // Closing the editor after the end adds no further message.
    OrderForm->Close();
    EXPECT_EQ(Boxes(), 1);
}

// ae.db gets one record for each company in Firm.db, 3 for 3, and a second start adds none.
TEST_F(StartupTest, AeDbIsPaddedToTheLengthOfFirmDb)
{
    CreateShippedTables(DefaultFolder());
    AddCompanies(DefaultFolder(), 3);

    CreateAllWindows();
    EXPECT_EQ(DataModule1->Tableae->RecordCount(), 3);
    EXPECT_EQ(DataModule1->firm->RecordCount(), 3);

    // A second start changes nothing more.
    DestroyAllWindows();
    CreateAllWindows();
    EXPECT_EQ(DataModule1->Tableae->RecordCount(), 3);
}

// English records that belong to no company would become the twins of the next ones added.
TEST_F(StartupTest, AeDbLongerThanFirmDbIsReportedAndItsExtraRecordsSetAside)
{
    // One company pads ae.db to one record; the two appended here make three, two more than
    // Firm.db holds.
    CreateShippedTables(DefaultFolder());
    AddCompanies(DefaultFolder(), 1);
    CreateAllWindows();
    for (const char* name : {"First Ltd", "Stray Ltd"}) {
        DataModule1->Tableae->Append();
        DataModule1->Tableae->FieldByName(QStringLiteral("Supplier"))->SetText(QString::fromUtf8(name));
        DataModule1->Tableae->Post();
    }
    ASSERT_EQ(DataModule1->Tableae->RecordCount(), 3);  // the padded twin of company 1, then two more
    DestroyAllWindows();
    TestDialogs().boxes.clear();

    // The next start reports the two extra records by their Supplier names joined with ", ", cuts
    // ae.db to Firm.db's one record and keeps all three in ae.db.bak.
    CreateAllWindows();
    ASSERT_EQ(Boxes(), 1);
    EXPECT_TRUE(TestDialogs().boxes[0].text.contains(QStringLiteral("First Ltd, Stray Ltd")));
    EXPECT_FALSE(TestDialogs().boxes[0].text.contains(DefaultFolder()));
    EXPECT_EQ(DataModule1->Tableae->RecordCount(), 1);
    EXPECT_EQ(DataModule1->firm->RecordCount(), 1);
    TTable copy;
    copy.SetDatabaseName(DefaultFolder());
    copy.SetTableName(QStringLiteral("ae.db.bak"));
    copy.Open();
    EXPECT_EQ(copy.RecordCount(), 3);
    copy.Close();

    // In step again: a second start says nothing.
    DestroyAllWindows();
    CreateAllWindows();
    // The boxes were not cleared after the second start, so a count still of 1 shows that this
    // third start added no message.
    EXPECT_EQ(Boxes(), 1);
}

// Starts on the default folder with the shipped tables and clears the start-up messages. Only what
// a folder switch says is then counted.
class WorkplaceTest : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        CreateShippedTables(DefaultFolder());
        CreateAllWindows();
        TestDialogs().boxes.clear();
    }
};

// No folder is queued for the chooser, which this test treats as cancelling it: the folder,
// network.txt and the messages stay as they were.
TEST_F(WorkplaceTest, CancelChangesNothing)
{
    Main->SpeedButton4->Click();
    EXPECT_EQ(DataModule1->Folder(), DefaultFolder());
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("network.txt"))));
    EXPECT_EQ(Boxes(), 0);
}

TEST_F(WorkplaceTest, AFolderThatDoesNotOpenKeepsThePreviousOneAndNetworkFile)
{
    const QString broken = Path(QStringLiteral("broken"));
    QDir().mkpath(broken);  // no customer.db there
    WriteBytes(Path(QStringLiteral("network.txt")), EncodeCp1251(DefaultFolder()) + "\r\n");
    const QByteArray before = ReadBytes(Path(QStringLiteral("network.txt")));
    TestDialogs().folders.push_back(broken);

    Main->SpeedButton4->Click();

    EXPECT_EQ(DataModule1->Folder(), DefaultFolder());
    for (TTable* t : DataModule1->Tables())
        EXPECT_TRUE(t->Active());
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("network.txt"))), before);
    ASSERT_EQ(Boxes(), 1);
    // The folder by its name, as the chooser shows it, never its whole path.
    EXPECT_TRUE(TestDialogs().boxes[0].text.contains(QStringLiteral("„broken“")));
    EXPECT_FALSE(TestDialogs().boxes[0].text.contains(Path(QString())));
    EXPECT_TRUE(Application->MainForm() && !Application->Terminated());
    // The chooser was offered the folder network.txt names.
    ASSERT_FALSE(TestDialogs().calls.empty());
    EXPECT_EQ(TestDialogs().calls.front(),
              QStringLiteral("SelectDirectory:Изберете директория, където ще работите с Вашите база данни:|Работно място|") +
                  DefaultFolder());
}

// network.txt is made a folder, so it cannot be written. The switch must then leave the other
// folder at once: stock count 0 and an empty first goods row show that its good never loaded.
TEST_F(WorkplaceTest, AFolderThatCannotBeWrittenToNetworkFileIsLeftAtOnce)
{
    const QString other = Path(QStringLiteral("other"));
    CreateShippedTables(other);
    AddGoods(other, QStringLiteral("Чужда стока"));
    QDir().mkpath(Path(QStringLiteral("network.txt")));  // cannot be replaced by a file
    TestDialogs().folders.push_back(other);

    Main->SpeedButton4->Click();

    EXPECT_EQ(DataModule1->Folder(), DefaultFolder());
    for (TTable* t : DataModule1->Tables())
        EXPECT_TRUE(t->Active());
    EXPECT_EQ(DataModule1->stock->RecordCount(), 0);
    EXPECT_EQ(Stocks->StringGrid1->Cells(0, 1), QString());
    ASSERT_EQ(Boxes(), 1);
    EXPECT_TRUE(TestDialogs().boxes[0].text.contains(QStringLiteral("„other“")));
    EXPECT_TRUE(TestDialogs().boxes[0].text.contains(QStringLiteral("„DB“")));
    EXPECT_FALSE(TestDialogs().boxes[0].text.contains(Path(QString())));
}

// A good folder with a Cyrillic name is opened and written to network.txt in Windows-1251. Its
// good fills the goods list.
TEST_F(WorkplaceTest, AGoodFolderIsOpenedWrittenToNetworkFileAndRefillsTheGoodsList)
{
    const QString other = Path(QStringLiteral("Склад"));
    CreateShippedTables(other);
    AddGoods(other, QStringLiteral("Хартия А4"));
    TestDialogs().folders.push_back(other);

    Main->SpeedButton4->Click();

    EXPECT_EQ(DataModule1->Folder(), other);
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("network.txt"))), EncodeCp1251(other) + "\r\n");
    EXPECT_TRUE(QFile::exists(other + QStringLiteral("/ae.db")));
    EXPECT_EQ(Stocks->StringGrid1->Cells(0, 1), QStringLiteral("Хартия А4"));
    EXPECT_EQ(Stocks->StringGrid1->Cells(1, 1), QStringLiteral("бр."));
    EXPECT_EQ(Boxes(), 0);

    // A name Windows-1251 cannot hold is remembered as it is.
    const QString foreign = Path(QStringLiteral("Müller"));
    // For a name Windows-1251 cannot hold, only reading it back through ReadNetworkFolder is
    // checked, not the bytes written.
    CreateShippedTables(foreign);
    TestDialogs().folders.push_back(foreign);
    Main->SpeedButton4->Click();
    QString remembered;
    EXPECT_TRUE(ReadNetworkFolder(remembered) && remembered == foreign) << remembered.toStdString();
}

// An empty stock table still shows a header row and one empty row, so RowCount is 2.
TEST_F(StartupTest, GoodsListHasAHeaderAndOneEmptyRowForAnEmptyTable)
{
    CreateShippedTables(DefaultFolder());
    CreateAllWindows();
    Main->SpeedButton3->Click();
    EXPECT_EQ(Stocks->StringGrid1->RowCount(), 2);
    EXPECT_EQ(Stocks->StringGrid1->Cells(0, 1), QString());
    EXPECT_TRUE(Stocks->Visible());
}

// Way 0 clicks the exit button and way 1 sends a close event. Both must mark the program as ending
// and hide the main window, with no message.
TEST_F(StartupTest, ClosingByExitButtonOrCloseBoxEndsTheProgram)
{
    CreateShippedTables(DefaultFolder());
    for (int way = 0; way < 2; ++way) {
        CreateAllWindows();
        Main->Show();
        if (way == 0) {
            Main->SpeedButton2->Click();
        } else {
            QCloseEvent e;
            QCoreApplication::sendEvent(Main, &e);
        }
        EXPECT_TRUE(Application->Terminated()) << way;
        EXPECT_FALSE(Main->Visible()) << way;
        // Run returns at once because the main window is already closed; a hang here would mean
        // the end was not carried out.
        Application->Run();  // ends at once: the main window is already closed
        EXPECT_EQ(Boxes(), 0);
        DestroyAllWindows();
    }
}

// Odd widths test the integer halving: for 617 the left edge is Screen->Width() / 2 - 308.
// FormCreate is called again after each resize, and the top always stays at 2.
TEST_F(StartupTest, MainWindowIsCentredHorizontallyAtTheTop)
{
    CreateShippedTables(DefaultFolder());
    CreateAllWindows();
    for (int width : {615, 616, 617}) {
        Main->SetWidth(width);
        Main->FormCreate(Main);
        EXPECT_EQ(Main->Left(), Screen->Width() / 2 - width / 2) << width;
        EXPECT_EQ(Main->Top(), 2);
    }
    EXPECT_EQ(Main->Caption(), QStringLiteral("Quarnel + Dovrenta 2012 - version 3.6.8.10"));
}

// Each window must open centred to within one pixel. A window larger than the test screen is
// skipped, since the window system moves it.
TEST_F(StartupTest, WindowsDesignedCentredOpenCentredOnTheScreen)
{
    CreateShippedTables(DefaultFolder());
    CreateAllWindows();
    Main->SpeedButton3->Click();  // goods
    Main->SpeedButton7->Click();  // customers
    Main->ReportBtn->Click();     // register
    for (TForm* f : std::initializer_list<TForm*>{Stocks, CustForm, Sort}) {
        ASSERT_TRUE(f->Visible()) << f->Name().toStdString();
        const QRect frame = f->frameGeometry();
        if (frame.width() > Screen->Width() || frame.height() > Screen->Height())
            continue;  // larger than the test screen: the window system keeps it on screen
        EXPECT_NEAR(frame.center().x(), Screen->Width() / 2, 1) << f->Name().toStdString();
        EXPECT_NEAR(frame.center().y(), Screen->Height() / 2, 1) << f->Name().toStdString();
    }
    EXPECT_NE(Stocks->Left(), 0);
    EXPECT_TRUE(Stocks->StayOnTop);
    EXPECT_FALSE(Sort->StayOnTop);
}

// The manual opens only when Help.pdf lies beside the program. The shell recorder shows that
// nothing is opened before the file exists.
TEST_F(StartupTest, ManualOpensOnlyWhenItExists)
{
    CreateShippedTables(DefaultFolder());
    CreateAllWindows();
    QStringList opened;
    SetShellRecorderForTests([&](const QString& verb, const QString& path) { opened << verb + QLatin1Char(' ') + path; });

    Main->N8Click(Main);
    EXPECT_TRUE(opened.isEmpty());
    WriteBytes(Path(QStringLiteral("Help.pdf")), "%PDF-1.4");
    Main->N8Click(Main);
    EXPECT_EQ(opened, QStringList{QStringLiteral("open ") + Path(QStringLiteral("Help.pdf"))});
    EXPECT_EQ(Boxes(), 0);
}

}  // namespace

namespace {

// StatForm's company chooser shows the two companies of the folder network.txt names, not the one
// in DB. Strings(1) is the second, "Фирма 2".
TEST_F(StartupTest, StatisticsCompanyChooserListsTheCompaniesOfTheFolderInUse)
{
    // Created after the tables are open, so it sees the folder network.txt names.
    const QString other = Path(QStringLiteral("other"));
    CreateShippedTables(DefaultFolder());
    CreateShippedTables(other);
    AddCompanies(DefaultFolder(), 1);
    AddCompanies(other, 2);
    WriteBytes(Path(QStringLiteral("network.txt")), EncodeCp1251(other) + "\r\n");

    CreateAllWindows();

    ASSERT_EQ(StatForm->DBComboBox1->Items()->Count(), 2);
    EXPECT_EQ(StatForm->DBComboBox1->Items()->Strings(1), QStringLiteral("Фирма 2"));
    EXPECT_EQ(StatForm->DBComboBox1->Text(), QStringLiteral("Собствена фирма..."));
}

}  // namespace

namespace {

// Each Post refills the goods list, one row per stock record in record order. Refilling walks the
// table but puts the current record back, so RecNo stays 2.
TEST_F(StartupTest, GoodsListRowIsAlwaysTheGoodsRecordAndFollowsItsEvents)
{
    CreateShippedTables(DefaultFolder());
    CreateAllWindows();
    TTable* stock = DataModule1->stock;
    const struct { const char* name; const char* unit; const char* qty; const char* price; } goods[] = {
        {"Хартия А4\nкашон", "кш.", "12", "9,5"}, {"Тонер", "бр.", "3", "120"}, {"Услуга", "", "", ""}};
    for (const auto& g : goods) {
        stock->Append();
        stock->FieldByName(QStringLiteral("Описание на стока/услуга"))->SetAsMemo(QString::fromUtf8(g.name));
        stock->FieldByName(QStringLiteral("Мярка"))->SetText(QString::fromUtf8(g.unit));
        stock->FieldByName(QStringLiteral("К-во"))->SetText(QString::fromUtf8(g.qty));
        stock->FieldByName(QStringLiteral("Продажна цена"))->SetText(QString::fromUtf8(g.price));
        stock->Post();  // each post refills the list
    }
    stock->SetRecNo(2);
    DataModule1->RefreshStockGrid();

    TStringGrid* grid = Stocks->StringGrid1;
    // A header row plus three goods gives 4 rows.
    ASSERT_EQ(grid->RowCount(), 4);
    // The line break stored in the memo comes back as CR LF in the cell.
    EXPECT_EQ(grid->Cells(0, 1), QStringLiteral("Хартия А4\r\nкашон"));  // as the memo gives it
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("кш."));
    EXPECT_EQ(grid->Cells(2, 1), QStringLiteral("12"));
    EXPECT_EQ(grid->Cells(0, 2), QStringLiteral("Тонер"));
    EXPECT_EQ(grid->Cells(2, 3), QString());
    EXPECT_EQ(stock->RecNo(), 2);  // the walk puts the current record back
    // A price shows in the money display form, without a currency sign.
    EXPECT_TRUE(grid->Cells(3, 2).startsWith(QStringLiteral("120"))) << grid->Cells(3, 2).toStdString();

    // Deleting a record refills the list at once.
    stock->SetRecNo(1);
    // Deleting the first good refills at once: 3 rows, with "Тонер" moved up to row 1.
    stock->Delete();
    ASSERT_EQ(grid->RowCount(), 3);
    EXPECT_EQ(grid->Cells(0, 1), QStringLiteral("Тонер"));
    // The description field's text is the whole description, not a placeholder.
    stock->SetRecNo(1);
    EXPECT_EQ(stock->FieldByName(QStringLiteral("Описание на стока/услуга"))->Text(), QStringLiteral("Тонер"));
}

}  // namespace

namespace {

// Every main-window button and every menu item, apart from separators, "Обновяване" and "Настройки
// на принтера", must run without a message or ending the program. That leaves 8 items in the 3
// top-level menus.
TEST_F(StartupTest, EveryButtonAndMenuItemRunsWithoutAnError)
{
    CreateShippedTables(DefaultFolder());
    CreateAllWindows();
    ResetTestDialogs();
    for (TSpeedButton* b : {Main->OrderBtn, Main->ReportBtn, Main->SpeedButton7, Main->SpeedButton3,
                            Main->SpeedButton1, Main->SpeedButton5})
        b->Click();
    EXPECT_EQ(Boxes(), 0);
    EXPECT_TRUE(OrderForm->Visible());
    EXPECT_TRUE(CustForm->Visible());

    // Every menu item but the ones that ask something or end the program.
    QStringList clicked;
    TMenuItem* bar = Main->MainMenu->Items();
    ASSERT_EQ(bar->Count(), 3);
    for (int i = 0; i < bar->Count(); ++i)
        for (int j = 0; j < bar->Items(i)->Count(); ++j) {
            TMenuItem* item = bar->Items(i)->Items(j);
            if (item->IsLine() || item->Caption() == QStringLiteral("Обновяване") ||
                item->Caption() == QStringLiteral("Настройки на принтера"))
                continue;
            item->Click();
            clicked << item->Caption();
        }
    EXPECT_EQ(clicked.size(), 8);
    EXPECT_EQ(Boxes(), 0);
    EXPECT_FALSE(Application->Terminated());

    // The update check from the menu says that the server (the tests' stub) has no version.
    Main->SpeedButton9->Click();
    ASSERT_EQ(Boxes(), 1);
    EXPECT_TRUE(TestDialogs().boxes[0].text.startsWith(QStringLiteral("Сървърът не върна номер на версия")));
    EXPECT_EQ(TestDialogs().boxes[0].caption, QStringLiteral("Quarnel"));
}

}  // namespace
