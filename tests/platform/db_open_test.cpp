// Table files: creating, opening, and the ways opening fails.

#include "platform/db_support.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

using namespace dbtest;

namespace {

// Exercises TTable's handling of SQLite files in temporary folders: creating a table from field
// definitions and reading it back, refusing bad definitions and changes while open, and the
// EDatabaseError messages raised when opening fails, when another connection holds a lock, when a
// field has no matching column, or when a closed table is used. Raw sqlite3 connections act as
// another workplace or as damage, writing or locking the file behind TTable. ErrorOf turns a
// thrown error into its message text, and Closed gives the exact text every data operation on a
// closed table must raise, so tests compare messages directly.
QString Closed(const QString& file)
{
    return QStringLiteral("Таблица „%1“ не е отворена.\nИзберете работно място с данни или стартирайте програмата "
                          "отново.")
        .arg(file);
}

// Runs f and returns the message of an EDatabaseError, the message of any other Exception behind
// an "other exception: " prefix, or "no exception" when f returns normally; exceptions of any
// other type propagate and fail the test. The prefix makes a comparison against a database message
// fail visibly when a different exception was raised.
template <class F>
QString ErrorOf(F&& f)
{
    try {
        f();
    } catch (const EDatabaseError& e) {
        return e.Message;
    } catch (const Exception& e) {
        return QStringLiteral("other exception: ") + e.Message;
    }
    return QStringLiteral("no exception");
}

// Runs SQL through its own SQLite connection, bypassing TTable. ASSERT_EQ in a void helper returns
// only from the helper, so a failure here marks the test failed while the calling test keeps
// running.
void RawExec(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

}  // namespace

// Fields of every kind, with unusual names, must survive creation, closing and reopening: names,
// types, sizes, order and stored values.
TEST(TableFile, CreatedTableReopensWithTheSameFieldsAndValues)
{
    LocaleGuard locale;
    QTemporaryDir dir;
    // Names with spaces, slashes, a question mark, a dot and double quotes must come back exactly
    // as given.
    const std::vector<Def> defs = {
        {QStringLiteral("Клиент №"), TFieldType::ftFloat, 0},
        {QStringLiteral("Дата на д.с.?"), TFieldType::ftBoolean, 0},
        {QStringLiteral("Стойност /общо/"), TFieldType::ftString, 255},
        {QStringLiteral("Resp.Person"), TFieldType::ftString, 255},
        {QStringLiteral("Place of publishment"), TFieldType::ftString, 255},
        {QStringLiteral("Име \"в кавички\""), TFieldType::ftString, 10},
        {QStringLiteral("Цена"), TFieldType::ftCurrency, 0},
        {QStringLiteral("Стоки и Услуги"), TFieldType::ftMemo, 240},
        {QStringLiteral("logo"), TFieldType::ftGraphic, 2},
    };
    {
        // The inner block ends this table's lifetime before the folder is listed and the file
        // reopened.
        auto t = NewTable(dir.path(), QStringLiteral("Store.DB"), defs);
        EXPECT_TRUE(t->IsEmpty());
        t->Append();
        t->FieldByName(QStringLiteral("Клиент №"))->SetText(QStringLiteral("7"));
        t->FieldByName(QStringLiteral("Дата на д.с.?"))->SetText(QStringLiteral("True"));
        t->FieldByName(QStringLiteral("Стойност /общо/"))->SetText(QStringLiteral("1 234,50 лв."));
        t->FieldByName(QStringLiteral("Име \"в кавички\""))->SetText(QStringLiteral("x\"y"));
        t->FieldByName(QStringLiteral("Цена"))->SetText(QStringLiteral("12,5"));
        t->FieldByName(QStringLiteral("Стоки и Услуги"))->SetAsMemo(QStringLiteral("ред 1\r\nред 2\r\n"));
        // The explicit length keeps the zero byte within the six bytes; without it the literal
        // would end at that byte.
        t->FieldByName(QStringLiteral("logo"))->SetAsBytes(QByteArray("\x89PNG\0\x01", 6));
        t->Post();
    }
    // Only the table file stays in the folder, under its exact name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Store.DB")});

    // OpenTable is given only the folder and the name, so everything checked below comes from the
    // file itself.
    auto t = OpenTable(dir.path(), QStringLiteral("Store.DB"));
    ASSERT_EQ(t->FieldCount(), int(defs.size()));
    // The opened fields and FieldDefs must both match the definitions in count and order.
    ASSERT_EQ(t->FieldDefs().Count(), int(defs.size()));
    for (int i = 0; i < t->FieldCount(); ++i) {
        SCOPED_TRACE(defs[size_t(i)].name.toStdString());
        EXPECT_EQ(t->Fields(i)->FieldName(), defs[size_t(i)].name);
        EXPECT_EQ(t->Fields(i)->DataType(), defs[size_t(i)].type);
        EXPECT_EQ(t->Fields(i)->Size(), defs[size_t(i)].size);
        EXPECT_EQ(t->Fields(i)->Index(), i);
        EXPECT_EQ(t->FieldDefs().Items(i).Name, defs[size_t(i)].name);
        EXPECT_EQ(t->FieldDefs().Items(i).DataType, defs[size_t(i)].type);
    }
    EXPECT_EQ(t->RecordCount(), 1);
    // An opened table that has records stands on the first one.
    EXPECT_EQ(t->RecNo(), 1);
    EXPECT_EQ(t->Fields(0)->Text(), QStringLiteral("7"));
    EXPECT_EQ(t->Fields(1)->Text(), QStringLiteral("True"));
    EXPECT_EQ(t->Fields(2)->Text(), QStringLiteral("1 234,50 лв."));
    // Resp.Person was never set and reads back empty.
    EXPECT_EQ(t->Fields(3)->Text(), QString());
    EXPECT_EQ(t->Fields(5)->Text(), QStringLiteral("x\"y"));
    EXPECT_EQ(t->Fields(6)->Text(), QStringLiteral("12,5"));
    // CRLF inside a memo is kept, the trailing one included.
    EXPECT_EQ(t->Fields(7)->AsMemo(), QStringLiteral("ред 1\r\nред 2\r\n"));
    EXPECT_EQ(t->Fields(8)->AsBytes(), QByteArray("\x89PNG\0\x01", 6));
}

// CreateTable needs at least one field, field names must be unique regardless of letter case, and
// the table's file cannot be recreated or renamed while it is open.
TEST(TableFile, CreateTableRefusesBadDefinitionsAndReplacesOldFiles)
{
    QTemporaryDir dir;
    TTable t;
    t.SetDatabaseName(dir.path());
    t.SetTableName(QStringLiteral("ae.db"));
    EXPECT_THROW(t.CreateTable(), EDatabaseError);  // no fields
    t.FieldDefs().Add(QStringLiteral("VOP"), TFieldType::ftString, 10);
    // VOP and vop clash, and the refused Add leaves the single definition in place.
    EXPECT_THROW(t.FieldDefs().Add(QStringLiteral("vop"), TFieldType::ftString, 10), EDatabaseError);
    EXPECT_EQ(t.FieldDefs().Count(), 1);

    TTable missing;
    missing.SetDatabaseName(dir.filePath(QStringLiteral("no such folder")));
    missing.SetTableName(QStringLiteral("ae.db"));
    missing.FieldDefs().Add(QStringLiteral("VOP"), TFieldType::ftString, 10);
    // Creating in a missing folder fails with a message that quotes the file name and leaves out
    // the folder path.
    const QString msg = ErrorOf([&] { missing.CreateTable(); });
    EXPECT_TRUE(msg.contains(QStringLiteral("„ae.db“"))) << msg.toStdString();
    EXPECT_FALSE(msg.contains(dir.path())) << msg.toStdString();

    t.CreateTable();
    t.Open();
    AddRecord(t, {{QStringLiteral("VOP"), QStringLiteral("0000000004")}});
    EXPECT_THROW(t.CreateTable(), EDatabaseError);  // open
    EXPECT_THROW(t.SetTableName(QStringLiteral("x.db")), EDatabaseError);
    EXPECT_THROW(t.SetDatabaseName(QStringLiteral("/")), EDatabaseError);
    t.Close();
    // Once closed, CreateTable replaces the file holding one record with an empty one, so the
    // count drops from 1 to 0.
    t.CreateTable();  // a new empty file in place of the old one
    t.Open();
    EXPECT_EQ(t.RecordCount(), 0);
}

// Each kind of file that cannot be opened raises an error quoting its name, leaves the table
// inactive, and makes later data calls raise the closed-table message.
TEST(TableFile, OpenFailuresRaiseNamingTheFile)
{
    QTemporaryDir dir;
    // Store.DB is a valid table, but it is opened below as store.db, and that open must fail as
    // well.
    CreateFile(dir.path(), QStringLiteral("Store.DB"), CustomerDefs());
    {
        QFile text(dir.filePath(QStringLiteral("customer.db")));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("Клиент;Адрес\r\nНякой;София\r\n" + QByteArray(200, 'x'));
    }
    // A zero-byte file; after it come a folder named like a table and a SQLite file whose only
    // table is t.
    QFile(dir.filePath(QStringLiteral("empty.db"))).open(QIODevice::WriteOnly);
    QDir(dir.path()).mkdir(QStringLiteral("Firm.db"));
    RawExec(dir.filePath(QStringLiteral("foreign.db")), "CREATE TABLE t(a); INSERT INTO t VALUES(1);");

    for (const QString& file : {QStringLiteral("store.db"), QStringLiteral("nothing.db"), QStringLiteral("customer.db"),
                                QStringLiteral("empty.db"), QStringLiteral("Firm.db"), QStringLiteral("foreign.db")}) {
        SCOPED_TRACE(file.toStdString());
        TTable t;
        t.SetDatabaseName(dir.path());
        t.SetTableName(file);
        const QString msg = ErrorOf([&] { t.Open(); });
        EXPECT_TRUE(msg.contains(QStringLiteral("„%1“").arg(file))) << msg.toStdString();
        // The folder path must not appear in the message, only the quoted file name.
        EXPECT_FALSE(msg.contains(dir.path())) << msg.toStdString();
        EXPECT_FALSE(t.Active());
        EXPECT_EQ(t.State(), TDataSetState::dsInactive);
        // A failed open leaves nothing half-open: RecordCount raises exactly the closed-table
        // message for that file.
        EXPECT_EQ(ErrorOf([&] { t.RecordCount(); }), Closed(file));
    }
    // The foreign files are left as they were.
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("empty.db"))).size(), 0);
}

// An exclusive transaction held by another connection makes Open raise the busy message; after
// COMMIT and closing that connection, the same TTable opens.
TEST(TableFile, LockedFileRaisesUntilTheLockEnds)
{
    QTemporaryDir dir;
    CreateFile(dir.path(), QStringLiteral("customer.db"), CustomerDefs());
    const QString path = dir.filePath(QStringLiteral("customer.db"));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
    // BEGIN EXCLUSIVE takes the write lock at once and keeps readers out until COMMIT.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    TTable t;
    t.SetDatabaseName(dir.path());
    t.SetTableName(QStringLiteral("customer.db"));
    const QString msg = ErrorOf([&] { t.Open(); });
    EXPECT_EQ(msg, QStringLiteral("Таблица „customer.db“ е заета от друго работно място.\nИзчакайте малко и опитайте "
                                  "отново."));
    EXPECT_FALSE(t.Active());

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    t.Open();
    EXPECT_TRUE(t.Active());
}

// A declared index is made only when the file can be written at open; with or without it, NextText
// and TextsDown must return the same values.
TEST(TableFile, ADeclaredIndexIsMadeWhenNobodyWritesAndSeeksAnswerAlikeWithoutIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("customer.db"));
    {
        auto t = NewTable(dir.path(), QStringLiteral("customer.db"), CustomerDefs());
        // Six rows; under А the numbers are 0003, 0007, 77 and an empty one, so order is by text,
        // not by numeric value.
        for (const char* r : {"А|0003", "Б|0009", "А|0007", "А|77", "А|", "В|0001"}) {
            const QStringList v = QString::fromUtf8(r).split(QLatin1Char('|'));
            AddRecord(*t, {{QStringLiteral("Фирма"), v[0]}, {QStringLiteral("ИН по ЗДДС"), v[1]}});
        }
    }
    TTable t;
    t.SetDatabaseName(dir.path());
    t.SetTableName(QStringLiteral("customer.db"));
    // The lower-case фирма still names the Фирма field.
    t.DeclareIndex({QStringLiteral("фирма"), QStringLiteral("ИН по ЗДДС")});
    const auto seeks = [&t] {
        const TField* firm = t.FieldByName(QStringLiteral("Фирма"));
        // Per the expected list, NextText gives the next value of Фирма after the one passed: from
        // nothing А, from А Б, and from В, the last value, an empty string.
        QStringList found{t.NextText({}, firm, {}), t.NextText({}, firm, QStringLiteral("А")),
                          t.NextText({}, firm, QStringLiteral("В"))};
        // Within Фирма = А, TextsDown walks ИН по ЗДДС downward from 0008, handing each value to
        // the callback until it returns true: 77 sorts above 0008 as text and is not reached, 0007
        // is passed on, 0003 ends the walk, and the empty value is never visited.
        t.TextsDown({{firm, QStringLiteral("А")}}, t.FieldByName(QStringLiteral("ИН по ЗДДС")), QStringLiteral("0008"),
                    [&found](const QString& text) {
                        found << text;
                        return text == QStringLiteral("0003");
                    });
        return found;
    };
    const QStringList expected{"А", "Б", "", "0007", "0003"};
    // Another workplace is writing: the file opens at once, without the index.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the reserved lock, so others may still read but no one else can write,
    // and no index can be made.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    t.Open();
    // Counts the file's indexes through the other connection.
    const auto indexes = [other] {
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(other, "SELECT count(*) FROM sqlite_master WHERE type='index'", -1, &q, nullptr);
        sqlite3_step(q);
        const int n = sqlite3_column_int(q, 0);
        sqlite3_finalize(q);
        return n;
    };
    const int before = indexes();
    EXPECT_EQ(seeks(), expected);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    t.Close();
    t.Open();
    // After the writer commits, a fresh Open adds exactly one index.
    EXPECT_EQ(indexes(), before + 1);
    EXPECT_EQ(seeks(), expected);
    sqlite3_close(other);
    // A table that declares none opens the file as before.
    EXPECT_EQ(OpenTable(dir.path(), QStringLiteral("customer.db"))->RecordCount(), 6);
}

// Every data operation on a closed table raises the same closed-table message, while IsEmpty and
// State answer without raising.
TEST(TableFile, ClosedTableRefusesDataOperations)
{
    QTemporaryDir dir;
    auto t = NewTable(dir.path(), QStringLiteral("customer.db"), CustomerDefs());
    AddRecord(*t, {{QStringLiteral("Фирма"), QStringLiteral("А")}});
    TField* firm = t->FieldByName(QStringLiteral("Фирма"));
    t->Close();
    t->Close();  // twice is harmless

    // Each operation is named so a failing one is reported by name.
    const std::vector<std::pair<const char*, std::function<void()>>> ops = {
        {"RecordCount", [&] { t->RecordCount(); }}, {"RecNo", [&] { t->RecNo(); }},
        {"SetRecNo", [&] { t->SetRecNo(1); }},      {"First", [&] { t->First(); }},
        {"Next", [&] { t->Next(); }},               {"Last", [&] { t->Last(); }},
        {"Prior", [&] { t->Prior(); }},             {"Append", [&] { t->Append(); }},
        {"Edit", [&] { t->Edit(); }},               {"Post", [&] { t->Post(); }},
        {"Cancel", [&] { t->Cancel(); }},           {"Delete", [&] { t->Delete(); }},
        {"Refresh", [&] { t->Refresh(); }},         {"Text", [&] { firm->Text(); }},
        {"SetText", [&] { firm->SetText(QStringLiteral("Б")); }},
    };
    for (const auto& [name, op] : ops)
        EXPECT_EQ(ErrorOf(op), Closed(QStringLiteral("customer.db"))) << name;
    EXPECT_TRUE(t->IsEmpty());
    EXPECT_EQ(t->State(), TDataSetState::dsInactive);
    // FieldByName on a closed table raises the missing-field message, not the closed one.
    EXPECT_EQ(ErrorOf([&] { t->FieldByName(QStringLiteral("Фирма")); }),
              QStringLiteral("Полето „Фирма“ липсва в таблица „customer.db“.\nИзберете папката, в която са данните на "
                             "програмата."));

    t->Open();  // the field object comes back
    // After reopening, a lower-case lookup returns the same TField pointer held from before
    // closing, and it reads the stored value again.
    EXPECT_EQ(t->FieldByName(QStringLiteral("фирма")), firm);
    EXPECT_EQ(firm->Text(), QStringLiteral("А"));
}

// Open and Close put no events in the EventLog, but a data link sees the first record on open and
// nothing on close.
TEST(TableFile, OpeningAndClosingFireNoEventsButTellTheLinks)
{
    QTemporaryDir dir;
    {
        auto t = NewTable(dir.path(), QStringLiteral("stock.db"), StockDefs());
        AddRecord(*t, {{QStringLiteral("Мярка"), QStringLiteral("бр.")}});
        AddRecord(*t, {{QStringLiteral("Мярка"), QStringLiteral("кг")}});
    }
    TTable t;
    t.SetDatabaseName(dir.path());
    t.SetTableName(QStringLiteral("stock.db"));
    EventLog log;
    log.Attach(t);
    TDataSource source;
    source.SetDataSet(&t);
    ProbeLink link(QStringLiteral("Мярка"));
    link.SetDataSource(&source);
    EXPECT_EQ(link.Last(), QStringLiteral("<none>"));

    t.Open();
    EXPECT_TRUE(log.events.isEmpty());
    EXPECT_EQ(link.Last(), QStringLiteral("бр."));
    // Of the two records the cursor is on the first, so Bof is true and Eof false.
    EXPECT_TRUE(t.Bof());
    EXPECT_FALSE(t.Eof());
    t.Close();
    EXPECT_TRUE(log.events.isEmpty());
    EXPECT_EQ(link.Last(), QStringLiteral("<none>"));
    EXPECT_FALSE(link.Active());
}

// A listed field with no column of exactly that name in the file makes Open fail as damage, naming
// both table and field.
TEST(TableFile, AFieldThatIsNoColumnOfTheFileIsDamage)
{
    QTemporaryDir dir;
    auto t = NewTable(dir.path(), QStringLiteral("customer.db"), CustomerDefs());
    AddRecord(*t, {{QStringLiteral("Фирма"), QStringLiteral("Фирма ООД")}, {QStringLiteral("Адрес"), QStringLiteral("София")}});
    t->Close();
    const QString path = t->FilePath();
    // The field list names "Адрес"; the records hold it under another name.
    const auto damagedAddress = [&] {  // the table and the field named
        const QString e = ErrorOf([&] { t->Open(); });
        return e.contains(QStringLiteral("„customer.db“ е повредена")) && e.contains(QStringLiteral("„Адрес“"));
    };
    RawExec(path, "ALTER TABLE records RENAME COLUMN \"Адрес\" TO \"Адрес2\"");
    EXPECT_TRUE(damagedAddress());
    EXPECT_FALSE(t->Active());
    RawExec(path, "ALTER TABLE records RENAME COLUMN \"Адрес2\" TO \"адрес\"");  // letter case differs
    EXPECT_TRUE(damagedAddress());
    // Restoring the exact name lets the file open again, with the stored value intact.
    RawExec(path, "ALTER TABLE records RENAME COLUMN \"адрес\" TO \"Адрес\"");
    t->Open();
    EXPECT_EQ(t->FieldByName(QStringLiteral("Адрес"))->Text(), QStringLiteral("София"));
}

// CreateTable must start a fresh file even with a hot journal beside it, whether the torn file is
// still there or already deleted.
TEST(TableFile, CreateTableIgnoresTheJournalOfAFileKilledWhileWriting)
{
    for (const bool oldFileLeft : {false, true}) {
        SCOPED_TRACE(oldFileLeft ? "old file still there" : "old file deleted");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ae.db"));
        {
            auto old = NewTable(dir.path(), QStringLiteral("ae.db"), CustomerDefs());
            // 40 records of 3000 letters each, cycling through a to z by i % 26, make the file
            // span many pages.
            for (int i = 0; i < 40; ++i)
                AddRecord(*old, {{QStringLiteral("Фирма"), QString(3000, QLatin1Char('a' + i % 26))}});
        }
        // A writer's journal as a kill in the middle of its commit leaves it:
        // synced, with the file already partly overwritten.
        {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
            // cache_size=1 leaves room for a single page in memory, so SQLite writes changed pages
            // into the file before the transaction commits.
            ASSERT_EQ(sqlite3_exec(db,
                                   "PRAGMA cache_size=1; BEGIN; UPDATE records SET \"Адрес\"=hex(randomblob(2000));"
                                   "DELETE FROM records WHERE \"__row\">20;",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            // Copies taken while the transaction is open are the only record of the crashed state,
            // since the ROLLBACK below restores the file and removes its journal.
            ASSERT_TRUE(QFile::copy(path + QStringLiteral("-journal"), dir.filePath(QStringLiteral("hot"))));
            if (oldFileLeft) {
                ASSERT_TRUE(QFile::copy(path, dir.filePath(QStringLiteral("torn"))));
            }
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }
        // The real file is removed and, in one case, replaced by the torn copy; the journal copy
        // then goes back under the name SQLite looks for beside the file.
        ASSERT_TRUE(QFile::remove(path));
        if (oldFileLeft) {
            ASSERT_TRUE(QFile::rename(dir.filePath(QStringLiteral("torn")), path));
        }
        ASSERT_TRUE(QFile::rename(dir.filePath(QStringLiteral("hot")), path + QStringLiteral("-journal")));

        TTable t;
        t.SetDatabaseName(dir.path());
        t.SetTableName(QStringLiteral("ae.db"));
        t.FieldDefs().Add(QStringLiteral("VOP"), TFieldType::ftString, 10);
        t.CreateTable();
        // No journal remains after CreateTable, so no later open can roll it back into the new
        // file.
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-journal")));
        t.Open();
        // Only the new definition remains, with none of the old rows.
        EXPECT_EQ(t.FieldCount(), 1);
        EXPECT_EQ(t.RecordCount(), 0);
        AddRecord(t, {{QStringLiteral("VOP"), QStringLiteral("0000000001")}});
        t.Close();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        sqlite3_stmt* check = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
        sqlite3_finalize(check);
        sqlite3_close(db);
    }
}
