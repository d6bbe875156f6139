/*
 * Builds, once, the description of every table file in the data folder and answers questions
 * against it. TableDefinitions hands out that single list, and TableDefinitionOf finds one entry
 * in it by component name. CheckTableFields compares an open table's field list with an entry.
 * CreateTableFile and CreateShippedTables use the entries to write new, empty files into a folder.
 * The entries' order is the order the data module opens the tables.
 */
#include "data/tables.h"

#include "platform/sysutils.h"

#include <QDir>

namespace {
using T = TFieldType;

// s makes a text field of the given size, and f makes a field of any type, with size 0 unless
// given. Of the eight entries, only ae.db has createdByProgram set to true.
std::vector<TableDefinition> MakeDefinitions()
{
    const auto s = [](const char* name, int size) { return FieldDefinition{QString::fromUtf8(name), T::ftString, size}; };
    const auto f = [](const char* name, T type, int size = 0) { return FieldDefinition{QString::fromUtf8(name), type, size}; };
    return {
        {QStringLiteral("cust"), QStringLiteral("customer.db"), QStringLiteral("DataSource1"), false,
         {f("Клиент №", T::ftFloat), s("Фирма", 255), s("Група", 255), s("ИН по ЗДДС", 20), s("Идент №", 20),
          s("Адрес", 255), s("МОЛ", 255), s("Телефон", 20), s("Факс", 20), s("E-mail", 255), s("Лице", 255),
          s("Бележки", 255)}},
        {QStringLiteral("firm"), QStringLiteral("Firm.db"), QStringLiteral("DataSource2"), false,
         {s("Фактура №", 10), s("Проформа №", 10), s("ДОСТАВЧИК", 255), s("АДРЕС", 255), s("МОЛ", 255),
          s("ИН ПО ЗДДС", 20), s("ИН", 20), s("Местоиздаване", 255), f("Лого", T::ftGraphic, 1)}},
        // Only these three fields are used; the widths hold a bank name, an IBAN and a BIC.
        {QStringLiteral("details"), QStringLiteral("Details.db"), QStringLiteral("DataSource3"), false,
         {s("Bank", 255), s("IBAN", 50), s("SWIFT", 20)}},
        {QStringLiteral("stock"), QStringLiteral("stock.db"), QStringLiteral("DataSource4"), false,
         {f("Пор. №", T::ftFloat), f("Описание на стока/услуга", T::ftMemo, 1), s("Мярка", 5), f("К-во", T::ftFloat),
          f("Цена", T::ftCurrency), f("Продажна цена", T::ftCurrency)}},
        {QStringLiteral("employee"), QStringLiteral("employee.DB"), QStringLiteral("DataSource5"), false,
         {s("Име", 40), f("Телефон", T::ftFloat), f("Заплата", T::ftCurrency), s("Нает на", 20)}},
        {QStringLiteral("store"), QStringLiteral("Store.DB"), QStringLiteral("DataSource6"), false,
         {s("Документ", 255), f("Статус", T::ftBoolean), s("Num", 255), s("От дата", 255),
          f("Дата на д.с.?", T::ftBoolean), s("Дата на данъчното събитие", 255), f("Дата на плащане?", T::ftBoolean),
          s("Дата на плащане", 255), s("Вид плащане", 255), s("Получател", 255), s("Съставил", 255),
          s("Основание за:", 255), s("Основания", 255), s("Известие", 255), s("Известие от дата", 255),
          s("Известие към фактура No", 255), s("Клиент", 255), s("Ин по ЗДДС /к/", 255), s("ИН /к/", 255),
          s("Адрес /к/", 255), s("МОЛ /к/", 255), s("Доставчик", 255), s("МОЛ /д/", 255), s("Адрес /д/", 255),
          s("ИН /д/", 255), s("ИН по ЗДДС /д/", 255), s("Местоиздаване", 255), s("Банка", 255), s("IBAN", 255),
          s("SWIFT", 255), s("Данъчна ставка", 255), s("Стойност /общо/", 255), f("Стоки и Услуги", T::ftMemo, 240),
          f("Str2", T::ftMemo, 240), s("Firm.db index", 255), f("Paid?", T::ftBoolean), s("CurrencyPrefix", 255),
          s("CurrencyRate", 255), f("Anulirana", T::ftBoolean)}},
        // Only these two fields are used; the rate is text with '.' or ','.
        {QStringLiteral("currency"), QStringLiteral("currency.db"), QStringLiteral("DataSource7"), false,
         {s("Валута", 50), s("Курс", 20)}},
        {QStringLiteral("Tableae"), QStringLiteral("ae.db"), QStringLiteral("DataSourceae"), true,
         {s("VOP", 10), s("Supplier", 255), s("Address", 255), s("Resp.Person", 255),
          s("Place of publishment", 255), f("logo", T::ftGraphic, 2)}},
    };
}
}  // namespace

const std::vector<TableDefinition>& TableDefinitions()
{
    // A function-local static is built on the first call and then kept for the life of the
    // program, so the returned references never dangle.
    static const std::vector<TableDefinition> defs = MakeDefinitions();
    return defs;
}

const TableDefinition& TableDefinitionOf(const QString& component)
{
    // Linear search over eight entries. An unknown component name has no fallback entry and raises
    // EDatabaseError instead.
    for (const auto& d : TableDefinitions())
        if (d.component == component)
            return d;
    throw EDatabaseError(QStringLiteral("Вътрешна грешка: непозната таблица „%1“.").arg(component));
}

namespace {

// Gives a field type's name for the user's error messages. Any type outside the six listed gives
// an empty string.
QString KindText(TFieldType type)
{
    switch (type) {
    case T::ftString: return QStringLiteral("текст");
    case T::ftFloat: return QStringLiteral("число");
    case T::ftCurrency: return QStringLiteral("сума");
    case T::ftBoolean: return QStringLiteral("отметка да/не");
    case T::ftMemo: return QStringLiteral("дълъг текст");
    case T::ftGraphic: return QStringLiteral("картина");
    }
    return QString();
}

}  // namespace

void CheckTableFields(const TTable& table, const TableDefinition& def)
{
    // Fields are checked in definition order, and the first missing or mistyped field raises at
    // once. Fields the file has beyond the definition are never looked at, and sizes are not
    // compared.
    for (const auto& wanted : def.fields) {
        const TField* f = table.FindField(wanted.name);
        if (!f)
            throw EDatabaseError(QStringLiteral("Полето „%1“ липсва в таблица „%2“.\nВъзстановете таблицата от "
                                                "резервно копие.")
                                     .arg(wanted.name, def.fileName));
        // Read or written as the other kind, its values would be refused one by one.
        if (f->DataType() != wanted.type)
            throw EDatabaseError(QStringLiteral("Полето „%1“ в таблица „%2“ е записано като %3, а трябва да е %4.\n"
                                                "Възстановете таблицата от резервно копие.")
                                     .arg(wanted.name, def.fileName, KindText(f->DataType()), KindText(wanted.type)));
    }
}

void CreateTableFile(const QString& folder, const TableDefinition& def)
{
    // A temporary table object serves only to write the file and is never opened.
    TTable table;
    table.SetDatabaseName(folder);
    table.SetTableName(def.fileName);
    // Fields are added in definition order, so the new file's field order matches the list above.
    table.FieldDefs().Clear();
    for (const auto& f : def.fields)
        table.FieldDefs().Add(f.name, f.type, f.size, false);
    table.CreateTable();
}

QStringList CreateShippedTables(const QString& folder)
{
    // Makes the folder and any missing parents, so a new data folder can be filled. It also
    // succeeds when the folder already exists.
    QDir().mkpath(folder);
    QStringList created;
    for (const auto& def : TableDefinitions()) {
        // ae.db is skipped because the program creates it itself when it opens the tables. An
        // existing file is never replaced, so its records survive. Example: a folder holding only
        // customer.db gets the other six files.
        if (def.createdByProgram || FileExists(folder + QLatin1Char('/') + def.fileName))
            continue;
        CreateTableFile(folder, def);
        // The returned names tell the caller which files are new. The list is empty when every
        // shipped file was already there.
        created << def.fileName;
    }
    return created;
}
