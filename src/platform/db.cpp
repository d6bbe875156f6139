/*
 * Stores each table of the program as its own SQLite file and serves it as a cursor-style dataset.
 * TTable opens a file and checks its header id and recorded field list against the fields the code
 * declared. It keeps the ordered record keys in memory and reads values lazily, one column of up
 * to 256 records at a time, into a small page cache. Edits go into a buffer and are written on
 * Post as one write unit that refuses a field another workplace changed meanwhile, while TField
 * converts between user text and stored values. TDataSource and TDataLink pass state, record and
 * field notices on to bound controls, and TDatabaseTransaction attaches several table files to one
 * connection, routes the tables through it and restores the user's pending edits on rollback.
 */
#include "platform/db.h"

#include "platform/locale.h"
#include "platform/moneytext.h"
#include "platform/sysutils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

// File layout: a table "records" with one column per field (the field names as
// they are) and a hidden "__row" key that keeps insertion order, a table
// "__fields" that records each field's position, type and size, and a table
// "__keys" with the highest key ever given, so that a key is never given twice
// (another workplace may still show a deleted record). The header's
// application id marks the file as ours.

namespace {

// Written into the header by CreateTable and compared by Open; a file carrying any other id is
// refused as not a table of the program.
constexpr int kApplicationId = 0x51524E4C;  // "QRNL"
// Also the size of one cache page: record index 600 falls in page 2 (600 / 256) at offset 88 (600
// - 512).
constexpr int kPageRows = 256;               // records fetched per column at a time
// Pages held at most; once full, Cached takes over the least recently used page, so at most 16 *
// 256 = 4096 records per column stay in memory.
constexpr size_t kMaxPages = 16;
// How long a lock by another user is waited out: a save touches several tables
// and a few workplaces may queue for them.
constexpr int kLockWaitMs = 5000;

// Makes an SQL identifier by doubling embedded double quotes and wrapping the whole in double
// quotes: a field named a"b becomes "a""b". Field, schema and index names in built statements pass
// through this.
QString Quote(const QString& id)
{
    QString s = id;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// Name stored in the type column of __fields; TypeFromName reverses it, so renaming an entry here
// makes existing files fail Open with the unknown-type message.
const char* TypeName(TFieldType t)
{
    switch (t) {
    case TFieldType::ftString: return "String";
    case TFieldType::ftFloat: return "Float";
    case TFieldType::ftCurrency: return "Currency";
    case TFieldType::ftBoolean: return "Boolean";
    case TFieldType::ftMemo: return "Memo";
    case TFieldType::ftGraphic: return "Graphic";
    }
    // A value outside the listed enumerators is recorded as String.
    return "String";
}

bool TypeFromName(const QString& name, TFieldType& type)
{
    // Linear search over the six types with an exact, case-sensitive comparison; on no match it
    // returns false and leaves type as it was.
    for (TFieldType t : {TFieldType::ftString, TFieldType::ftFloat, TFieldType::ftCurrency,
                         TFieldType::ftBoolean, TFieldType::ftMemo, TFieldType::ftGraphic}) {
        if (name == QLatin1String(TypeName(t))) {
            type = t;
            return true;
        }
    }
    return false;
}

const char* ColumnType(TFieldType t)
{
    // Declared column type (SQLite affinity) for a field: Float and Currency get REAL, Boolean
    // INTEGER, Graphic BLOB, String and Memo TEXT. Affinity only steers conversion, so a column
    // can still hold text written by another program, which Decode deals with.
    switch (t) {
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency: return "REAL";
    case TFieldType::ftBoolean: return "INTEGER";
    case TFieldType::ftGraphic: return "BLOB";
    default: return "TEXT";
    }
}

// The user reads a table by its file name; the folder is the data folder.
QString TableFile(const QString& path) { return QFileInfo(path).fileName(); }

const QString kChooseDataFolder = QStringLiteral("Изберете папката, в която са данните на програмата.");

// Each of these message builders names the table by its file name only, through TableFile, never
// by the full path.
QString NotATableText(const QString& path)
{
    return QStringLiteral("Файлът „%1“ не е таблица на програмата.\n").arg(TableFile(path)) + kChooseDataFolder;
}

QString CreateFailedText(const QString& path)
{
    return QStringLiteral("Таблица „%1“ не може да бъде създадена.\nПроверете правата за запис в папката с данни и "
                          "свободното място на диска.")
        .arg(TableFile(path));
}

QString DeletedByOtherText(const QString& path)
{
    return QStringLiteral("Записът в таблица „%1“ е изтрит от друго работно място.\nОткажете промяната и отворете "
                          "прозореца отново.")
        .arg(TableFile(path));
}

// A field value as the user reads it in a message.
QString ShownValue(const QVariant& v, TFieldType type)
{
    if (v.isNull())
        return QStringLiteral("празно");
    // Used by FailChangedElsewhere to list another workplace's values: null shows the empty word,
    // Currency is formatted with two decimals and not quoted, and a picture is only named, never
    // shown.
    switch (type) {
    case TFieldType::ftFloat: return QStringLiteral("„%1“").arg(FloatToStr(v.toDouble()));
    case TFieldType::ftCurrency: return FormatFloat(QStringLiteral("0.00"), v.toDouble());  // money as money: "13,00"
    case TFieldType::ftBoolean: return v.toBool() ? QStringLiteral("да") : QStringLiteral("не");
    case TFieldType::ftGraphic: return QStringLiteral("друга картина");
    default: return QStringLiteral("„%1“").arg(Excerpt(v.toString()));
    }
}

QString FieldMissingText(const QString& field, const QString& path)
{
    return QStringLiteral("Полето „%1“ липсва в таблица „%2“.\n").arg(field, TableFile(path)) + kChooseDataFolder;
}

QString OpenTableText(const QString& path)
{
    return QStringLiteral("Вътрешна грешка: таблица „%1“ е отворена, а трябва да е затворена.\nСтартирайте програмата "
                          "отново.")
        .arg(TableFile(path));
}

QString ErrorText(sqlite3*, int rc, const QString& path)
{
    const QString file = TableFile(path);
    // Masks off the extended part that OpenConnection turns on, so an extended code still reaches
    // its primary case: SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xFF = 5, SQLITE_BUSY.
    switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("Таблица „%1“ е заета от друго работно място.\nИзчакайте малко и опитайте отново.").arg(file);
    case SQLITE_NOTADB: return NotATableText(path);
    case SQLITE_CORRUPT:
        return QStringLiteral("Таблица „%1“ е повредена.\nВъзстановете я от резервно копие.").arg(file);
    case SQLITE_CANTOPEN:
        return QStringLiteral("Таблица „%1“ не може да бъде отворена.\nПроверете дали папката с данни е достъпна.")
            .arg(file);
    case SQLITE_READONLY:
        return QStringLiteral("Таблица „%1“ е само за четене.\nПроверете правата за запис в папката с данни.").arg(file);
    case SQLITE_FULL:
        return QStringLiteral("Дискът е пълен: таблица „%1“ не може да бъде записана.\nОсвободете място на диска и "
                              "опитайте отново.")
            .arg(file);
    default:
        return QStringLiteral("Таблица „%1“ не може да бъде прочетена или записана.\nПроверете дали папката с данни е "
                              "достъпна и опитайте отново.")
            .arg(file);
    }
}

[[noreturn]] void Fail(sqlite3* db, int rc, const QString& file)
{
    // SQLite failures in this file end here or in ErrorText, so callers receive EDatabaseError
    // carrying the user text, not a raw result code.
    throw EDatabaseError(ErrorText(db, rc, file));
}

void Exec(sqlite3* db, const QString& sql, const QString& file)
{
    // Runs one or several semicolon-separated statements without reading results; sqlite3_exec
    // stops at the first failing statement and its code becomes an exception.
    int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        Fail(db, rc, file);
}

sqlite3_stmt* Prepare(sqlite3* db, const QString& sql, const QString& file)
{
    sqlite3_stmt* stmt = nullptr;
    QByteArray text = sql.toUtf8();
    // SQLITE_PREPARE_PERSISTENT hints that the statement is kept and reused, as the cached
    // statements of TTable::Impl are. On failure stmt may still be set, so it is finalized before
    // throwing.
    int rc = sqlite3_prepare_v3(db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                                nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        Fail(db, rc, file);
    }
    return stmt;
}

// Leaves a statement reset so that no lock outlives its use.
struct StmtUse {
    // Scope guard for a cached statement: whatever path leaves the scope, including an exception,
    // the statement is reset before the next use.
    explicit StmtUse(sqlite3_stmt* s) : stmt(s) {}
    ~StmtUse()
    {
        // Reset ends the statement's run so the lock it holds is released and it can be stepped
        // again; clearing bindings keeps one use's values out of the next.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    StmtUse(const StmtUse&) = delete;
    StmtUse& operator=(const StmtUse&) = delete;
    sqlite3_stmt* stmt;
};

// One-off statements.
struct Stmt {
    // Prepare throws before the object exists, so the destructor only runs for a prepared
    // statement.
    Stmt(sqlite3* db, const QString& sql, const QString& file) : stmt(Prepare(db, sql, file)) {}
    ~Stmt() { sqlite3_finalize(stmt); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    sqlite3_stmt* stmt;
};

sqlite3* OpenConnection(const QString& path, int flags)
{
    sqlite3* db = nullptr;
    // One thread uses each connection.
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    // sqlite3_open_v2 can return a connection handle even when it fails, so the message is built
    // first and the handle is closed afterwards.
    if (rc != SQLITE_OK) {
        QString msg = ErrorText(db, rc, path);
        sqlite3_close_v2(db);
        throw EDatabaseError(msg);
    }
    // Extended result codes give finer failures; ErrorText masks them back to the primary codes it
    // knows.
    sqlite3_extended_result_codes(db, 1);
    // An unknown column must be an error, not a string literal of its name.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // Waits up to kLockWaitMs for another connection's lock before SQLITE_BUSY is reported;
    // RemoveLeftoverJournal, MakeIndex and RemoveOrphanSuperJournals set the wait to 0 to try once
    // and give up.
    sqlite3_busy_timeout(db, kLockWaitMs);
    return db;
}

QVariant Decode(sqlite3_stmt* stmt, int col, TFieldType type)
{
    // The field's type, not the stored type, chooses the reading. SQL NULL gives a null variant,
    // and so do empty text and an empty blob, so empty and missing look the same to callers.
    int kind = sqlite3_column_type(stmt, col);
    if (kind == SQLITE_NULL)
        return {};
    switch (type) {
    case TFieldType::ftString:
    case TFieldType::ftMemo: {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
        int n = sqlite3_column_bytes(stmt, col);
        if (n == 0)
            return {};
        return QString::fromUtf8(text, n);
    }
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
        if (kind == SQLITE_TEXT) {
            // A number another program stored as text, with either decimal mark.
            static const QRegularExpression plain(
                QStringLiteral("^[+-]?(?:\\d+(?:[.,]\\d*)?|[.,]\\d+)(?:[eE][+-]?\\d+)?$"));
            const QString raw = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, col)));
            QString t = raw.trimmed();
            if (plain.match(t).hasMatch()) {
                bool ok = false;
                const double v = t.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
                if (ok && std::isfinite(v))
                    return v;
            }
            // Kept as stored: shown as it is and refused where a number is needed,
            // never read as an empty value.
            return raw;
        }
        // INTEGER and REAL storage both read as a double.
        return sqlite3_column_double(stmt, col);
    case TFieldType::ftBoolean:
        // Boolean text from another program: only true or false, in any case, count; any other
        // text reads as null, unlike numbers, which keep their text.
        if (kind == SQLITE_TEXT) {
            QString t = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, col)));
            if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                return true;
            if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                return false;
            return {};
        }
        // Any nonzero integer is true; a REAL such as 0.5 is truncated to 0 by
        // sqlite3_column_int64 and so reads false.
        return sqlite3_column_int64(stmt, col) != 0;
    case TFieldType::ftGraphic: {
        const void* data = sqlite3_column_blob(stmt, col);
        int n = sqlite3_column_bytes(stmt, col);
        if (n == 0)
            return {};
        return QByteArray(static_cast<const char*>(data), n);
    }
    }
    return {};
}

void Bind(sqlite3_stmt* stmt, int pos, const QVariant& v, TFieldType type)
{
    // Inverse of Decode for one 1-based parameter. A null variant binds SQL NULL whatever the
    // type. SQLITE_TRANSIENT makes SQLite copy the bytes, since each QByteArray dies at the end of
    // its case.
    if (v.isNull()) {
        sqlite3_bind_null(stmt, pos);
        return;
    }
    switch (type) {
    case TFieldType::ftString:
    case TFieldType::ftMemo: {
        QByteArray u = v.toString().toUtf8();
        sqlite3_bind_text(stmt, pos, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        break;
    }
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
        if (v.typeId() == QMetaType::QString) {
            // Stored text that is no number goes back as it was, never as 0.
            QByteArray u = v.toString().toUtf8();
            sqlite3_bind_text(stmt, pos, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_double(stmt, pos, v.toDouble());
        }
        break;
    // Stored as 0 or 1, which Decode reads back through its nonzero test.
    case TFieldType::ftBoolean: sqlite3_bind_int(stmt, pos, v.toBool() ? 1 : 0); break;
    case TFieldType::ftGraphic: {
        QByteArray b = v.toByteArray();
        sqlite3_bind_blob(stmt, pos, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

// Decimal text with the locale's separator, blanks around allowed.
double ParseFloat(const QString& text)
{
    // Only the locale's separator is accepted: with a comma locale "3,14" parses, while "3.14"
    // fails, since the dot is neither a digit nor the separator.
    const QChar sep = FormatSettings().DecimalSeparator;
    QString t = text.trimmed();
    bool valid = !t.isEmpty();
    int i = 0;
    // One leading sign is allowed; a second sign fails as an unknown character.
    if (valid && (t[0] == QLatin1Char('+') || t[0] == QLatin1Char('-')))
        ++i;
    int digits = 0;
    bool seenSep = false;
    // One pass over the characters: digits are counted, at most one separator may appear, and an
    // exponent needs a mantissa digit before it. "-,5" passes with one digit, "," alone fails the
    // digit count, "1,2,3" fails at the second separator.
    for (; valid && i < t.size(); ++i) {
        QChar c = t[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            ++digits;
        } else if (c == sep && !seenSep) {
            seenSep = true;
        } else if ((c == QLatin1Char('e') || c == QLatin1Char('E')) && digits > 0) {
            // The exponent branch consumes the rest and leaves the loop: "2e5" passes, while "2e"
            // has no exponent digit and "2e5x" does not end there, so both fail.
            ++i;
            if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
                ++i;
            int expDigits = 0;
            for (; i < t.size() && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9'); ++i)
                ++expDigits;
            valid = expDigits > 0 && i == t.size();
            break;
        } else {
            valid = false;
        }
    }
    valid = valid && digits > 0;
    double v = 0;
    if (valid) {
        QString c = t;
        c.replace(sep, QLatin1Char('.'));
        v = c.toDouble(&valid);
    }
    // The message shows the input as given, untrimmed.
    if (!valid)
        throw EConvertError(InvalidNumberText(text));
    return v;
}

// A journal left beside the file by a killed writer belongs to the old file:
// SQLite would play it back into the new one. An old file still there is
// rolled back by SQLite itself first; one another workplace is writing is not
// replaced.
void RemoveStaleJournal(const QString& path)
{
    // The journal is checked beside the target name, not beside the temporary file being built.
    const QString journal = path + QStringLiteral("-journal");
    if (!QFileInfo::exists(journal))
        return;
    // When the target exists, opening it and taking the write lock lets SQLite play a hot journal
    // back into that old file; the empty transaction is then rolled back.
    if (QFileInfo(path).isFile()) {
        sqlite3* old = nullptr;
        try {
            old = OpenConnection(path, SQLITE_OPEN_READWRITE);
        } catch (const EDatabaseError&) {
        }
        if (old) {
            // BEGIN IMMEDIATE takes the write lock at once; busy or locked means another workplace
            // is writing, and the create is refused instead of deleting that writer's journal.
            int rc = sqlite3_exec(old, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK)
                sqlite3_exec(old, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close_v2(old);
            if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED)
                throw EDatabaseError(ErrorText(nullptr, rc, path));
        }
    }
    // A journal still there now was not consumed by the old file or has no file; if it cannot be
    // removed, the create stops with a message naming both files.
    if (QFileInfo::exists(journal) && !QFile::remove(journal))
        throw EDatabaseError(QStringLiteral("Таблица „%1“ не може да бъде създадена: старият файл „%2“ не може да бъде "
                                           "изтрит.\nПроверете правата за запис в папката с данни.")
                                 .arg(TableFile(path), TableFile(journal)));
}

// A killed writer can leave a journal that is no longer hot (not yet synced, or
// of a commit over several files that was complete). SQLite rolls a hot journal
// back when it takes the lock; with the write lock held no writer is at work,
// so what is left belongs to no one.
void RemoveLeftoverJournal(sqlite3* db, const QString& path)
{
    const QString journal = path + QStringLiteral("-journal");
    // Nothing to do without a journal, so a normal open pays only for this existence check.
    if (!QFileInfo::exists(journal))
        return;
    // Zero wait: a file another workplace is writing is left alone and cleaned at a later open;
    // the usual wait is restored afterwards either way.
    sqlite3_busy_timeout(db, 0);
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
        // The journal goes while the write lock is held, then the empty transaction is rolled
        // back; a failed removal is not reported.
        QFile::remove(journal);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_busy_timeout(db, kLockWaitMs);
}

// A declared index the file lacks, made unless another workplace is writing
// (it is tried again at the next open); names not in the file make none.
void MakeIndex(sqlite3* db, const QStringList& names, const std::vector<TFieldDef>& defs)
{
    QStringList columns;
    for (const QString& name : names) {
        // Names match the file's fields ignoring case; a single unknown name drops the whole
        // index, not only that column.
        auto it = std::find_if(defs.begin(), defs.end(), [&name](const TFieldDef& def) {
            return def.Name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (it == defs.end())
            return;
        columns << it->Name;
    }
    // The index name is "__by " plus the file's own spelling of the columns joined by commas:
    // fields date and Code declared as Date,Code give "__by date,Code" when the file spells them
    // so.
    const QByteArray index = (QStringLiteral("__by ") + columns.join(QLatin1Char(','))).toUtf8();
    sqlite3_stmt* q = nullptr;
    // Looking the index up first avoids taking the write lock when it already exists; a failed
    // prepare simply skips the index.
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type='index' AND name=?1", -1, &q, nullptr) != SQLITE_OK) {
        sqlite3_finalize(q);
        return;
    }
    sqlite3_bind_text(q, 1, index.constData(), int(index.size()), SQLITE_STATIC);
    const bool exists = sqlite3_step(q) == SQLITE_ROW;
    sqlite3_finalize(q);
    if (exists)
        return;
    QStringList quoted;
    for (const QString& c : columns)
        quoted << Quote(c);
    const QByteArray sql = QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON \"records\"(%2)")
                               .arg(Quote(QString::fromUtf8(index)), quoted.join(QLatin1Char(',')))
                               .toUtf8();
    // Zero wait for the CREATE; a failure such as busy is ignored and the next Open tries again.
    sqlite3_busy_timeout(db, 0);
    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db, kLockWaitMs);
}

// A commit over several files writes a super-journal "<first file>-mj…" that
// names the files' journals. A commit killed before those journals point to it
// leaves it behind for good. It is removed once none of the journals it names
// is left (their files are rolled back) and no commit of its first file runs:
// every commit over several files holds that file's write lock throughout.
void RemoveOrphanSuperJournals(const QString& folder)
{
    // Capture 1 is the name of the commit's first file; entries not fitting the pattern are
    // skipped.
    static const QRegularExpression pattern(QStringLiteral("^(.+)-mj[0-9A-F]{6}9[0-9A-F]{2}$"));
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral("*-mj*")}, QDir::Files);
    for (const QString& name : names) {
        const QRegularExpressionMatch m = pattern.match(name);
        if (!m.hasMatch())
            continue;
        const QString first = dir.filePath(m.captured(1));
        // A super-journal whose first file is missing, or whose first file cannot be opened, is
        // kept.
        if (!QFileInfo(first).isFile())
            continue;
        sqlite3* db = nullptr;
        try {
            db = OpenConnection(first, SQLITE_OPEN_READWRITE);
        } catch (const EDatabaseError&) {
            continue;
        }
        // Zero wait: when the first file is busy the super-journal is left for a later open.
        sqlite3_busy_timeout(db, 0);
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
            QFile super(dir.filePath(name));
            // A super-journal that cannot be opened counts as needed and is kept. Its content is
            // read as journal paths separated by NUL bytes; any one of them still present keeps
            // it.
            bool needed = !super.open(QIODevice::ReadOnly);
            // The journals are named with the writer's own path; they lie in this folder.
            if (!needed)
                for (const QByteArray& journal : super.readAll().split('\0'))
                    if (!journal.isEmpty() &&
                        QFileInfo::exists(dir.filePath(QFileInfo(QFile::decodeName(journal)).fileName())))
                        needed = true;
            super.close();
            if (!needed)
                QFile::remove(dir.filePath(name));
            // The empty transaction is ended whether or not the super-journal was removed, before
            // the connection closes.
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        sqlite3_close_v2(db);
    }
}

}  // namespace

// ---------------------------------------------------------------- field defs

void TFieldDefs::Add(const QString& name, TFieldType type, int size, bool required)
{
    // Names are unique ignoring case, as FindField and Open compare them; a duplicate is an
    // internal error, not merged.
    for (const TFieldDef& d : defs_)
        if (d.Name.compare(name, Qt::CaseInsensitive) == 0)
            throw EDatabaseError(QStringLiteral("Вътрешна грешка: полето „%1“ е описано два пъти.").arg(name));
    defs_.push_back(TFieldDef{name, type, size, required});
}

const TFieldDef& TFieldDefs::Items(int index) const
{
    // Indexes outside 0..Count()-1 raise EListError instead of reading out of range.
    if (index < 0 || index >= Count())
        throw EListError(ListIndexText(index));
    return defs_[size_t(index)];
}

// ---------------------------------------------------------------- table state

struct TTable::Impl {
    QString folder;
    QString tableName;
    TFieldDefs defs;
    // Objects are appended and not removed while the table lives, so TField pointers held by
    // handlers or controls stay valid across Close and Open.
    std::vector<std::unique_ptr<TField>> owned;  // every field object ever made
    std::vector<TField*> fields;                 // the open file's fields, in order
    // Fields made by DeclareField; Open requires each in the file with the same type, and after
    // Close only these are left in fields.
    std::vector<TField*> declared;
    std::vector<QStringList> indexes;  // declared, by field names

    QString path;  // file of the open table
    // The table's own connection, opened by Open and closed by Close or the destructor; conn
    // differs from it only while a transaction routes the table elsewhere.
    sqlite3* own = nullptr;
    sqlite3* conn = nullptr;  // own, or the transaction's connection
    // Schema the records are addressed in: main on the own connection, or the alias t1, t2 and so
    // on under which a transaction attached this file.
    QString schema = QStringLiteral("main");
    // Transaction the table is taking part in, or null; set and cleared only through SwitchTo.
    TDatabaseTransaction* tx = nullptr;

    std::vector<qint64> rows;  // keys in record order (ascending)
    qint64 readVersion = -1;   // the file's data version when rows were read; -1 unknown
    // Index into rows of the current record, -1 when there are none; bof and eof record that a
    // move tried to pass an end.
    int cur = -1;
    bool bof = true;
    bool eof = true;
    // Any state but dsInactive means the table is open.
    TDataSetState state = TDataSetState::dsInactive;
    std::vector<QVariant> buf;   // the record being edited or appended
    std::vector<QVariant> orig;  // the edited record as it was shown when the edit began
    std::vector<bool> dirty;     // fields written since Edit
    bool modified = false;
    // Nesting depth of UpdateData notices; while above zero, SetFieldValue sends no per-field
    // notice, so controls writing back their text do not set each other off.
    int updatingData = 0;

    // A change the user had pending when a database transaction began belongs
    // to the user: when the transaction rolls back, it is pending again.
    struct PendingEdit {
        // State, buffers and flags are copied as they were at the first post inside the
        // transaction; key is the edited record's key, -1 for an insert.
        TDataSetState state = TDataSetState::dsBrowse;
        std::vector<QVariant> buf, orig;
        std::vector<bool> dirty;
        bool modified = false;
        qint64 key = -1;
    };
    // Set when a transaction starts while this table is editing: that edit belongs to the user.
    bool keepOnRollback = false;
    // Snapshot of that edit taken at its first post inside the transaction; Rollback uses it to
    // make the edit pending again.
    std::optional<PendingEdit> postedInTx;

    // Values of browsed records, fetched a column of kPageRows records at a time.
    struct Page {
        // Page number, record index / kPageRows, or -1 for a fresh page; used is the clock value
        // of the last access, for least-recently-used replacement.
        int no = -1;
        quint64 used = 0;
        // One vector per field, empty until that column of the page is read, so a page holds only
        // the columns asked for.
        std::vector<std::vector<QVariant>> cols;
    };
    std::vector<Page> pages;
    quint64 clock = 0;

    // One range query per field, made on demand by ColumnStmt. These and the row, insert,
    // key-counter and delete statements are bound to conn and are finalized whenever conn changes
    // or closes.
    std::vector<sqlite3_stmt*> columnStmts;
    sqlite3_stmt* rowStmt = nullptr;
    sqlite3_stmt* insertStmt = nullptr;
    sqlite3_stmt* keysStmt = nullptr;
    sqlite3_stmt* deleteStmt = nullptr;
    bool hasKeys = false;  // the file has its key counter

    // Data sources bound to this table, kept by TDataSource; the table's destructor clears their
    // pointer back to it.
    std::vector<TDataSource*> sources;

    // Schema-qualified records table, e.g. "main"."records", or "t1"."records" under a
    // transaction.
    QString Records() const { return Quote(schema) + QStringLiteral(".\"records\""); }
    bool Editing() const { return state == TDataSetState::dsEdit || state == TDataSetState::dsInsert; }
    int FieldCount() const { return int(fields.size()); }

    void FinalizeStatements()
    {
        // Pointers are set to null so the lazy getters prepare afresh on the next connection.
        for (sqlite3_stmt*& s : columnStmts) {
            sqlite3_finalize(s);
            s = nullptr;
        }
        for (sqlite3_stmt** s : {&rowStmt, &insertStmt, &keysStmt, &deleteStmt}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
    }

    QString ColumnList() const
    {
        QStringList cols;
        for (TField* f : fields)
            cols << Quote(f->FieldName());
        return cols.join(QLatin1Char(','));
    }

    sqlite3_stmt* ColumnStmt(int col)
    {
        // Resized when the field count changed since the slots were made. The query selects a key
        // range rather than a key list, so keys another workplace added inside the range come back
        // too and LoadColumn skips them.
        if (columnStmts.size() != fields.size())
            columnStmts.assign(fields.size(), nullptr);
        sqlite3_stmt*& s = columnStmts[size_t(col)];
        if (!s)
            s = Prepare(conn,
                        QStringLiteral("SELECT \"__row\",%1 FROM %2 WHERE \"__row\" BETWEEN ?1 AND ?2 "
                                       "ORDER BY \"__row\"")
                            .arg(Quote(fields[size_t(col)]->FieldName()), Records()),
                        path);
        return s;
    }

    // Changes whenever another connection commits to the file.
    qint64 DataVersion()
    {
        // Asked on own, the connection readVersion was taken on; a temporary statement each time.
        Stmt q(own, QStringLiteral("PRAGMA data_version"), path);
        int rc = sqlite3_step(q.stmt);
        if (rc != SQLITE_ROW)
            Fail(own, rc, path);
        return sqlite3_column_int64(q.stmt, 0);
    }

    void LoadRows()
    {
        // Taken before the read: a write in between only costs one more read later.
        readVersion = conn == own ? DataVersion() : -1;
        Stmt q(conn, QStringLiteral("SELECT \"__row\" FROM %1 ORDER BY \"__row\"").arg(Records()), path);
        std::vector<qint64> keys;
        // Reserves the old count as a guess for the new one. The new keys replace rows only after
        // the whole read succeeded, so a failure leaves the old list. Under a transaction
        // readVersion is -1, so the first ResyncIfChanged after it reloads.
        keys.reserve(rows.size());
        int rc;
        while ((rc = sqlite3_step(q.stmt)) == SQLITE_ROW)
            keys.push_back(sqlite3_column_int64(q.stmt, 0));
        if (rc != SQLITE_DONE)
            Fail(conn, rc, path);
        rows.swap(keys);
    }

    int IndexOfRow(qint64 key) const
    {
        // Binary search, valid because rows ascends: keys come from ORDER BY, and a new key
        // exceeds every earlier one. Returns -1 for a key not in the list.
        auto it = std::lower_bound(rows.begin(), rows.end(), key);
        return (it != rows.end() && *it == key) ? int(it - rows.begin()) : -1;
    }

    // Re-reads the record list and stays on the same record when it still exists.
    void Reload()
    {
        // Remembers the current key and index. On index 5 holding key 42: if 42 is still there the
        // cursor follows it; if not, it stays at index 5, clamped to the new last index, e.g. 3
        // when four records remain.
        qint64 key = cur >= 0 ? rows[size_t(cur)] : -1;
        int old = cur;
        LoadRows();
        // Cached values are dropped since indexes may now point at other records.
        pages.clear();
        int idx = key >= 0 ? IndexOfRow(key) : -1;
        if (idx < 0)
            idx = rows.empty() ? -1 : std::clamp(old, 0, int(rows.size()) - 1);
        cur = idx;
        // bof and eof are only set here for an empty list; otherwise they keep their values.
        if (rows.empty())
            bof = eof = true;
    }

    QVariant Cached(int idx, int col)
    {
        // Finds the page by linear search over at most kMaxPages entries.
        int no = idx / kPageRows;
        Page* page = nullptr;
        for (Page& p : pages)
            if (p.no == no) {
                page = &p;
                break;
            }
        if (!page) {
            // With all pages in use, the least recently used one is taken over and all its columns
            // are dropped.
            if (pages.size() >= kMaxPages) {
                page = &*std::min_element(pages.begin(), pages.end(),
                                          [](const Page& a, const Page& b) { return a.used < b.used; });
            } else {
                pages.emplace_back();
                page = &pages.back();
            }
            page->no = no;
            page->cols.assign(fields.size(), {});
        }
        // Every access advances the clock, so used orders pages by last touch.
        page->used = ++clock;
        std::vector<QVariant>& values = page->cols[size_t(col)];
        // Only this column of the page is read, on its first use.
        if (values.empty())
            LoadColumn(no, col, values);
        // Offset inside the page: idx 300 lies in page 1 at offset 44 (300 - 256).
        return values[size_t(idx - no * kPageRows)];
    }

    void LoadColumn(int no, int col, std::vector<QVariant>& values)
    {
        const int first = no * kPageRows;
        // The last page may be short: with 600 records page 2 covers indexes 512 to 599, 88
        // values.
        const int last = std::min(first + kPageRows, int(rows.size())) - 1;
        std::vector<QVariant> out(size_t(last - first + 1));
        const TFieldType type = fields[size_t(col)]->DataType();
        sqlite3_stmt* s = ColumnStmt(col);
        StmtUse use(s);
        // Bound by the page's first and last key, the BETWEEN covers exactly the page's key range.
        sqlite3_bind_int64(s, 1, rows[size_t(first)]);
        sqlite3_bind_int64(s, 2, rows[size_t(last)]);
        int i = first;
        int rc;
        // Both sequences ascend, so they are merged: keys the file has that rows lacks are
        // skipped, and entries of rows the file no longer has stay null.
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            qint64 key = sqlite3_column_int64(s, 0);
            while (i <= last && rows[size_t(i)] < key)
                ++i;
            if (i > last)
                break;
            if (rows[size_t(i)] == key)
                out[size_t(i - first)] = Decode(s, 1, type);
        }
        // Leaving the loop by break leaves rc at SQLITE_ROW, which counts as success.
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            Fail(conn, rc, path);
        values.swap(out);
    }

    // The stored record, read afresh; false when another user deleted it.
    bool ReadRecord(int idx, std::vector<QVariant>& out) { return ReadKey(rows[size_t(idx)], out); }

    bool ReadKey(qint64 key, std::vector<QVariant>& out)
    {
        // All columns are read in field order through one cached statement; SQLITE_DONE with no
        // row means the key is gone, and out is resized only when a row is found.
        if (!rowStmt)
            rowStmt = Prepare(conn,
                              QStringLiteral("SELECT %1 FROM %2 WHERE \"__row\"=?1").arg(ColumnList(), Records()),
                              path);
        StmtUse use(rowStmt);
        sqlite3_bind_int64(rowStmt, 1, key);
        int rc = sqlite3_step(rowStmt);
        if (rc == SQLITE_DONE)
            return false;
        if (rc != SQLITE_ROW)
            Fail(conn, rc, path);
        out.resize(fields.size());
        for (size_t c = 0; c < fields.size(); ++c)
            out[c] = Decode(rowStmt, int(c), fields[c]->DataType());
        return true;
    }

    // Overwrites values with what the table has shown of record idx: the
    // values read earlier and still held, which bound controls display.
    void ShownValues(int idx, std::vector<QVariant>& values) const
    {
        // The values are those of the page the record lies in, if that page is cached.
        const int no = idx / kPageRows;
        for (const Page& p : pages) {
            if (p.no != no)
                continue;
            // Only loaded columns overwrite values; other columns keep what was passed in, and
            // when the page is not cached nothing changes.
            for (size_t c = 0; c < p.cols.size() && c < values.size(); ++c)
                if (!p.cols[c].empty())
                    values[c] = p.cols[c][size_t(idx - no * kPageRows)];
            return;
        }
    }

    void Step(sqlite3_stmt* s)
    {
        // Steps once and resets through StmtUse even when Fail throws; a returned row is accepted
        // as well as done.
        StmtUse use(s);
        int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            Fail(conn, rc, path);
    }

    QString Keys() const { return Quote(schema) + QStringLiteral(".\"__keys\""); }

    // Runs one write as a unit: its own transaction, or a savepoint inside the
    // database transaction. A file of an older build gets its key counter
    // first, before a delete could free the highest key.
    template <typename Fn>
    void Write(Fn&& fn)
    {
        const bool nested = tx != nullptr;
        // A savepoint inside the transaction's BEGIN IMMEDIATE, where a second BEGIN would fail;
        // each write can then be undone alone while the transaction stays open.
        Exec(conn, nested ? QStringLiteral("SAVEPOINT \"__write\"") : QStringLiteral("BEGIN IMMEDIATE"), path);
        try {
            // Creates the counter and seeds it with the highest present key, or 0 on an empty
            // table; WHERE NOT EXISTS keeps a counter row already there. Keys 3, 8 and 9 give high
            // = 9.
            if (!hasKeys)
                Exec(conn,
                     QStringLiteral("CREATE TABLE IF NOT EXISTS %1(high INTEGER NOT NULL);"
                                    "INSERT INTO %1 SELECT coalesce(max(\"__row\"),0) FROM %2"
                                    " WHERE NOT EXISTS(SELECT 1 FROM %1)")
                         .arg(Keys(), Records()),
                     path);
            fn();
            Exec(conn, nested ? QStringLiteral("RELEASE \"__write\"") : QStringLiteral("COMMIT"), path);
        } catch (...) {
            // ROLLBACK TO undoes the savepoint's work but keeps it, so RELEASE follows to remove
            // it; the exception that caused this is rethrown unchanged.
            if (nested)
                sqlite3_exec(conn, "ROLLBACK TO \"__write\"; RELEASE \"__write\"", nullptr, nullptr, nullptr);
            else
                sqlite3_exec(conn, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        // Inside a database transaction the counter table may still be rolled back.
        if (!nested)
            hasKeys = true;
    }

    [[noreturn]] void FailDeleted() const
    {
        throw EDatabaseError(DeletedByOtherText(path));
    }

    qint64 InsertRecord()
    {
        qint64 key = 0;
        Write([&] {
            // Prepared once per connection, with the field list in the same order as the ?1..?n
            // parameters.
            if (!insertStmt) {
                QStringList params;
                for (size_t c = 0; c < fields.size(); ++c)
                    params << QStringLiteral("?%1").arg(c + 1);
                // The next key is above every key the file has ever given.
                insertStmt = Prepare(conn,
                                     QStringLiteral("INSERT INTO %1(\"__row\",%2) VALUES((SELECT max("
                                                    "coalesce((SELECT max(high) FROM %4),0),"
                                                    "coalesce((SELECT max(\"__row\") FROM %1),0))+1),%3)")
                                         .arg(Records(), ColumnList(), params.join(QLatin1Char(',')), Keys()),
                                     path);
            }
            // Example key: high 9 while the highest present key is 7 gives key 10, so a key freed
            // by an earlier delete is not given again.
            for (size_t c = 0; c < fields.size(); ++c)
                Bind(insertStmt, int(c + 1), buf[c], fields[c]->DataType());
            Step(insertStmt);
            // The new key is read back from the connection and stored as the new high, so deleting
            // record 10 later still leaves 10 taken.
            key = sqlite3_last_insert_rowid(conn);
            if (!keysStmt)
                keysStmt = Prepare(conn, QStringLiteral("UPDATE %1 SET high=?1").arg(Keys()), path);
            sqlite3_bind_int64(keysStmt, 1, key);
            Step(keysStmt);
        });
        return key;
    }

    // Writes only the fields this edit changed, so that another workplace's
    // change to other fields of the record stays. A field this edit changed
    // that another workplace changed too since the edit began is refused, and
    // so is a record that is gone.
    void UpdateRecord(qint64 key)
    {
        std::vector<size_t> changed;
        // A field counts as changed only when written since Edit and now different from orig;
        // typing a value and then restoring it writes nothing.
        for (size_t c = 0; c < fields.size(); ++c)
            if (dirty[c] && !(buf[c] == orig[c]))
                changed.push_back(c);
        // With nothing to write the record must still exist, so a post of an untouched edit still
        // reports a record another workplace deleted.
        if (changed.empty()) {
            if (!RecordExists(key))
                FailDeleted();
            return;
        }
        QStringList sets;
        // SET placeholders run ?1..?k in the order of changed and the key is ?k+1: two changed
        // fields A and B give "A"=?1,"B"=?2 WHERE "__row"=?3.
        for (size_t i = 0; i < changed.size(); ++i)
            sets << QStringLiteral("%1=?%2").arg(Quote(fields[changed[i]]->FieldName())).arg(i + 1);
        Write([&] {
            // Under the write lock: what the file holds now is what stays unless we write.
            std::vector<QVariant> now;
            // ReadKey runs under the write lock taken by Write, so no other workplace can change
            // the record between this read and the update.
            if (!ReadKey(key, now))
                FailDeleted();
            std::vector<size_t> clashes;
            // A clash is a field whose stored value moved away from orig to something other than
            // what this edit writes; when both sides set the same value nothing is refused.
            for (size_t c : changed)
                if (!(now[c] == orig[c]) && !(now[c] == buf[c]))
                    clashes.push_back(c);
            if (!clashes.empty()) {
                // The controls show the stored values again after a cancel.
                pages.clear();
                FailChangedElsewhere(clashes, now);
            }
            // Built for each post because the set of columns varies; a one-off statement.
            Stmt update(conn,
                        QStringLiteral("UPDATE %1 SET %2 WHERE \"__row\"=?%3")
                            .arg(Records(), sets.join(QLatin1Char(',')))
                            .arg(changed.size() + 1),
                        path);
            for (size_t i = 0; i < changed.size(); ++i)
                Bind(update.stmt, int(i + 1), buf[changed[i]], fields[changed[i]]->DataType());
            sqlite3_bind_int64(update.stmt, int(changed.size() + 1), key);
            Step(update.stmt);
            // The record was just read under the lock, so exactly one changed row is expected;
            // anything else is reported as deleted.
            if (sqlite3_changes(conn) != 1)
                FailDeleted();
        });
    }

    [[noreturn]] void FailChangedElsewhere(const std::vector<size_t>& clashes, const std::vector<QVariant>& now) const
    {
        // Lists each clashing field by display label with the stored value rendered by ShownValue;
        // the throw makes Write roll the unit back.
        QString text = QStringLiteral("Промяната не е записана: докато редактирахте, друго работно място промени "
                                      "същия запис. Сега в него е записано:");
        for (size_t c : clashes)
            text += QStringLiteral("\n%1: %2").arg(fields[c]->DisplayLabel(), ShownValue(now[c], fields[c]->DataType()));
        text += QStringLiteral("\nОткажете промяната, за да видите записаното, и я направете отново, ако искате да го "
                               "замените.");
        throw EDatabaseError(text);
    }

    bool RecordExists(qint64 key)
    {
        // A one-off query; an error other than row or done raises instead of reading as missing.
        Stmt q(conn, QStringLiteral("SELECT 1 FROM %1 WHERE \"__row\"=?1").arg(Records()), path);
        sqlite3_bind_int64(q.stmt, 1, key);
        int rc = sqlite3_step(q.stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            Fail(conn, rc, path);
        return rc == SQLITE_ROW;
    }

    void DeleteRecord(qint64 key)
    {
        // Runs through Write, so an older file gets its key counter before the highest key can
        // vanish. A key already gone is no error: the delete just changes no row.
        Write([&] {
            if (!deleteStmt)
                deleteStmt =
                    Prepare(conn, QStringLiteral("DELETE FROM %1 WHERE \"__row\"=?1").arg(Records()), path);
            sqlite3_bind_int64(deleteStmt, 1, key);
            Step(deleteStmt);
        });
    }

    // Routes reads and writes through another connection (a transaction's).
    void SwitchTo(sqlite3* db, const QString& schemaName, TDatabaseTransaction* transaction)
    {
        // Statements belong to the previous connection and name the previous schema, so they are
        // dropped first and prepared again on conn when next needed.
        FinalizeStatements();
        conn = db;
        schema = schemaName;
        tx = transaction;
    }
};

// ---------------------------------------------------------------- fields

QString TField::FormatValue(const QVariant& v, bool display) const
{
    // display changes only Currency, which is rounded through RoundMoneyString; Memo and Graphic
    // show a marker whose case tells an empty value from a filled one.
    switch (type_) {
    case TFieldType::ftString: return v.toString();
    case TFieldType::ftFloat:
        if (v.typeId() == QMetaType::QString)
            return v.toString();  // stored text that is no number
        return v.isNull() ? QString() : FloatToStr(v.toDouble());
    case TFieldType::ftCurrency: {
        if (v.isNull())
            return {};
        if (v.typeId() == QMetaType::QString)
            return v.toString();
        const double value = v.toDouble();
        // Rounded on the shown digits, as every other money text of the program.
        if (display && std::isfinite(value))
            return RoundMoneyString(FloatToStr(value));
        return FloatToStr(value);
    }
    case TFieldType::ftBoolean:
        if (v.isNull())
            return {};
        // The words match what Convert accepts back, in any case.
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TFieldType::ftMemo: return v.isNull() ? QStringLiteral("(Memo)") : QStringLiteral("(MEMO)");
    case TFieldType::ftGraphic: return v.isNull() ? QStringLiteral("(Graphic)") : QStringLiteral("(GRAPHIC)");
    }
    return {};
}

QString TField::Text() const
{
    // An OnGetText handler replaces the formatting, with false meaning not for display;
    // CheckActive runs first since the handler may read the table.
    if (OnGetText) {
        table_->CheckActive();
        QString text;
        OnGetText(const_cast<TField*>(this), text, false);
        return text;
    }
    return FormatValue(table_->FieldValue(this), false);
}

QString TField::DisplayText() const
{
    if (OnGetText) {
        table_->CheckActive();
        QString text;
        OnGetText(const_cast<TField*>(this), text, true);
        return text;
    }
    return FormatValue(table_->FieldValue(this), true);
}

QString TField::TextAt(int recNo) const
{
    // The handler is used only for the current record, since it reads the table's current values;
    // other records get plain formatting of their cached value.
    if (OnGetText && recNo == table_->RecNo())
        return Text();
    return FormatValue(table_->FieldValueAt(this, recNo), false);
}

QString TField::DisplayTextAt(int recNo) const
{
    if (OnGetText && recNo == table_->RecNo())
        return DisplayText();
    return FormatValue(table_->FieldValueAt(this, recNo), true);
}

QString TField::AsStringAt(int recNo) const
{
    const QVariant v = table_->FieldValueAt(this, recNo);
    // Memo returns its whole text rather than the marker; Graphic bytes become a Latin-1 string,
    // one character per byte.
    switch (type_) {
    case TFieldType::ftMemo: return v.toString();
    case TFieldType::ftGraphic: return QString::fromLatin1(v.toByteArray());
    default: return FormatValue(v, false);
    }
}

QString TField::AsString() const
{
    QVariant v = table_->FieldValue(this);
    switch (type_) {
    case TFieldType::ftMemo: return v.toString();
    case TFieldType::ftGraphic: return QString::fromLatin1(v.toByteArray());
    default: return FormatValue(v, false);
    }
}

double TField::AsFloat() const
{
    QVariant v = table_->FieldValue(this);
    // Null reads as 0. Stored text and String or Memo values go through ParseFloat with the locale
    // separator and raise EConvertError when not numeric; Boolean gives 1 or 0.
    if (v.isNull())
        return 0;
    switch (type_) {
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
        if (v.typeId() == QMetaType::QString)
            return ParseFloat(v.toString());  // raises: stored text that is no number
        return v.toDouble();
    case TFieldType::ftBoolean: return v.toBool() ? 1 : 0;
    case TFieldType::ftGraphic: return ParseFloat(QString::fromLatin1(v.toByteArray()));
    default: return ParseFloat(v.toString());
    }
}

QByteArray TField::AsBytes() const
{
    QVariant v = table_->FieldValue(this);
    // Graphic returns its raw bytes; any other type its AsString in UTF-8.
    if (type_ == TFieldType::ftGraphic)
        return v.toByteArray();
    return AsString().toUtf8();
}

QString TField::AsMemo() const
{
    return AsString();
}

bool TField::IsNull() const
{
    return table_->FieldValue(this).isNull();
}

QVariant TField::Convert(const QString& text) const
{
    // Empty input becomes null; for numbers and flags blank input does too, while a string of
    // spaces stays a string. Strings are cut to a positive size: size 5 turns abcdefg into abcde.
    // Boolean accepts only true or false in any case.
    switch (type_) {
    case TFieldType::ftString: {
        QString s = size_ > 0 ? text.left(size_) : text;
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
        if (text.trimmed().isEmpty())
            return {};
        return ParseFloat(text);
    case TFieldType::ftBoolean: {
        QString t = text.trimmed();
        if (t.isEmpty())
            return {};
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        throw EConvertError(InvalidFlagText(text));
    }
    case TFieldType::ftMemo: return text.isEmpty() ? QVariant() : QVariant(text);
    case TFieldType::ftGraphic: return text.isEmpty() ? QVariant() : QVariant(text.toLatin1());
    }
    return {};
}

void TField::SetText(const QString& text)
{
    table_->CheckWritable(this);  // a closed or browsing table refuses before any conversion
    table_->SetFieldValue(this, Convert(text));
}

void TField::SetAsBytes(const QByteArray& bytes)
{
    // Graphic keeps the bytes as they are, empty as null, and SetFieldValue checks the state;
    // other types decode them as UTF-8 and convert like typed text.
    if (type_ == TFieldType::ftGraphic)
        table_->SetFieldValue(this, bytes.isEmpty() ? QVariant() : QVariant(bytes));
    else
        SetText(QString::fromUtf8(bytes));
}

void TField::SetAsMemo(const QString& text)
{
    SetText(text);
}

void TField::Clear()
{
    // Writes null; like every write it needs an edit in progress.
    table_->SetFieldValue(this, QVariant());
}

// ---------------------------------------------------------------- table

TTable::TTable(TComponent* owner) : TComponent(owner), d_(std::make_unique<Impl>()) {}

TTable::~TTable()
{
    // A running transaction is left first so it no longer routes to this table; bound sources lose
    // their pointer here so their own destructors do not reach a destroyed table.
    if (d_->tx)
        d_->tx->Leave(this);
    d_->FinalizeStatements();
    if (d_->own)
        sqlite3_close_v2(d_->own);
    for (TDataSource* s : d_->sources)
        s->dataSet_ = nullptr;
}

QString TTable::DatabaseName() const { return d_->folder; }
QString TTable::TableName() const { return d_->tableName; }

void TTable::SetDatabaseName(const QString& folder)
{
    // Folder and name are fixed while open, since path and connection are derived from them at
    // Open.
    if (Active())
        throw EDatabaseError(OpenTableText(FilePath()));
    d_->folder = folder;
}

void TTable::SetTableName(const QString& fileName)
{
    if (Active())
        throw EDatabaseError(OpenTableText(FilePath()));
    d_->tableName = fileName;
}

QString TTable::FilePath() const
{
    // An empty folder means the working directory: folder "" and table a.db give ./a.db.
    return QDir(d_->folder.isEmpty() ? QStringLiteral(".") : d_->folder).filePath(d_->tableName);
}

TFieldDefs& TTable::FieldDefs() { return d_->defs; }

void TTable::CreateTable()
{
    if (Active())
        throw EDatabaseError(OpenTableText(FilePath()));
    const QString path = FilePath();
    const auto& defs = d_->defs.defs_;
    if (defs.empty())
        throw EDatabaseError(QStringLiteral("Вътрешна грешка: таблица „%1“ няма описани полета.").arg(TableFile(path)));
    // Names starting with __ are refused since the file's key column and tables use that prefix; a
    // field named __row would clash with the key.
    for (const TFieldDef& def : defs)
        if (def.Name.trimmed().isEmpty() || def.Name.startsWith(QLatin1String("__")))
            throw EDatabaseError(QStringLiteral("Вътрешна грешка: невалидно име на поле „%1“ в таблица „%2“.")
                                     .arg(def.Name, TableFile(path)));

    // Built beside the target and renamed over it, so a failure leaves no half file.
    const QString temp = path + QStringLiteral(".new");
    // Leftovers of an earlier failed create are removed before building.
    QFile::remove(temp);
    QFile::remove(temp + QStringLiteral("-journal"));
    sqlite3* db = nullptr;
    try {
        db = OpenConnection(temp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        QStringList cols{QStringLiteral("\"__row\" INTEGER PRIMARY KEY")};
        for (const TFieldDef& def : defs)
            cols << Quote(def.Name) + QLatin1Char(' ') + QLatin1String(ColumnType(def.DataType));
        // page_size must be set before the first table exists to take effect; all tables, the
        // counter row and the order index are made inside one transaction.
        Exec(db,
             // Large pages: fewer reads when a walk goes through a big register.
             QStringLiteral("PRAGMA page_size=32768; PRAGMA journal_mode=DELETE; PRAGMA application_id=%1;"
                            "PRAGMA user_version=1; BEGIN;"
                            "CREATE TABLE \"__fields\"(pos INTEGER PRIMARY KEY, name TEXT NOT NULL,"
                            " type TEXT NOT NULL, size INTEGER NOT NULL, required INTEGER NOT NULL);"
                            "CREATE TABLE \"records\"(%2);"
                            "CREATE TABLE \"__keys\"(high INTEGER NOT NULL); INSERT INTO \"__keys\" VALUES(0);"
                            // Record order read at open without scanning the records.
                            "CREATE INDEX \"__order\" ON \"records\"(\"__row\");")
                 .arg(kApplicationId)
                 .arg(cols.join(QLatin1Char(','))),
             path);
        {
            Stmt ins(db, QStringLiteral("INSERT INTO \"__fields\" VALUES(?1,?2,?3,?4,?5)"), path);
            // Positions start at 0 in the order of the definitions, and Open reads fields back in
            // that order.
            for (size_t i = 0; i < defs.size(); ++i) {
                QByteArray name = defs[i].Name.toUtf8();
                sqlite3_bind_int(ins.stmt, 1, int(i));
                sqlite3_bind_text(ins.stmt, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(ins.stmt, 3, TypeName(defs[i].DataType), -1, SQLITE_STATIC);
                sqlite3_bind_int(ins.stmt, 4, defs[i].Size);
                sqlite3_bind_int(ins.stmt, 5, defs[i].Required ? 1 : 0);
                // StmtUse resets the statement after each row so it can be stepped again with the
                // next bindings.
                StmtUse use(ins.stmt);
                int rc = sqlite3_step(ins.stmt);
                if (rc != SQLITE_DONE)
                    Fail(db, rc, path);
            }
        }
        Exec(db, QStringLiteral("COMMIT"), path);
        // A close that fails counts as a failed create.
        int rc = sqlite3_close(db);
        db = nullptr;
        if (rc != SQLITE_OK)
            throw EDatabaseError(CreateFailedText(path));
        // The old table's journal is dealt with only now, after the new file is complete and
        // closed.
        RemoveStaleJournal(path);
        // A failed rename, for example when the target cannot be replaced, refuses the create; the
        // temporary file is removed below.
        if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0)
            throw EDatabaseError(CreateFailedText(path));
    } catch (const EDatabaseError& e) {
        // db is null again after a successful close, so only a connection still open is closed
        // here.
        if (db)
            sqlite3_close_v2(db);
        QFile::remove(temp);
        QFile::remove(temp + QStringLiteral("-journal"));
        // A fault of the file being built names that file: say which table it was for.
        if (e.Message.contains(QStringLiteral("„%1“").arg(TableFile(path))))
            throw;
        throw EDatabaseError(CreateFailedText(path));
    }
}

void TTable::Open()
{
    // Opening an open table does nothing.
    if (Active())
        return;
    Impl& d = *d_;
    const QString path = FilePath();
    QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw EDatabaseError(QStringLiteral("Таблица „%1“ липсва в папката с данни.\n").arg(TableFile(path)) +
                             kChooseDataFolder);

    // Read-write without create, so a file that vanished after the check fails instead of being
    // made empty.
    sqlite3* db = OpenConnection(path, SQLITE_OPEN_READWRITE);
    std::vector<TFieldDef> defs;
    std::vector<TField*> fields;
    try {
        {
            Stmt q(db, QStringLiteral("PRAGMA application_id"), path);
            int rc = sqlite3_step(q.stmt);
            if (rc != SQLITE_ROW)
                Fail(db, rc, path);
            // A file without this id, such as another program's SQLite file, is refused before
            // anything else is read.
            if (sqlite3_column_int(q.stmt, 0) != kApplicationId)
                throw EDatabaseError(NotATableText(path));
        }
        // Each open sets the rollback journal in delete mode with full sync; the cleanup helpers
        // below look for the -journal file this mode uses.
        Exec(db, QStringLiteral("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL"), path);
        {
            // Reads the field list in position order; an unknown type name stops the open.
            Stmt q(db, QStringLiteral("SELECT name, type, size, required FROM \"__fields\" ORDER BY pos"), path);
            int rc;
            while ((rc = sqlite3_step(q.stmt)) == SQLITE_ROW) {
                TFieldDef def;
                def.Name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q.stmt, 0)));
                QString type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q.stmt, 1)));
                if (!TypeFromName(type, def.DataType))
                    throw EDatabaseError(QStringLiteral("Таблица „%1“ има поле от непознат вид.\n").arg(TableFile(path)) +
                                         kChooseDataFolder);
                def.Size = sqlite3_column_int(q.stmt, 2);
                def.Required = sqlite3_column_int(q.stmt, 3) != 0;
                defs.push_back(def);
            }
            if (rc != SQLITE_DONE)
                Fail(db, rc, path);
        }
        // Every recorded field must be a column of the records, named exactly so.
        {
            // Recorded names are checked against the columns exactly, case included, unlike
            // declared fields below, which match ignoring case.
            QStringList columns;
            Stmt q(db, QStringLiteral("SELECT name FROM pragma_table_info('records')"), path);
            int rc;
            while ((rc = sqlite3_step(q.stmt)) == SQLITE_ROW)
                columns << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q.stmt, 0)));
            if (rc != SQLITE_DONE)
                Fail(db, rc, path);
            // A records table without the key column is reported as corrupt.
            if (!columns.contains(QStringLiteral("__row")))
                Fail(db, SQLITE_CORRUPT, path);
            for (const TFieldDef& def : defs)
                if (!columns.contains(def.Name))
                    throw EDatabaseError(QStringLiteral("Таблица „%1“ е повредена: полето „%2“ липсва в записите ѝ.\n"
                                                        "Възстановете я от резервно копие.")
                                             .arg(TableFile(path), def.Name));
        }
        {
            // A file without __keys gets its counter at its first write, see Write.
            Stmt q(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE name='__keys'"), path);
            int rc = sqlite3_step(q.stmt);
            if (rc != SQLITE_ROW && rc != SQLITE_DONE)
                Fail(db, rc, path);
            d.hasKeys = rc == SQLITE_ROW;
        }
        // Fields the code declared must be in the file with the same type.
        for (TField* f : d.declared) {
            auto it = std::find_if(defs.begin(), defs.end(), [f](const TFieldDef& def) {
                return def.Name.compare(f->FieldName(), Qt::CaseInsensitive) == 0;
            });
            if (it == defs.end())
                throw EDatabaseError(FieldMissingText(f->FieldName(), path));
            if (it->DataType != f->DataType())
                throw EDatabaseError(QStringLiteral("Полето „%1“ в таблица „%2“ е от друг вид.\n")
                                         .arg(f->FieldName(), TableFile(path)) +
                                     kChooseDataFolder);
        }
        // The connection is adopted only now; LoadRows needs conn, own and path set.
        d.own = d.conn = db;
        d.schema = QStringLiteral("main");
        d.path = path;
        d.LoadRows();
        // Cleanup and indexes run after the rows are read and report no failure; errors before
        // this point close the connection in the catch below.
        RemoveLeftoverJournal(db, path);
        RemoveOrphanSuperJournals(info.absolutePath());
        for (const QStringList& names : d.indexes)
            MakeIndex(db, names, defs);
    } catch (...) {
        // Leaves the table closed: no connection, no rows, state still inactive.
        d.own = d.conn = nullptr;
        d.rows.clear();
        sqlite3_close_v2(db);
        throw;
    }

    // Reuse field objects by name so that handlers bound to them stay.
    for (TField* f : d.fields)
        f->index_ = -1;
    for (TField* f : d.declared)
        f->index_ = -1;
    // Example: declared Price, an older object named code, file fields Code, Price, Memo: Code
    // reuses the older object, Price the declared one, Memo gets a new object; index_ < 0 in
    // sameName gives each object to one file field only.
    for (const TFieldDef& def : defs) {
        // Declared fields first: an older object of the same name must not take their place.
        auto sameName = [&def](TField* f) {
            return f->index_ < 0 && f->name_.compare(def.Name, Qt::CaseInsensitive) == 0;
        };
        TField* field = nullptr;
        auto declared = std::find_if(d.declared.begin(), d.declared.end(), sameName);
        if (declared != d.declared.end())
            field = *declared;
        for (auto it = d.owned.begin(); !field && it != d.owned.end(); ++it)
            if (sameName(it->get()))
                field = it->get();
        if (!field) {
            d.owned.push_back(std::unique_ptr<TField>(new TField(this, def.Name, def.DataType, def.Size)));
            field = d.owned.back().get();
        }
        // The file's spelling, type and size replace what was declared or held before.
        field->name_ = def.Name;
        field->type_ = def.DataType;
        field->size_ = def.Size;
        field->index_ = int(fields.size());
        fields.push_back(field);
    }
    d.fields = fields;
    d.defs.defs_ = defs;
    d.pages.clear();
    // One empty statement slot per field, prepared on first read.
    d.columnStmts.assign(d.fields.size(), nullptr);
    d.state = TDataSetState::dsBrowse;
    // Starts on the first record with bof set; eof only when the table is empty.
    d.cur = d.rows.empty() ? -1 : 0;
    d.bof = true;
    d.eof = d.rows.empty();
    d.modified = false;
    d.buf.clear();
    NotifyLinks(Notice::RecordAndState);
}

void TTable::Close()
{
    if (!Active())
        return;
    Impl& d = *d_;
    // Under a transaction the table is switched back to its own connection before that connection
    // closes.
    if (d.tx)
        d.tx->Leave(this);
    d.FinalizeStatements();
    sqlite3_close_v2(d.own);
    d.own = d.conn = nullptr;
    d.rows.clear();
    d.pages.clear();
    d.buf.clear();
    d.cur = -1;
    d.bof = d.eof = true;
    d.modified = false;
    d.state = TDataSetState::dsInactive;
    // After close only declared fields remain, renumbered from 0, so FindField still finds them;
    // other field objects stay owned but detached with index -1.
    for (TField* f : d.fields)
        f->index_ = -1;
    d.fields.clear();
    for (TField* f : d.declared) {
        f->index_ = int(d.fields.size());
        d.fields.push_back(f);
    }
    NotifyLinks(Notice::RecordAndState);
}

bool TTable::Active() const { return d_->state != TDataSetState::dsInactive; }
TDataSetState TTable::State() const { return d_->state; }
bool TTable::Editing() const { return d_->Editing(); }

QString RecordsText(qsizetype count)
{
    // Singular form for exactly one record, plural form otherwise, including 0.
    return count == 1 ? QStringLiteral("1 запис") : QStringLiteral("%1 записа").arg(count);
}
bool TTable::Modified() const { return d_->modified; }

void TTable::CheckActive() const
{
    // The message names the table by the name set with SetTableName.
    if (!Active())
        throw EDatabaseError(QStringLiteral("Таблица „%1“ не е отворена.\nИзберете работно място с данни или "
                                            "стартирайте програмата отново.")
                                 .arg(d_->tableName));
}

// Leaves edit or insert state before the current record moves.
void TTable::CheckBrowseMode()
{
    // Called before every move, so an edit never silently travels to another record.
    CheckActive();
    if (!d_->Editing())
        return;
    // Bound controls write back their pending text first; a handler may end the edit, hence the
    // second check.
    NotifyLinks(Notice::UpdateData);
    if (!d_->Editing())
        return;
    // An appended record nobody typed into is dropped rather than posted, so leaving a blank new
    // row adds no empty record.
    if (d_->state == TDataSetState::dsInsert && !d_->modified) {
        DropEdit();
        Fire(AfterCancel);
        return;
    }
    // false: the controls were just updated above.
    PostRecord(false);
}

void TTable::DropEdit()
{
    // orig and dirty are left as they are; Edit assigns them afresh.
    d_->state = TDataSetState::dsBrowse;
    d_->modified = false;
    d_->buf.clear();
    NotifyLinks(Notice::RecordAndState);
}

void TTable::Refresh()
{
    // Posts or drops any edit first, then rereads the keys, whereas Resync refuses while editing.
    CheckBrowseMode();
    d_->Reload();
    NotifyLinks(Notice::Record);
    Fire(AfterRefresh);
}

void TTable::Resync()
{
    CheckActive();
    if (d_->Editing())
        throw EDatabaseError(QStringLiteral("Таблица „%1“ има незаписана промяна.\nЗапишете или откажете промяната в "
                                            "прозореца, в който я правите, и опитайте отново.")
                                 .arg(TableFile(d_->path)));
    d_->Reload();
    NotifyLinks(Notice::Record);
}

bool TTable::ResyncIfChanged()
{
    CheckActive();
    Impl& d = *d_;
    // Meant for polling: no reload while editing or under a transaction, and none while
    // data_version still equals the value taken at the last read. Returns true only when it
    // reloaded.
    if (d.Editing() || d.tx || d.conn != d.own)
        return false;
    if (d.readVersion >= 0 && d.DataVersion() == d.readVersion)
        return false;
    d.Reload();
    NotifyLinks(Notice::Record);
    return true;
}

void TTable::MoveTo(int index)
{
    Impl& d = *d_;
    // No notice and no AfterScroll when the position stays; callers set bof and eof themselves.
    if (index == d.cur)
        return;
    d.cur = index;
    NotifyLinks(Notice::Record);
    Fire(AfterScroll);
}

void TTable::First()
{
    CheckBrowseMode();
    Impl& d = *d_;
    d.bof = true;
    d.eof = d.rows.empty();
    if (!d.rows.empty())
        MoveTo(0);
}

void TTable::Last()
{
    CheckBrowseMode();
    Impl& d = *d_;
    d.eof = true;
    d.bof = d.rows.empty();
    if (!d.rows.empty())
        MoveTo(int(d.rows.size()) - 1);
}

void TTable::Next()
{
    CheckBrowseMode();
    Impl& d = *d_;
    // At the last record only eof is set and the cursor stays, so "while (!Eof()) { ...; Next();
    // }" after First runs once per record.
    if (d.rows.empty() || d.cur >= int(d.rows.size()) - 1) {
        d.eof = true;
        return;
    }
    d.bof = d.eof = false;
    MoveTo(d.cur + 1);
}

void TTable::Prior()
{
    CheckBrowseMode();
    Impl& d = *d_;
    // At the first record only bof is set and the cursor stays.
    if (d.cur <= 0) {
        d.bof = true;
        return;
    }
    d.bof = d.eof = false;
    MoveTo(d.cur - 1);
}

bool TTable::Eof() const { return !Active() || d_->eof; }
bool TTable::Bof() const { return !Active() || d_->bof; }

int TTable::RecordCount() const
{
    CheckActive();
    return int(d_->rows.size());
}

bool TTable::IsEmpty() const
{
    // A table with no records counts as not empty while a new record is being inserted.
    return !Active() || (d_->rows.empty() && d_->state != TDataSetState::dsInsert);
}

int TTable::RecNo() const
{
    CheckActive();
    // One-based; during insert it is one past the last, e.g. 5 in a table of 4, which FieldValueAt
    // matches to reach the buffer.
    if (d_->state == TDataSetState::dsInsert)
        return int(d_->rows.size()) + 1;
    return d_->cur + 1;
}

void TTable::SetRecNo(int recNo)
{
    CheckBrowseMode();
    Impl& d = *d_;
    // An empty table ignores the request; otherwise numbers outside 1..count raise.
    if (d.rows.empty())
        return;
    if (recNo < 1 || recNo > int(d.rows.size()))
        throw EDatabaseError(QStringLiteral("Запис %1 липсва в таблица „%2“, която има %3.\nЗатворете прозореца и "
                                            "го отворете отново.")
                                 .arg(recNo)
                                 .arg(d.tableName)
                                 .arg(RecordsText(qsizetype(d.rows.size()))));
    d.bof = d.eof = false;
    MoveTo(recNo - 1);
}

void TTable::Append()
{
    CheckBrowseMode();
    Impl& d = *d_;
    // The buffer starts all null whatever the position; PostRecord adds the new key at the end of
    // rows, so Insert behaves the same, keys being the record order.
    d.buf.assign(d.fields.size(), QVariant());
    d.modified = false;
    d.state = TDataSetState::dsInsert;
    NotifyLinks(Notice::RecordAndState);
}

void TTable::Insert() { Append(); }

void TTable::Edit()
{
    CheckActive();
    Impl& d = *d_;
    // An edit in progress or an empty table makes this a no-op; the record is read fresh and a
    // record deleted by another workplace raises.
    if (d.Editing() || d.rows.empty())
        return;
    std::vector<QVariant> values;
    if (!d.ReadRecord(d.cur, values))
        throw EDatabaseError(DeletedByOtherText(d.path));
    // The edit begins from what the user has seen; the stored values are read
    // again when it is posted.
    d.orig = values;
    // Example: the user saw Price 10 but the file now holds 12, so orig is 10; posting 15 then
    // finds 12 differs from both 10 and 15 and is refused.
    d.ShownValues(d.cur, d.orig);
    d.buf.swap(values);
    d.dirty.assign(d.fields.size(), false);
    d.modified = false;
    d.state = TDataSetState::dsEdit;
    NotifyLinks(Notice::State);
}

void TTable::Post()
{
    CheckActive();
    if (!d_->Editing())
        return;
    PostRecord(true);
}

void TTable::PostRecord(bool updateLinks)
{
    Impl& d = *d_;
    // With updateLinks the controls flush their text first; CheckBrowseMode has already done so
    // and passes false.
    if (updateLinks) {
        NotifyLinks(Notice::UpdateData);
        if (!d.Editing())
            return;
    }
    if (BeforePost)
        BeforePost(this);
    // The user's own change, posted first inside a transaction, is kept in case it rolls back.
    const bool usersChange = d.tx && d.keepOnRollback && !d.postedInTx;
    // Taken before writing so Rollback can restore the buffer as posted; the key is -1 for an
    // insert, whose key is not known yet.
    Impl::PendingEdit pending;
    if (usersChange)
        pending = {d.state, d.buf, d.orig, d.dirty, d.modified,
                   d.cur >= 0 && d.state == TDataSetState::dsEdit ? d.rows[size_t(d.cur)] : -1};
    // A new key exceeds every key in rows, so pushing it at the end keeps rows ascending, and the
    // cursor moves onto it.
    if (d.state == TDataSetState::dsInsert) {
        qint64 key = d.InsertRecord();
        d.rows.push_back(key);
        d.cur = int(d.rows.size()) - 1;
    } else {
        d.UpdateRecord(d.rows[size_t(d.cur)]);
    }
    // Stored only after the write succeeded; a refused post leaves the table editing with its
    // buffer intact.
    if (usersChange)
        d.postedInTx = std::move(pending);
    // Cached pages may hold this record's old values.
    d.pages.clear();
    d.buf.clear();
    d.orig.clear();
    d.dirty.clear();
    d.modified = false;
    d.bof = d.eof = false;
    d.state = TDataSetState::dsBrowse;
    NotifyLinks(Notice::RecordAndState);
    Fire(AfterPost);
}

void TTable::Cancel()
{
    CheckActive();
    if (!d_->Editing())
        return;
    DropEdit();
    Fire(AfterCancel);
}

void TTable::Delete()
{
    CheckActive();
    Impl& d = *d_;
    // Deleting the unposted new record just cancels it.
    if (d.state == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (d.rows.empty())
        throw EDatabaseError(QStringLiteral("Таблица „%1“ е празна: няма запис за изтриване.").arg(d.tableName));
    d.DeleteRecord(d.rows[size_t(d.cur)]);
    d.rows.erase(d.rows.begin() + d.cur);
    // The cursor keeps its index, which now holds the next record, or moves to the new last:
    // deleting index 4 of 5 records leaves cur at 3; deleting the only record leaves -1.
    d.cur = std::min(d.cur, int(d.rows.size()) - 1);
    d.pages.clear();
    d.buf.clear();
    d.modified = false;
    d.state = TDataSetState::dsBrowse;
    if (d.rows.empty())
        d.bof = d.eof = true;
    NotifyLinks(Notice::RecordAndState);
    Fire(AfterDelete);
}

TField* TTable::FindField(const QString& name) const
{
    // Case-insensitive match in field order, null when absent; while closed only declared fields
    // are searched.
    for (TField* f : d_->fields)
        if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

TField* TTable::FieldByName(const QString& name) const
{
    TField* f = FindField(name);
    // The message is built with the table name where a path is expected; TableFile reduces either
    // to its file name.
    if (!f)
        throw EDatabaseError(FieldMissingText(name, d_->tableName));
    return f;
}

TField* TTable::Fields(int index) const
{
    // Out-of-range indexes raise EListError.
    if (index < 0 || index >= d_->FieldCount())
        throw EListError(ListIndexText(index));
    return d_->fields[size_t(index)];
}

int TTable::FieldCount() const { return d_->FieldCount(); }

void TTable::DeclareIndex(const QStringList& fieldNames)
{
    // Only remembered here; Open creates each missing index after reading the rows.
    if (Active())
        throw EDatabaseError(OpenTableText(FilePath()));
    d_->indexes.push_back(fieldNames);
}

namespace {

// The conditions of a seek: the fields of equal with their texts bound from 1
// on; the field's own condition comes next.
QString SeekTerms(const TTable* table, const TTable::TTextKey& equal, const TField* field, const QString& path)
{
    QString terms;
    int pos = 0;
    for (const auto& key : equal) {
        const TField* f = key.first;
        // Each field must belong to this table and to the open file, whose fields have an index of
        // 0 or more.
        if (f->DataSet() != table || f->Index() < 0)
            throw EDatabaseError(FieldMissingText(f->FieldName(), path));
        // Two equal fields A and B with field F give "A"=?1 AND "B"=?2 AND "F", to which the
        // caller appends the operator and ?3.
        terms += Quote(f->FieldName()) + QStringLiteral("=?%1 AND ").arg(++pos);
    }
    if (field->DataSet() != table || field->Index() < 0)
        throw EDatabaseError(FieldMissingText(field->FieldName(), path));
    return terms + Quote(field->FieldName());
}

void BindTexts(sqlite3_stmt* stmt, const TTable::TTextKey& equal, const QString& last)
{
    // Binds in the order SeekTerms numbered the terms, every value as text.
    int pos = 0;
    for (const auto& key : equal)
        Bind(stmt, ++pos, key.second, TFieldType::ftString);
    Bind(stmt, ++pos, last, TFieldType::ftString);
}

QString ColumnText(sqlite3_stmt* stmt)
{
    // Reads the first result column with its byte length, so text is taken whole.
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), sqlite3_column_bytes(stmt, 0));
}

}  // namespace

// The texts of field past bound (op ">" up, "<=" down) among the records that
// hold equal, in index order, each handed to take until it says enough.
void TTable::SeekTexts(const TTextKey& equal, const TField* field, const char* op, const QString& bound,
                       const std::function<bool(const QString&)>& take) const
{
    CheckActive();
    const Impl& d = *d_;
    const QString f = Quote(field->FieldName());
    // Only ">" sorts ascending; any other op sorts descending.
    const bool up = qstrcmp(op, ">") == 0;
    // A value stored as no text (by another program) is never found.
    Stmt q(d.conn,
           QStringLiteral("SELECT ") + f + QStringLiteral(" FROM ") + d.Records() + QStringLiteral(" WHERE ") +
               SeekTerms(this, equal, field, d.tableName) + QLatin1String(op) +
               QStringLiteral("?%1 AND typeof(").arg(equal.size() + 1) + f + QStringLiteral(")='text' AND ") + f +
               QStringLiteral(">'' ORDER BY ") + f + (up ? QStringLiteral(" ASC") : QStringLiteral(" DESC")),
           d.path);
    // Empty texts are excluded by the >'' condition; reading stops at the first true from take,
    // and the remaining rows are not read.
    BindTexts(q.stmt, equal, bound);
    int rc;
    while ((rc = sqlite3_step(q.stmt)) == SQLITE_ROW)
        if (take(ColumnText(q.stmt)))
            return;
    if (rc != SQLITE_DONE)
        Fail(d.conn, rc, d.path);
}

QString TTable::NextText(const TTextKey& equal, const TField* field, const QString& after) const
{
    QString next;
    // Returns the smallest text above after, or an empty string when there is none.
    SeekTexts(equal, field, ">", after, [&next](const QString& text) {
        next = text;
        return true;
    });
    return next;
}

void TTable::TextsDown(const TTextKey& equal, const TField* field, const QString& atMost,
                       const std::function<bool(const QString&)>& take) const
{
    // Hands texts at or below atMost, from the largest down, until take returns true.
    SeekTexts(equal, field, "<=", atMost, take);
}

TField* TTable::DeclareField(const QString& name, TFieldType type, int size)
{
    if (Active())
        throw EDatabaseError(OpenTableText(FilePath()));
    // A known name returns the existing field, ignoring the given type and size; new fields are
    // appended and stay declared for every later Open.
    if (TField* f = FindField(name))
        return f;
    d_->owned.push_back(std::unique_ptr<TField>(new TField(this, name, type, size)));
    TField* f = d_->owned.back().get();
    f->index_ = int(d_->fields.size());
    d_->fields.push_back(f);
    d_->declared.push_back(f);
    return f;
}

QVariant TTable::FieldValue(const TField* field) const
{
    CheckActive();
    Impl& d = *d_;
    // A field detached by Close or absent from the file has index -1 and raises.
    if (field->index_ < 0)
        throw EDatabaseError(FieldMissingText(field->FieldName(), d_->tableName));
    // While editing the buffer is returned, whatever record is current; otherwise the cached value
    // of the current record, null when there is none.
    if (d.Editing())
        return d.buf[size_t(field->index_)];
    if (d.cur < 0)
        return {};
    return d.Cached(d.cur, field->index_);
}

TTable::TColumnRead TTable::ColumnTexts(const std::vector<TField*>& fields, const TField* where,
                                        const QString& equals) const
{
    // Reads whole columns for all records in one query and formats them as text in record order;
    // RecNos holds the one-based record number of each kept row, and where keeps only records
    // whose text of that field equals equals.
    CheckActive();
    Impl& d = *d_;
    QStringList cols;
    for (const TField* f : fields) {
        if (f->table_ != this || f->index_ < 0)
            throw EDatabaseError(FieldMissingText(f->FieldName(), d_->tableName));
        cols << Quote(f->FieldName());
    }
    if (where && (where->table_ != this || where->index_ < 0))
        throw EDatabaseError(FieldMissingText(where->FieldName(), d_->tableName));
    TColumnRead out;
    out.Texts.resize(fields.size());
    const size_t n = d.rows.size();
    // With no records each Texts entry is an empty vector, one per field.
    if (n == 0)
        return out;
    // A pending change of the current record is not in the file yet: filter in memory then.
    const bool pending = d.Editing() && d.cur >= 0 && size_t(d.cur) < n;
    // SQL filtering only for string fields: coalesce lets a null match an empty equals, as TextAt
    // gives '' for null. Other types, and any pending edit, are compared in memory on their
    // formatted text.
    const bool sqlFilter = where && !pending && where->DataType() == TFieldType::ftString;
    QString sql = QStringLiteral("SELECT \"__row\"");
    for (const QString& c : cols)
        sql += QLatin1Char(',') + c;
    sql += QStringLiteral(" FROM ") + d.Records();
    if (sqlFilter)
        sql += QStringLiteral(" WHERE coalesce(%1,'')=?1").arg(Quote(where->FieldName()));
    sql += QStringLiteral(" ORDER BY \"__row\"");
    Stmt q(d.conn, sql, d.path);
    QByteArray key8;
    if (sqlFilter) {
        key8 = equals.toUtf8();
        // SQLITE_STATIC is enough because key8 lives until the statement is finalized at the end
        // of the function.
        sqlite3_bind_text(q.stmt, 1, key8.constData(), int(key8.size()), SQLITE_STATIC);
    }
    size_t i = 0;
    int rc;
    while ((rc = sqlite3_step(q.stmt)) == SQLITE_ROW) {
        const qint64 key = sqlite3_column_int64(q.stmt, 0);
        while (i < n && d.rows[i] < key)
            ++i;
        if (i >= n)
            break;
        if (d.rows[i] != key)
            continue;  // written by another workplace since the last read
        const int recNo = int(i) + 1;
        // The in-memory filter goes through TextAt, so an OnGetText handler counts for the current
        // record.
        if (where && !sqlFilter && where->TextAt(recNo) != equals)
            continue;
        out.RecNos.push_back(recNo);
        // The record under edit is shown from its buffer through TextAt; others are decoded from
        // this query, not from the page cache.
        const bool current = pending && int(i) == d.cur;
        for (size_t c = 0; c < fields.size(); ++c)
            out.Texts[c].push_back(current ? fields[c]->TextAt(recNo)
                                           : fields[c]->FormatValue(Decode(q.stmt, int(c) + 1, fields[c]->DataType()),
                                                                    false));
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        Fail(d.conn, rc, d.path);
    return out;
}

QVariant TTable::FieldValueAt(const TField* field, int recNo) const
{
    CheckActive();
    Impl& d = *d_;
    if (field->index_ < 0)
        throw EDatabaseError(FieldMissingText(field->FieldName(), d_->tableName));
    // During an insert RecNo is count + 1, so this reaches the new record's buffer.
    if (d.Editing() && recNo == RecNo())
        return d.buf[size_t(field->index_)];
    // A number outside 1..count reads as null instead of raising.
    if (recNo < 1 || recNo > int(d.rows.size()))
        return {};
    return d.Cached(recNo - 1, field->index_);
}

void TTable::CheckWritable(const TField* field) const
{
    CheckActive();
    // Writes are allowed only in edit or insert state, and only to fields of the open file.
    if (!d_->Editing())
        throw EDatabaseError(QStringLiteral("Вътрешна грешка: записът в таблица „%1“ не се редактира.\nОпитайте отново.")
                                 .arg(d_->tableName));
    if (field->index_ < 0)
        throw EDatabaseError(FieldMissingText(field->FieldName(), d_->tableName));
}

void TTable::SetFieldValue(TField* field, const QVariant& value)
{
    CheckWritable(field);
    Impl& d = *d_;
    d.buf[size_t(field->index_)] = value;
    // Marks dirty only in edit state, as an insert writes every field anyway.
    if (d.state == TDataSetState::dsEdit)
        d.dirty[size_t(field->index_)] = true;
    d.modified = true;
    if (d.updatingData == 0)
        NotifyLinks(Notice::Field, field);
}

void TTable::Fire(const TNotifyEvent& event)
{
    if (event)
        event(this);
}

// Links may move this table or detach themselves from inside their handlers:
// each is looked up again before it is called.
void TTable::NotifyLinks(Notice notice, TField* field)
{
    // Counting UpdateData keeps SetFieldValue quiet while controls write back; the Done guard
    // lowers the count even when a handler throws.
    if (notice == Notice::UpdateData)
        ++d_->updatingData;
    struct Done {
        TTable* t;
        bool counted;
        ~Done()
        {
            if (counted)
                --t->d_->updatingData;
        }
    } done{this, notice == Notice::UpdateData};

    // Iterates over copies so handlers may add or remove sources and links; the live lists are
    // checked before each call, skipping anything removed meanwhile.
    const std::vector<TDataSource*> sources = d_->sources;
    for (TDataSource* s : sources) {
        if (std::find(d_->sources.begin(), d_->sources.end(), s) == d_->sources.end() || !s->enabled_)
            continue;
        const std::vector<TDataLink*> links = s->links_;
        for (TDataLink* l : links) {
            if (std::find(d_->sources.begin(), d_->sources.end(), s) == d_->sources.end() || !s->enabled_)
                break;
            if (std::find(s->links_.begin(), s->links_.end(), l) == s->links_.end())
                continue;
            switch (notice) {
            case Notice::Record: l->RecordChanged(); break;
            case Notice::State: l->StateChanged(); break;
            case Notice::RecordAndState:
                // StateChanged may detach the link, so it is looked up again before RecordChanged.
                l->StateChanged();
                if (std::find(s->links_.begin(), s->links_.end(), l) != s->links_.end())
                    l->RecordChanged();
                break;
            case Notice::Field: l->FieldChanged(field); break;
            case Notice::UpdateData:
                // A handler earlier in the loop may have ended the edit; later links then get no
                // UpdateData.
                if (d_->Editing())
                    l->UpdateData();
                break;
            }
        }
    }
}

// ---------------------------------------------------------------- data sources and links

TDataSource::TDataSource(TComponent* owner) : TComponent(owner) {}

TDataSource::~TDataSource()
{
    // Unhooks from its table's list and clears each link's pointer, so neither side keeps a
    // pointer to this source.
    if (dataSet_) {
        auto& list = dataSet_->d_->sources;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    for (TDataLink* l : links_)
        l->source_ = nullptr;
}

void TDataSource::SetDataSet(TTable* table)
{
    // Moves the source from the old table's list to the new one's and lets its links refresh; null
    // unbinds.
    if (table == dataSet_)
        return;
    if (dataSet_) {
        auto& list = dataSet_->d_->sources;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    dataSet_ = table;
    if (table)
        table->d_->sources.push_back(this);
    NotifyOwnLinks();
}

void TDataSource::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    NotifyOwnLinks();
}

void TDataSource::NotifyOwnLinks()
{
    // Iterates over a copy, skipping links removed by an earlier handler.
    const std::vector<TDataLink*> links = links_;
    for (TDataLink* l : links)
        if (std::find(links_.begin(), links_.end(), l) != links_.end())
            l->RecordChanged();
}

TDataLink::~TDataLink()
{
    if (source_) {
        auto& list = source_->links_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

void TDataLink::SetDataSource(TDataSource* source)
{
    // Moves the link to the new source's list and refreshes it at once.
    if (source == source_)
        return;
    if (source_) {
        auto& list = source_->links_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    source_ = source;
    if (source_)
        source_->links_.push_back(this);
    RecordChanged();
}

TTable* TDataLink::DataSet() const { return source_ ? source_->DataSet() : nullptr; }

bool TDataLink::Active() const
{
    // True only with an enabled source bound to an open table.
    return source_ && source_->Enabled() && source_->DataSet() && source_->DataSet()->Active();
}

TField* TDataLink::Field(const QString& name) const
{
    return Active() ? DataSet()->FindField(name) : nullptr;
}

bool TDataLink::Edit()
{
    // Returns whether the table is editing afterwards: true at once if it already is, false when
    // inactive or AutoEdit is off; otherwise it calls Edit, which does nothing on an empty table,
    // hence the final check.
    if (!Active())
        return false;
    TTable* t = DataSet();
    if (t->d_->Editing())
        return true;
    if (!source_->AutoEdit)
        return false;
    t->Edit();
    return t->d_->Editing();
}

void TDataLink::FieldChanged(TField*) { RecordChanged(); }

// ---------------------------------------------------------------- transactions

struct TDatabaseTransaction::Impl {
    sqlite3* db = nullptr;
    QString file;
    std::vector<TTable*> tables;
    bool active = false;
};

TDatabaseTransaction::TDatabaseTransaction(std::initializer_list<TTable*> tables)
    : TDatabaseTransaction(std::vector<TTable*>(tables))
{
}

TDatabaseTransaction::TDatabaseTransaction(const std::vector<TTable*>& tables) : d_(std::make_unique<Impl>())
{
    // Nulls and repeated tables are dropped; an empty list is an internal error.
    std::vector<TTable*> list;
    for (TTable* t : tables)
        if (t && std::find(list.begin(), list.end(), t) == list.end())
            list.push_back(t);
    if (list.empty())
        throw EDatabaseError(QStringLiteral("Вътрешна грешка: записът не засяга нито една таблица."));
    // Every file must lie in the first table's folder and be a distinct file even under different
    // paths, compared by canonical path; each table must be open and in no other transaction.
    const QString folder = QFileInfo(list[0]->FilePath()).absolutePath();
    QStringList files;
    for (TTable* t : list) {
        t->CheckActive();
        if (t->d_->tx)
            throw EDatabaseError(QStringLiteral("Вътрешна грешка: таблица „%1“ вече се записва.").arg(TableFile(t->d_->path)));
        QFileInfo info(t->d_->path);
        if (info.absolutePath() != folder)
            throw EDatabaseError(QStringLiteral("Вътрешна грешка: таблица „%1“ не е в папката с данни на другите.")
                                     .arg(TableFile(t->d_->path)));
        QString canonical = info.canonicalFilePath();
        if (files.contains(canonical))
            throw EDatabaseError(QStringLiteral("Вътрешна грешка: таблица „%1“ е два пъти в записа.").arg(TableFile(t->d_->path)));
        files << canonical;
    }

    // One connection sees every file; SQLite commits attached files atomically
    // with a rollback journal.
    d_->file = list[0]->d_->path;
    // The first table's file is main on a new connection; the others are attached as t1, t2 and so
    // on in list order, and each table is later routed to its alias.
    d_->db = OpenConnection(d_->file, SQLITE_OPEN_READWRITE);
    try {
        Exec(d_->db, QStringLiteral("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL"), d_->file);
        for (size_t i = 1; i < list.size(); ++i) {
            const QString alias = QStringLiteral("t%1").arg(i);
            {
                // The path is bound as a parameter, so file names need no quoting.
                Stmt attach(d_->db, QStringLiteral("ATTACH DATABASE ?1 AS %1").arg(alias), d_->file);
                QByteArray p = list[i]->d_->path.toUtf8();
                sqlite3_bind_text(attach.stmt, 1, p.constData(), int(p.size()), SQLITE_TRANSIENT);
                int rc = sqlite3_step(attach.stmt);
                if (rc != SQLITE_DONE)
                    Fail(d_->db, rc, list[i]->d_->path);
            }
            // Journal mode and sync are set for each attached file as Open sets them on its own.
            Exec(d_->db, QStringLiteral("PRAGMA %1.journal_mode=DELETE; PRAGMA %1.synchronous=FULL").arg(alias),
                 list[i]->d_->path);
        }
        // Takes the write lock on every file at the start, waiting up to kLockWaitMs; a failure
        // closes the shared connection and leaves the tables untouched.
        Exec(d_->db, QStringLiteral("BEGIN IMMEDIATE"), d_->file);
    } catch (...) {
        sqlite3_close_v2(d_->db);
        d_->db = nullptr;
        throw;
    }
    d_->active = true;
    d_->tables = list;
    for (TTable* t : list) {
        // A table editing now holds the user's change, which a later rollback gives back.
        t->d_->keepOnRollback = t->d_->Editing();
        t->d_->postedInTx.reset();
    }
    for (size_t i = 0; i < list.size(); ++i)
        list[i]->d_->SwitchTo(d_->db, i == 0 ? QStringLiteral("main") : QStringLiteral("t%1").arg(i), this);
}

TDatabaseTransaction::~TDatabaseTransaction()
{
    if (d_->active) {
        try {
            // An uncommitted transaction is rolled back; errors are swallowed since a destructor
            // must not throw.
            Rollback();
        } catch (...) {
        }
    }
}

bool TDatabaseTransaction::Active() const { return d_->active; }

void TDatabaseTransaction::Commit()
{
    if (!d_->active)
        throw EDatabaseError(QStringLiteral("Вътрешна грешка: няма започнат запис."));
    // Statements are bound to the shared connection, which Finish closes, so they are dropped
    // first. If COMMIT throws, the transaction stays active and routed, and Rollback or the
    // destructor undoes it.
    for (TTable* t : d_->tables)
        t->d_->FinalizeStatements();
    Exec(d_->db, QStringLiteral("COMMIT"), d_->file);
    for (TTable* t : d_->tables) {
        t->d_->keepOnRollback = false;
        t->d_->postedInTx.reset();
    }
    Finish();
}

void TDatabaseTransaction::Rollback()
{
    if (!d_->active)
        return;
    for (TTable* t : d_->tables)
        t->d_->FinalizeStatements();
    // The result is not checked; Finish closes the connection, and closing it discards any
    // uncommitted work.
    sqlite3_exec(d_->db, "ROLLBACK", nullptr, nullptr, nullptr);
    // Copied because Finish clears the list.
    std::vector<TTable*> tables = d_->tables;
    Finish();
    // The tables drop what they wrote and show their files again; a change
    // the user had pending before the transaction is pending again.
    std::vector<TTable*> untouched;  // their controls still hold typing not yet written
    for (TTable* t : tables) {
        TTable::Impl& d = *t->d_;
        if (d.keepOnRollback && d.Editing() && !d.postedInTx) {
            // Nothing of it was written, so its record list is as it was: the
            // edit stays on its own record, even one deleted meanwhile, and
            // never slides onto the neighbour.
            d.pages.clear();
            untouched.push_back(t);
        } else if (d.keepOnRollback && d.postedInTx) {
            // The posted edit is put back onto its record, found by key after rereading; an insert
            // comes back as an insert. If its record is gone, the table falls back to browsing.
            TTable::Impl::PendingEdit& p = *d.postedInTx;
            d.Reload();
            const int idx = p.key >= 0 ? d.IndexOfRow(p.key) : -1;
            if (p.state == TDataSetState::dsInsert || idx >= 0) {
                if (idx >= 0)
                    d.cur = idx;
                d.state = p.state;
                d.buf = std::move(p.buf);
                d.orig = std::move(p.orig);
                d.dirty = std::move(p.dirty);
                d.modified = p.modified;
            } else {
                d.state = TDataSetState::dsBrowse;
                d.buf.clear();
                d.modified = false;
            }
        } else {
            // A table without a user edit drops the transaction's writes and rereads its file.
            d.state = TDataSetState::dsBrowse;
            d.buf.clear();
            d.modified = false;
            d.Reload();
        }
        d.keepOnRollback = false;
        d.postedInTx.reset();
    }
    // Tables whose edit stayed untouched get no notice, so their controls keep what was typed.
    for (TTable* t : tables)
        if (std::find(untouched.begin(), untouched.end(), t) == untouched.end())
            t->NotifyLinks(TTable::Notice::RecordAndState);
}

// Returns the tables to their own connections and closes the shared one.
void TDatabaseTransaction::Finish()
{
    // Each table returns to its own connection and the main schema before the shared connection is
    // closed.
    for (TTable* t : d_->tables)
        t->d_->SwitchTo(t->d_->own, QStringLiteral("main"), nullptr);
    d_->tables.clear();
    sqlite3_close_v2(d_->db);
    d_->db = nullptr;
    d_->active = false;
}

// A table closed or destroyed while the transaction runs takes no further part.
void TDatabaseTransaction::Leave(TTable* table)
{
    // SwitchTo finalizes the table's statements on the shared connection; what it already wrote
    // stays in the transaction.
    table->d_->SwitchTo(table->d_->own, QStringLiteral("main"), nullptr);
    auto& list = d_->tables;
    list.erase(std::remove(list.begin(), list.end(), table), list.end());
}
