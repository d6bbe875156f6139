// Storing a document in the register and reopening it.
#include "editor/lookup.h"
#include "editor_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <tuple>

#include <sqlite3.h>

namespace {

// The overwrite question, naming the stored document it would replace.
::testing::AssertionResult OverwriteQuestion(const QString& text, const QStringList& replaced)
{
    // The start and end are matched exactly and each replaced part only by containment, so the
    // details in the middle may come in any order.
    if (!text.startsWith(QStringLiteral("Вече съществува ФАКТУРА с този номер!\n")) ||
        !text.endsWith(QStringLiteral("\nДа презапиша ли промените?")))
        return ::testing::AssertionFailure() << "not the overwrite question: " << text.toStdString();
    for (const QString& part : replaced)
        if (!text.contains(part))
            return ::testing::AssertionFailure() << "does not name " << part.toStdString() << ": " << text.toStdString();
    return ::testing::AssertionSuccess();
}

// Document tests that save through the editor and read back Store, firm and cust rows.
class SaveLoadTest : public DocumentTest {
protected:
    // The invoice counter of company record 1, as stored text.
    static QString Counter() { return Field(DataModule1->firm, "Фактура №", 1); }

    // 000000047 passes the identification check, so the customer block is valid.
    static void Customer(const QString& name)
    {
        OrderForm->Edit1->SetText(name);
        OrderForm->Edit3->SetText(QStringLiteral("Пловдив, бул. Марица 5"));
        OrderForm->Edit2->SetText(QStringLiteral("Мария Петрова"));
        OrderForm->Edit7->SetText(QStringLiteral("000000047"));
        OrderForm->Edit6->SetText(QStringLiteral("BG000000047"));
    }
    // Two lines: 3 × 1,115 = 3,345, shown as 3,35, and 10 × 0,20 = 2,00. That is 5,35 net, or 6,42
    // with the default 20% rate.
    static void TwoLineDocument()
    {
        Customer(QStringLiteral("Бета & Гама ООД"));
        Line(1, QStringLiteral("Болт М8"), "3", "1,115");
        Line(2, QStringLiteral("Гайка М8"), "10", "0,20");
        OrderForm->RecalcByRate();
    }
    // Goes through the button's handler. Tests that need a result call SaveWithCustomer instead.
    static void SaveByButton() { OrderForm->Save->Click(); }
};

TEST_F(SaveLoadTest, AFirstSaveAppendsWithoutAQuestionAndRaisesTheCounter)
{
    TwoLineDocument();
    SaveByButton();

    // Number 1 has nothing to overwrite yet, so no question is asked.
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join('|').toStdString();
    ASSERT_EQ(Store()->RecordCount(), 1);
    EXPECT_EQ(Field(Store(), "Num", 1), QStringLiteral("0000000001"));
    EXPECT_EQ(Field(Store(), "Документ", 1), QStringLiteral("ФАКТУРА"));
    EXPECT_EQ(Field(Store(), "От дата", 1), QStringLiteral("31.03.2026 г."));
    EXPECT_EQ(Field(Store(), "Статус", 1), QStringLiteral("False"));
    EXPECT_EQ(Field(Store(), "Клиент", 1), QStringLiteral("Бета & Гама ООД"));
    EXPECT_EQ(Field(Store(), "Доставчик", 1), QStringLiteral("Алфа ООД"));
    EXPECT_EQ(Field(Store(), "Стойност /общо/", 1), QStringLiteral("6,42"));
    EXPECT_EQ(Field(Store(), "Firm.db index", 1), QStringLiteral("1"));
    EXPECT_EQ(Field(Store(), "CurrencyRate", 1), QStringLiteral("1"));
    EXPECT_EQ(Field(Store(), "Anulirana", 1), QStringLiteral("False"));
    // The lines memo holds the grid cell by cell, row by row, header included.
    const QStringList memo = Field(Store(), "Стоки и Услуги", 1).split(QStringLiteral("\r\n"));
    // That is a header and two lines of six cells; the CR LF after the last cell leaves one empty
    // string at the end of the split.
    ASSERT_EQ(memo.size(), 3 * 6 + 1);  // every cell a line, each ended by CR LF
    EXPECT_EQ(memo[0], QStringLiteral("Пор. №"));
    EXPECT_EQ(memo[7], QStringLiteral("Болт М8"));
    EXPECT_EQ(memo[11], QStringLiteral("3,35"));
    EXPECT_EQ(Counter(), QStringLiteral("0000000001"));
    // A successful save disables Save until the next change.
    EXPECT_FALSE(OrderForm->Save->Enabled());
    // The customer went into the customer register.
    ASSERT_EQ(DataModule1->cust->RecordCount(), 1);
    EXPECT_EQ(Field(DataModule1->cust, "Фирма", 1), QStringLiteral("Бета & Гама ООД"));
    EXPECT_EQ(Field(DataModule1->cust, "Идент №", 1), QStringLiteral("000000047"));
}

TEST_F(SaveLoadTest, TheSameNumberAsksAndARefusalKeepsEverything)
{
    TwoLineDocument();
    SaveByButton();
    // Record(1) snapshots every field, so the refusals below are checked against the whole stored
    // row.
    const QStringList before = Record(1);
    OrderForm->Edit1->SetText(QStringLiteral("Друг клиент"));

    // No and Cancel must each leave the row exactly as it was and Save enabled.
    for (int answer : {mrNo, mrCancel}) {
        ResetTestDialogs();
        TestDialogs().answers.push_back(answer);
        OrderForm->Save->SetEnabled(true);
        SaveByButton();
        ASSERT_EQ(Boxes().size(), 1);
        // What would be replaced: the stored customer, date and total, not the typed ones.
        EXPECT_TRUE(OverwriteQuestion(Boxes()[0], {QStringLiteral("Бета & Гама ООД"), QStringLiteral("31.03.2026 г."),
                                                   QStringLiteral("6,42")}));
        EXPECT_EQ(TestDialogs().boxes[0].buttons, TMsgButtons::YesNoCancel);
        EXPECT_EQ(Store()->RecordCount(), 1);
        EXPECT_EQ(Record(1), before);
        EXPECT_TRUE(OrderForm->Save->Enabled());
    }

    ResetTestDialogs();
    TestDialogs().answers.push_back(mrYes);
    // Yes replaces the record in place: still one record, now with the new customer.
    SaveByButton();
    EXPECT_EQ(Store()->RecordCount(), 1);
    EXPECT_EQ(Field(Store(), "Клиент", 1), QStringLiteral("Друг клиент"));

    // A stored document without a total, for a customer of a long name.
    Rewrite(1, "Стойност /общо/", QString());
    Rewrite(1, "Клиент", QString(100, QChar(u'Я')));
    ResetTestDialogs();
    TestDialogs().answers.push_back(mrNo);
    OrderForm->Save->SetEnabled(true);
    SaveByButton();
    ASSERT_EQ(Boxes().size(), 1);
    // The stored name is cut to 60 characters with an ellipsis inside the quotes, and an empty
    // total is written as "без стойност" instead of an amount.
    EXPECT_TRUE(OverwriteQuestion(Boxes()[0], {QStringLiteral("„") + QString(60, QChar(u'Я')) + QStringLiteral("…“"),
                                               QStringLiteral("без стойност")}));
    EXPECT_FALSE(Boxes()[0].contains(QStringLiteral("на стойност")));
}

TEST_F(SaveLoadTest, AnotherCompanysDocumentWithTheSameNumberIsAnotherDocument)
{
    TwoLineDocument();
    SaveByButton();
    // Company 2 is chosen through the navigator handler, which proposes that company's number 1
    // again.
    AddCompany(Company(QStringLiteral("Бета ЕООД")));
    DataModule1->firm->SetRecNo(2);
    OrderForm->DBNavigator1Click(OrderForm->DBNavigator1);
    ASSERT_EQ(OrderForm->MaskEdit1->Text(), QStringLiteral("0000000001"));

    SaveByButton();
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join('|').toStdString();
    ASSERT_EQ(Store()->RecordCount(), 2);
    // The record belongs to company 2 and raises that company's counter, so the same number is no
    // clash.
    EXPECT_EQ(Field(Store(), "Firm.db index", 2), QStringLiteral("2"));
    EXPECT_EQ(Field(DataModule1->firm, "Фактура №", 2), QStringLiteral("0000000001"));
}

TEST_F(SaveLoadTest, ThePrintPathOverwritesOnlyTheDocumentItWasLoadedFrom)
{
    TwoLineDocument();
    SaveByButton();

    // A new document whose number is taken: printing it must not replace the stored one.
    NewDocument();
    Customer(QStringLiteral("Нов клиент"));
    OrderForm->MaskEdit1->SetText(QStringLiteral("0000000001"));
    ResetTestDialogs();
    TestDialogs().answers.push_back(mrCancel);
    // The print path's save: a taken number asks too, and Cancel returns false with the stored
    // customer unchanged.
    EXPECT_FALSE(OrderForm->SaveWithCustomer(false));
    EXPECT_TRUE(OverwriteQuestion(Boxes().last(), {QStringLiteral("Бета & Гама ООД")}));
    EXPECT_EQ(Field(Store(), "Клиент", 1), QStringLiteral("Бета & Гама ООД"));

    // Reopened and printed again: overwritten without a question.
    ASSERT_TRUE(OrderForm->LoadDocument(1));
    OrderForm->Edit8->SetText(QStringLiteral("Получил"));
    ResetTestDialogs();
    EXPECT_TRUE(OrderForm->SaveWithCustomer(false));
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join('|').toStdString();
    EXPECT_EQ(Store()->RecordCount(), 1);
    EXPECT_EQ(Field(Store(), "Получател", 1), QStringLiteral("Получил"));
}

TEST_F(SaveLoadTest, WhatCannotBeStoredIsRefusedBeforeAnyTableChanges)
{
    TwoLineDocument();
    const QString counter = Counter();

    // A two-digit number is refused with one box, before anything is written, and the counter and
    // Save stay as they were.
    OrderForm->MaskEdit1->SetText(QStringLiteral("12"));
    SaveByButton();
    EXPECT_EQ(Boxes().size(), 1);
    EXPECT_EQ(Store()->RecordCount(), 0);
    EXPECT_EQ(Counter(), counter);
    EXPECT_TRUE(OrderForm->Save->Enabled());

    OrderForm->MaskEdit1->SetText(QStringLiteral("0000000001"));
    // The firm counter is made unreadable. The save must name it and refuse without touching it.
    DataModule1->firm->Edit();
    Set(DataModule1->firm, "Фактура №", QStringLiteral("12a"));
    DataModule1->firm->Post();
    ResetTestDialogs();
    SaveByButton();
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_TRUE(Boxes()[0].contains(QStringLiteral("12a")));
    EXPECT_EQ(Store()->RecordCount(), 0);
    EXPECT_EQ(Counter(), QStringLiteral("12a"));
    EXPECT_TRUE(OrderForm->Save->Enabled());
    // Every table is back in browse state, so the refused save left no edit or insert open.
    for (TTable* t : {Store(), DataModule1->firm, DataModule1->Tableae})
        EXPECT_EQ(t->State(), TDataSetState::dsBrowse);
}

TEST_F(SaveLoadTest, ALockHeldByAnotherWorkplaceFailsTheSaveWithNothingWritten)
{
    TwoLineDocument();
    // Another process writes the register and keeps it locked past the engine's wait.
    QProcess other;
    // The child takes an exclusive lock on Store.DB, prints "locked" once it holds it and keeps it
    // for eight seconds. The save starts only after that line arrives.
    other.start(QStringLiteral("python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sqlite3,sys,time\n"
                                "c=sqlite3.connect(sys.argv[1],isolation_level=None)\n"
                                "c.execute('BEGIN EXCLUSIVE'); print('locked',flush=True); time.sleep(8)"),
                 Path("DB/Store.DB")});
    ASSERT_TRUE(other.waitForReadyRead(30000)) << other.readAllStandardError().toStdString();

    SaveByButton();

    // One message, no record, no counter and every table in browse: nothing partial was kept.
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_EQ(Store()->RecordCount(), 0);
    EXPECT_EQ(Counter(), QString());
    EXPECT_TRUE(OrderForm->Save->Enabled());
    for (TTable* t : {Store(), DataModule1->firm, DataModule1->Tableae})
        EXPECT_EQ(t->State(), TDataSetState::dsBrowse);
    // Killing the child releases the lock, and the unchanged document then saves as number 1.
    other.kill();
    other.waitForFinished();

    // Once the other workplace is done, the same document goes in.
    ResetTestDialogs();
    SaveByButton();
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join('|').toStdString();
    EXPECT_EQ(Store()->RecordCount(), 1);
    EXPECT_EQ(Counter(), QStringLiteral("0000000001"));
}

TEST_F(SaveLoadTest, CountersOnlyGrowAndACancelledDocumentStaysCancelled)
{
    TwoLineDocument();
    // Saving number 7 raises the counter to 7. Saving 3 afterwards stores the document, but the
    // counter stays at 7.
    OrderForm->MaskEdit1->SetText(QStringLiteral("0000000007"));
    SaveByButton();
    EXPECT_EQ(Counter(), QStringLiteral("0000000007"));

    NewDocument();
    OrderForm->MaskEdit1->SetText(QStringLiteral("0000000003"));
    SaveByButton();
    EXPECT_EQ(Store()->RecordCount(), 2);
    EXPECT_EQ(Counter(), QStringLiteral("0000000007"));

    // The register cancels record 2; a reprint keeps it cancelled.
    Rewrite(2, "Anulirana", QStringLiteral("True"));
    // Rewrite sets the flag straight in the stored row. The reprint through SaveWithCustomer keeps
    // record 2 True and leaves record 1 False.
    ASSERT_TRUE(OrderForm->LoadDocument(2));
    EXPECT_TRUE(OrderForm->SaveWithCustomer(false));
    EXPECT_EQ(Field(Store(), "Anulirana", 2), QStringLiteral("True"));
    EXPECT_EQ(Field(Store(), "Anulirana", 1), QStringLiteral("False"));
}

TEST_F(SaveLoadTest, ACustomerIsSavedByNameAndNeverWithoutOne)
{
    // With no customer name, SpeedButton3 asks for one and stores nothing.
    OrderForm->SpeedButton3->Click();
    EXPECT_EQ(DataModule1->cust->RecordCount(), 0);
    EXPECT_EQ(Boxes().size(), 1);  // asked for a name

    Customer(QStringLiteral("Бета ООД"));
    ResetTestDialogs();
    OrderForm->SpeedButton3->Click();
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("Запазен успешно!")});
    OrderForm->Edit3->SetText(QStringLiteral("Варна"));
    // Called directly with no sender; for the same name it updates the stored address instead of
    // adding a customer.
    OrderForm->SpeedButton3Click(nullptr);
    ASSERT_EQ(DataModule1->cust->RecordCount(), 1);
    EXPECT_EQ(Field(DataModule1->cust, "Адрес", 1), QStringLiteral("Варна"));

    // A document without a customer leaves the register alone.
    NewDocument();
    ResetTestDialogs();
    // A document with an empty customer is stored, and the register keeps its one row unchanged.
    SaveByButton();
    EXPECT_EQ(Store()->RecordCount(), 1);
    EXPECT_EQ(DataModule1->cust->RecordCount(), 1);
    EXPECT_EQ(Field(DataModule1->cust, "Фирма", 1), QStringLiteral("Бета ООД"));
}

// Two customers of one name: София (record 1) and Варна (record 2), and a third with every detail.
class CustomerSaveTest : public SaveLoadTest {
protected:
    // Record 3 then gets the fields AddCustomer does not set, and the cursor is left on record 1.
    void SetUp() override
    {
        SaveLoadTest::SetUp();
        AddCustomer("Бета ООД", "София, ул. Лале 3", "111111110", "Петър Петров");
        AddCustomer("Бета ООД", "Варна, бул. Приморски 9", "222222220", "Георги Георгиев");
        AddCustomer("Гама ЕТ", "Русе, ул. Дунав 1", "333333330", "Анна Ангелова");
        TTable* cust = DataModule1->cust;
        cust->SetRecNo(3);
        cust->Edit();
        Set(cust, "ИН по ЗДДС", QStringLiteral("BG333333330"));
        Set(cust, "Лице", QStringLiteral("Стоян"));
        Set(cust, "Телефон", QStringLiteral("082111222"));
        cust->Post();
        cust->SetRecNo(1);
    }
    // Appends one customer with name, address, number and manager, leaving the other fields empty.
    static void AddCustomer(const char* name, const char* address, const char* id, const char* person)
    {
        TTable* t = DataModule1->cust;
        t->Append();
        Set(t, "Фирма", QString::fromUtf8(name));
        Set(t, "Адрес", QString::fromUtf8(address));
        Set(t, "Идент №", QString::fromUtf8(id));
        Set(t, "МОЛ", QString::fromUtf8(person));
        t->Post();
    }
    // Reads one field of a customer record as text.
    static QString Cust(const char* field, int rec) { return Field(DataModule1->cust, field, rec); }
    // A document for a customer typed or chosen by the caller, saved with the button.
    static void SaveNewDocumentWithALine()
    {
        // One service at 10; the caller has already typed or chosen the customer.
        Line(1, QStringLiteral("Услуга"), "1", "10");
        OrderForm->RecalcByRate();
        SaveByButton();
    }
};

TEST_F(CustomerSaveTest, TheChosenCustomerIsUpdatedAndNoOtherOfTheSameName)
{
    // Chosen from the list: the second "Бета ООД".
    OrderForm->Edit1->SetText(QStringLiteral("Бета"));
    // Typing "Бета" lists both customers of that name. Item 1 is the Варна one, and ListBox1Click
    // fills the block from it.
    ASSERT_EQ(OrderForm->ListBox1->Items()->Count(), 2);
    OrderForm->ListBox1->SetItemIndex(1);
    OrderForm->ListBox1Click(OrderForm->ListBox1);
    ASSERT_EQ(OrderForm->Edit3->Text(), QStringLiteral("Варна, бул. Приморски 9"));
    OrderForm->Edit2->SetText(QStringLiteral("Нов Управител"));
    SaveNewDocumentWithALine();
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join('|').toStdString();
    ASSERT_EQ(Store()->RecordCount(), 1);
    // Only the chosen record 2 takes the new manager. Record 1, of the same name, is untouched,
    // and no customer is added.
    ASSERT_EQ(DataModule1->cust->RecordCount(), 3);
    EXPECT_EQ(Cust("Адрес", 1), QStringLiteral("София, ул. Лале 3"));
    EXPECT_EQ(Cust("МОЛ", 1), QStringLiteral("Петър Петров"));
    EXPECT_EQ(Cust("Адрес", 2), QStringLiteral("Варна, бул. Приморски 9"));
    EXPECT_EQ(Cust("МОЛ", 2), QStringLiteral("Нов Управител"));

    // A reopened document updates its own customer even with a corrected number.
    NewDocument();
    ASSERT_TRUE(OrderForm->LoadDocument(1));
    // The reopened document belongs to customer 2, so changing its number to 222222221 updates
    // record 2 and no other.
    OrderForm->Edit7->SetText(QStringLiteral("222222221"));
    OrderForm->SaveWithCustomer(false);
    EXPECT_EQ(Cust("Идент №", 1), QStringLiteral("111111110"));
    EXPECT_EQ(Cust("Идент №", 2), QStringLiteral("222222221"));

    // Typed without choosing: the typed number tells which one.
    NewDocument();
    OrderForm->Edit1->SetText(QStringLiteral("Бета ООД"));
    // Nothing is chosen here; the typed 111111110 matches record 1, which takes the new address.
    OrderForm->Edit7->SetText(QStringLiteral("111111110"));
    OrderForm->Edit3->SetText(QStringLiteral("София, ул. Роза 8"));
    SaveNewDocumentWithALine();
    EXPECT_EQ(Cust("Адрес", 1), QStringLiteral("София, ул. Роза 8"));
    EXPECT_EQ(Cust("Адрес", 2), QStringLiteral("Варна, бул. Приморски 9"));
    EXPECT_EQ(DataModule1->cust->RecordCount(), 3);
}

TEST_F(CustomerSaveTest, AnUnclearNameIsAskedAndNothingIsGuessed)
{
    // The name is shared by two records and no number is typed to tell them apart. No stores
    // nothing and leaves Save enabled.
    OrderForm->Edit1->SetText(QStringLiteral("Бета ООД"));
    OrderForm->Edit3->SetText(QStringLiteral("Бургас"));
    TestDialogs().answers.push_back(mrNo);
    SaveNewDocumentWithALine();
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_TRUE(Boxes()[0].contains(QStringLiteral("Има няколко клиента с име „Бета ООД“")));
    EXPECT_EQ(Store()->RecordCount(), 0);
    EXPECT_TRUE(OrderForm->Save->Enabled());

    // Yes: the document alone.
    ResetTestDialogs();
    // Yes stores the document only; both customers keep their addresses and none is added.
    TestDialogs().answers.push_back(mrYes);
    SaveByButton();
    EXPECT_EQ(Boxes().size(), 1);
    EXPECT_EQ(Store()->RecordCount(), 1);
    EXPECT_EQ(DataModule1->cust->RecordCount(), 3);
    EXPECT_EQ(Cust("Адрес", 1), QStringLiteral("София, ул. Лале 3"));
    EXPECT_EQ(Cust("Адрес", 2), QStringLiteral("Варна, бул. Приморски 9"));

    // The customer block's own button says the same and writes nothing.
    ResetTestDialogs();
    // The customer button shows a message asking to choose from the list, and writes nothing.
    OrderForm->SpeedButton3->Click();
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_TRUE(Boxes()[0].contains(QStringLiteral("изберете го от списъка")));
    EXPECT_EQ(DataModule1->cust->RecordCount(), 3);
}

TEST_F(CustomerSaveTest, AFullNameTypedAloneKeepsTheStoredDetails)
{
    // Only the name and the manager are typed. Record 3 keeps every stored detail, while the typed
    // manager replaces the stored one.
    OrderForm->Edit1->SetText(QStringLiteral("Гама ЕТ"));
    OrderForm->Edit2->SetText(QStringLiteral("Нов МОЛ"));
    SaveNewDocumentWithALine();
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join('|').toStdString();
    EXPECT_EQ(DataModule1->cust->RecordCount(), 3);
    EXPECT_EQ(Cust("Адрес", 3), QStringLiteral("Русе, ул. Дунав 1"));
    EXPECT_EQ(Cust("Идент №", 3), QStringLiteral("333333330"));
    EXPECT_EQ(Cust("ИН по ЗДДС", 3), QStringLiteral("BG333333330"));
    EXPECT_EQ(Cust("Лице", 3), QStringLiteral("Стоян"));
    EXPECT_EQ(Cust("Телефон", 3), QStringLiteral("082111222"));
    EXPECT_EQ(Cust("МОЛ", 3), QStringLiteral("Нов МОЛ"));  // what is typed still counts
    // The button of the customer block keeps them too.
    OrderForm->Edit2->SetText(QString());
    // An empty manager edit then leaves the stored "Нов МОЛ", so an empty field never blanks a
    // stored one.
    OrderForm->SpeedButton3->Click();
    EXPECT_EQ(Cust("МОЛ", 3), QStringLiteral("Нов МОЛ"));
    EXPECT_EQ(Cust("Адрес", 3), QStringLiteral("Русе, ул. Дунав 1"));
}

TEST_F(SaveLoadTest, TextsStopAtTheSizeOfTheirFields)
{
    const QString longName = QString(300, QChar(u'Ж'));
    OrderForm->Edit1->SetText(longName);
    OrderForm->Edit7->SetText(QStringLiteral("1234567890123456789012345"));
    OrderForm->Edit6->SetText(QStringLiteral("BG1234567890123456789012345"));
    OrderForm->Edit10->SetText(QString(60, QChar(u'И')));
    OrderForm->ComboBox3->SetText(QString(300, QChar(u'п')));
    // The edits limit what they accept: 255 for the name and the combo, and 25, 27 and 60 for the
    // numbers and the issuer. Longer text is cut on entry.
    EXPECT_EQ(OrderForm->Edit1->Text().size(), 255);
    // The document's fields are wider than the customer register's and an employee's name.
    EXPECT_EQ(OrderForm->Edit7->Text().size(), 25);
    EXPECT_EQ(OrderForm->Edit6->Text().size(), 27);
    EXPECT_EQ(OrderForm->Edit10->Text().size(), 60);
    EXPECT_EQ(OrderForm->ComboBox3->Text().size(), 255);
    // The first document carries the long numbers; the second carries only the same long name.
    Line(1, QStringLiteral("Услуга"), "1", "10");
    OrderForm->RecalcByRate();
    SaveByButton();
    NewDocument();
    OrderForm->Edit1->SetText(longName);
    Line(1, QStringLiteral("Услуга"), "1", "10");
    OrderForm->RecalcByRate();
    SaveByButton();
    ASSERT_EQ(Store()->RecordCount(), 2);
    // The stored name is the 255-character prefix.
    EXPECT_EQ(Field(Store(), "Клиент", 2), longName.left(255));
    EXPECT_EQ(Field(Store(), "ИН /к/", 1), QStringLiteral("1234567890123456789012345"));
    EXPECT_EQ(Field(Store(), "Ин по ЗДДС /к/", 1), QStringLiteral("BG1234567890123456789012345"));
    EXPECT_EQ(Field(Store(), "Съставил", 1), QString(60, QChar(u'И')));
    // Cut only where the register keeps less, and the customer is still found there.
    ASSERT_EQ(DataModule1->cust->RecordCount(), 1);
    // The register keeps the first 20 characters of each number.
    EXPECT_EQ(Field(DataModule1->cust, "Идент №", 1), QStringLiteral("12345678901234567890"));
    EXPECT_EQ(Field(DataModule1->cust, "ИН по ЗДДС", 1), QStringLiteral("BG123456789012345678"));
    // Its documents are its own in "Клиенти", whatever the register cut.
    Main->SpeedButton7->Click();
    // SpeedButton7 opens the customers window: a header plus both documents, each 10 plus 20% =
    // 12, so 24 лв. in all, even though the register holds cut numbers.
    EXPECT_EQ(CustForm->StringGrid1->RowCount(), 3);
    EXPECT_EQ(EditCustForm->TotalLabel->Caption(), QStringLiteral("24 лв."));

    // Stored whole, loaded whole and stored back whole.
    const QString issuer = QString(51, QChar(u'С'));
    // A 51-character issuer written into the record must load whole and be saved back unchanged,
    // without a second customer.
    Rewrite(1, "Съставил", issuer);
    const QStringList stored = Record(1);
    NewDocument();
    ASSERT_TRUE(OrderForm->LoadDocument(1));
    EXPECT_EQ(OrderForm->Edit10->Text(), issuer);
    EXPECT_EQ(OrderForm->Edit7->Text(), QStringLiteral("1234567890123456789012345"));
    EXPECT_EQ(OrderForm->Edit6->Text(), QStringLiteral("BG1234567890123456789012345"));
    ResetTestDialogs();
    EXPECT_TRUE(OrderForm->SaveWithCustomer(false));
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join('|').toStdString();
    EXPECT_EQ(Record(1), stored);
    EXPECT_EQ(DataModule1->cust->RecordCount(), 1);

    // Another long number is never cut over the stored one unasked: No stores nothing,
    // Yes the document with it while the register keeps its own.
    OrderForm->Edit6->SetText(QStringLiteral("BG9876543210987654321"));
    // A different 21-character number cannot fit in the register's 20, so the save asks. No
    // returns false and keeps the stored document. Yes stores the document with the new number,
    // while customer.db keeps its old cut one.
    for (int answer : {mrNo, mrYes}) {
        ResetTestDialogs();
        TestDialogs().answers = {answer};
        EXPECT_EQ(OrderForm->SaveWithCustomer(false), answer == mrYes);
        EXPECT_EQ(Boxes().size(), 1);
        EXPECT_EQ(Field(Store(), "Ин по ЗДДС /к/", 1),
                  answer == mrYes ? OrderForm->Edit6->Text() : QStringLiteral("BG1234567890123456789012345"));
        EXPECT_EQ(InFile("customer.db", "ИН по ЗДДС", 1), QStringLiteral("BG123456789012345678"));
    }
    // The same document stored again (a print that failed) is not asked again.
    ResetTestDialogs();
    // The document already holds the new number, so saving it again asks nothing.
    EXPECT_TRUE(OrderForm->SaveWithCustomer(false));
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join('|').toStdString();
}

TEST_F(SaveLoadTest, SaveLoadSaveKeepsEveryFieldWithAndWithoutDiscount)
{
    // The whole round trip runs once without and once with the discount column.
    for (bool discount : {false, true}) {
        SCOPED_TRACE(discount);
        NewDocument();
        OrderForm->CheckBox7->SetChecked(discount);
        TwoLineDocument();
        if (discount)
            OrderForm->StringGrid1->SetCells(5, 1, QStringLiteral("10"));
        // A pasted line break in a name is removed by the save, so the cell reads "ГайкаМ8"
        // afterwards.
        OrderForm->StringGrid1->SetCells(1, 2, QStringLiteral("Гайка\r\nМ8"));  // a pasted line break
        OrderForm->CheckBox6->SetChecked(true);
        OrderForm->CheckBox4->SetChecked(true);
        OrderForm->ComboBox1->SetText(QStringLiteral("Кредитно известие"));
        OrderForm->StringGrid2->SetCells(1, 1, QStringLiteral("12,00"));
        OrderForm->EDate3->SetDate(QDate(2026, 4, 15));
        OrderForm->Edit10->SetText(QStringLiteral("Иван"));
        OrderForm->RecalcByRate();
        SaveByButton();
        const int rec = Store()->RecordCount();
        const QStringList stored = Record(rec);
        EXPECT_EQ(OrderForm->StringGrid1->Cells(1, 2), QStringLiteral("ГайкаМ8"));
        EXPECT_EQ(Field(Store(), "Дата на плащане", rec), QStringLiteral("15.04.2026 г."));

        NewDocument();
        ASSERT_TRUE(OrderForm->LoadDocument(rec));
        // A loaded document carries its own caption and is ready to be saved again.
        EXPECT_EQ(OrderForm->Caption(), QStringLiteral("Зареден Документ"));
        // The column count follows what was stored: 7 with a discount, 6 without.
        EXPECT_EQ(OrderForm->StringGrid1->ColCount(), discount ? 7 : 6);
        EXPECT_EQ(OrderForm->StringGrid1->RowCount(), 3);
        EXPECT_TRUE(OrderForm->CheckBox4->Checked());
        EXPECT_TRUE(OrderForm->Save->Enabled());
        // Saving the loaded document back adds no record and leaves a row identical field for
        // field.
        EXPECT_TRUE(OrderForm->SaveWithCustomer(false));
        EXPECT_EQ(Store()->RecordCount(), rec);
        EXPECT_EQ(Record(rec), stored);
    }
}

TEST_F(SaveLoadTest, AnEnglishCreditNoteComesBackEnglishWithItsCurrency)
{
    // English, with EUR at 1.95583 set directly on the page.
    OrderForm->RadioButton2->SetChecked(true);
    OrderForm->ComboBox2->SetText(QStringLiteral("Credit note"));
    Doc->CurrencyPrefix = QStringLiteral("EUR");
    Doc->CurrencyRate = 1.95583;
    TwoLineDocument();
    SaveByButton();
    ASSERT_EQ(Store()->RecordCount(), 1);
    // The rate is written with a decimal comma, and the supplier under the company's English name.
    EXPECT_EQ(Field(Store(), "CurrencyRate", 1), QStringLiteral("1,95583"));
    EXPECT_EQ(Field(Store(), "Доставчик", 1), QStringLiteral("Alfa Ltd"));
    const QStringList stored = Record(1);

    NewDocument();
    // A new document starts in Bulgarian, so the English state must come from the load.
    ASSERT_TRUE(OrderForm->RadioButton1->Checked());
    ASSERT_TRUE(OrderForm->LoadDocument(1));
    EXPECT_TRUE(OrderForm->RadioButton2->Checked());
    EXPECT_EQ(OrderForm->ComboBox2->Text(), QStringLiteral("Credit note"));
    EXPECT_EQ(Doc->CurrencyPrefix, QStringLiteral("EUR"));
    EXPECT_DOUBLE_EQ(Doc->CurrencyRate, 1.95583);
    EXPECT_TRUE(OrderForm->SaveWithCustomer(false));
    EXPECT_EQ(Record(1), stored);

    // Stored by a workplace whose locale writes a full stop.
    Rewrite(1, "CurrencyRate", QStringLiteral("1.95583"));
    NewDocument();
    ASSERT_TRUE(OrderForm->LoadDocument(1));
    // A rate written with a full stop reads as the same number.
    EXPECT_DOUBLE_EQ(Doc->CurrencyRate, 1.95583);

    // A Bulgarian kind of free text is Bulgarian, and stored with no currency.
    Rewrite(1, "Документ", QStringLiteral("Кредитно известие"));
    ASSERT_TRUE(OrderForm->LoadDocument(1));
    EXPECT_TRUE(OrderForm->RadioButton1->Checked());
    EXPECT_TRUE(Doc->CurrencyPrefix.isEmpty());
}

TEST_F(SaveLoadTest, StoredRecordsFromElsewhereLoadAndBrokenOnesLeaveTheEditorAlone)
{
    // Record 1 is the source of every copy below. CopyOfRecord adds a copy changed by its lambda
    // and gives back the copy's record number.
    TwoLineDocument();
    SaveByButton();
    // Written under a full-stop locale, with empty flags and no notice.
    const int other = CopyOfRecord(1, [] {
        Set(Store(), "Paid?", QString());
        Set(Store(), "Статус", QString());
        Set(Store(), "Известие", QString());
        Set(Store(), "Num", QStringLiteral("0000000002"));
    });
    // 13 lines: two rows of six and an empty line.
    const int shortMemo = CopyOfRecord(1, [] {
        // Twelve cells make one header and one line of six, with "x" at index 7; the trailing
        // empty line adds no row.
        Store()->FieldByName(QStringLiteral("Стоки и Услуги"))->SetAsMemo(QStringLiteral("a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n1\r\nx\r\nбр.\r\n1\r\n2\r\n\r\n"));
    });
    // 31 February is no date.
    const int broken = CopyOfRecord(1, [] { Set(Store(), "От дата", QStringLiteral("31.02.2026 г.")); });
    // An empty company index, for the current-company case below.
    const int noCompany = CopyOfRecord(1, [] { Set(Store(), "Firm.db index", QString()); });
    const int handDated = CopyOfRecord(1, [] {  // dates kept by hand
        Set(Store(), "От дата", QStringLiteral("12.12.2026"));
        Set(Store(), "Дата на плащане", QStringLiteral(" 12.12.2026 г. "));
    });

    // CheckBox4 and StringGrid2 are set first, so the load must actively clear them.
    OrderForm->CheckBox4->SetChecked(true);
    OrderForm->StringGrid2->SetVisible(true);
    // Empty flags and an empty notice load as unchecked boxes and a hidden StringGrid2.
    ASSERT_TRUE(OrderForm->LoadDocument(other));
    EXPECT_FALSE(OrderForm->CheckBox6->Checked());
    EXPECT_FALSE(OrderForm->CheckBox3->Checked());
    EXPECT_FALSE(OrderForm->CheckBox4->Checked());
    EXPECT_FALSE(OrderForm->StringGrid2->Visible());
    EXPECT_EQ(OrderForm->MaskEdit1->Text(), QStringLiteral("0000000002"));

    ASSERT_TRUE(OrderForm->LoadDocument(shortMemo));
    EXPECT_EQ(OrderForm->StringGrid1->RowCount(), 2);
    EXPECT_EQ(OrderForm->StringGrid1->Cells(1, 1), QStringLiteral("x"));

    // A broken date: one message, and the editor still holds what it had.
    ResetTestDialogs();
    const QString number = OrderForm->MaskEdit1->Text();
    const QStringList lines = OrderForm->StringGrid1->Rows(1);
    // A failed load changes nothing: the number, the first line and LoadedRecNo stay those of the
    // previous load.
    EXPECT_FALSE(OrderForm->LoadDocument(broken));
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_TRUE(Boxes()[0].startsWith(QStringLiteral("Документът не може да бъде зареден: ")));
    EXPECT_EQ(OrderForm->MaskEdit1->Text(), number);
    EXPECT_EQ(OrderForm->StringGrid1->Rows(1), lines);
    EXPECT_EQ(OrderForm->LoadedRecNo, shortMemo);

    // A date without "г." and one with blanks around it still load.
    ASSERT_TRUE(OrderForm->LoadDocument(handDated));
    EXPECT_EQ(OrderForm->EDate->Date(), QDate(2026, 12, 12));
    EXPECT_EQ(OrderForm->EDate3->Date(), QDate(2026, 12, 12));

    // No company index: loaded with the current company, and said so.
    ResetTestDialogs();
    // With no company index the load succeeds with the current company and one message.
    EXPECT_TRUE(OrderForm->LoadDocument(noCompany));
    EXPECT_EQ(Boxes().size(), 1);
    EXPECT_EQ(OrderForm->DBText1->Text(), QStringLiteral("Алфа ООД"));

    ResetTestDialogs();
    // Record 0 does not exist; the load fails with no message.
    EXPECT_FALSE(OrderForm->LoadDocument(0));
    EXPECT_TRUE(Boxes().isEmpty());
}

}  // namespace

// ---- other workplaces: the same test program, run as a child on one folder ----

namespace {

// The environment variable naming the shared folder; it is what turns a SaveChild test on.
const char* kChildFolder = "QUARNEL_SAVE_CHILD_FOLDER";

// Runs only as a child of the tests below.
class SaveChild : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = qEnvironmentVariable(kChildFolder);
        // Without the variable the test is skipped, so an ordinary run of the whole program passes
        // over these tests.
        if (folder.isEmpty())
            GTEST_SKIP() << "runs as another workplace of the shared-folder tests";
        SetBulgarianLocale();
        ResetTestDialogs();
        // The program path is set inside the shared folder before the windows are built, and the
        // store must then be open.
        Application->SetExeName(folder + QStringLiteral("/Orlendix"));
        CreateAllWindows();
        ASSERT_TRUE(DataModule1->store->Active());
        DataModule1->firm->SetRecNo(1);
        DataModule1->Tableae->SetRecNo(1);
        Form1->FilesDir = folder;
    }
    void TearDown() override { DestroyAllWindows(); }

    static void Document()
    {
        // OrderBtn opens a new document, which gets one service of quantity 1 at 10.
        Main->OrderBtn->Click();
        OrderForm->Edit1->SetText(QStringLiteral("Клиент"));
        OrderForm->StringGrid1->SetCells(1, 1, QStringLiteral("Услуга"));
        OrderForm->StringGrid1->SetCells(3, 1, QStringLiteral("1"));
        OrderForm->StringGrid1->SetCells(4, 1, QStringLiteral("10"));
    }
    QString folder;
};

TEST_F(SaveChild, SavesTheNextNumberUntilKilled)
{
    // Saves forever and prints "saved" after each success; only the parent's kill ends it.
    for (;;) {
        Document();
        if (OrderForm->SaveWithCustomer(true)) {
            printf("saved\n");
            fflush(stdout);
        }
    }
}

// Saves made by each child of the signal test; the parent expects twice this many records.
constexpr int kSavesEach = 20;

TEST_F(SaveChild, SavesNewDocumentsOnceTheSignalIsGiven)
{
    // Polls every millisecond for the file "go", so both children start saving at almost the same
    // moment.
    while (!QFileInfo::exists(folder + QStringLiteral("/go")))
        QThread::msleep(1);
    for (int i = 0; i < kSavesEach; ++i) {
        Document();
        const QString proposed = OrderForm->MaskEdit1->Text();
        ResetTestDialogs();
        // mrNo answers any overwrite question, so a clash is refused rather than replacing another
        // workplace's document.
        TestDialogs().answers.push_back(mrNo);
        // Afterwards MaskEdit1 holds the number the document was stored under, which may differ
        // from the proposed one.
        const bool saved = OrderForm->SaveWithCustomer(true);
        // The user is told the number the document got when it is not the proposed one.
        const QString stored = OrderForm->MaskEdit1->Text();
        bool told = false;
        for (const RecordedBox& b : TestDialogs().boxes)
            told = told || b.text.contains(stored);
        // One line of four words: saved, failed or asked, then the proposed number, the stored
        // number, and told or silent. The parent parses exactly this.
        printf("%s %s %s %s\n", saved ? "saved" : TestDialogs().boxes.empty() ? "failed" : "asked",
               qPrintable(proposed), qPrintable(stored), told ? "told" : "silent");
        fflush(stdout);
    }
}

TEST_F(SaveChild, SavesADocumentForANewCustomer)
{
    Document();
    OrderForm->Edit1->SetText(QStringLiteral("Нов клиент"));
    const bool saved = OrderForm->SaveWithCustomer(true);
    // A detail only the customer register knows.
    TTable* cust = DataModule1->cust;
    // After the save, a phone number is written straight into the last customer row; the parent
    // never types that detail.
    cust->SetRecNo(cust->RecordCount());
    cust->Edit();
    cust->FieldByName(QStringLiteral("Телефон"))->SetText(QStringLiteral("032555666"));
    cust->Post();
    printf("%s\n", saved ? "saved" : "failed");
    fflush(stdout);
}

TEST_F(SaveChild, SavesDocumentsForCustomersOfTheirOwn)
{
    for (const auto& [name, id, address] :
         {std::tuple{"Йота ООД", "123456786", "Русе, ул. Борисова 10"}, std::tuple{"Капа ЕООД", "111111110", "Плевен"}}) {
        // Each customer gets its own document, name, number and address, so the parent meets two
        // stored customers.
        Document();
        OrderForm->Edit1->SetText(QString::fromUtf8(name));
        OrderForm->Edit7->SetText(QString::fromUtf8(id));
        OrderForm->Edit3->SetText(QString::fromUtf8(address));
        OrderForm->Edit2->SetText(QStringLiteral("Анна Русева"));
        printf("%s\n", OrderForm->SaveWithCustomer(true) ? "saved" : "failed");
        fflush(stdout);
    }
}

class SharedSaveTest : public SaveLoadTest {
protected:
    // Starts this same test program, filtered to one SaveChild test, with the folder variable set
    // to this fixture's folder.
    QProcess* Child(const char* test)
    {
        auto* p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromUtf8(kChildFolder), dir_.path());
        p->setProcessEnvironment(env);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=SaveChild.") + QString::fromUtf8(test)});
        // children owns each process; TearDown kills and waits for it.
        children.emplace_back(p);
        return p;
    }
    void TearDown() override
    {
        // Children are killed and waited for before the base teardown runs, so none is still
        // working in the folder.
        for (auto& p : children) {
            p->kill();
            p->waitForFinished();
        }
        SaveLoadTest::TearDown();
    }
    std::vector<std::unique_ptr<QProcess>> children;
};

TEST_F(SharedSaveTest, AWorkplaceKilledWhileSavingLeavesDocumentAndCounterTogether)
{
    // A fixed seed gives the same kill delays on every run.
    std::srand(20261209);
    int total = 0;
    // Six rounds, each with a fresh child on the same folder.
    for (int round = 0; round < 6; ++round) {
        QProcess* child = Child("SavesTheNextNumberUntilKilled");
        // Killed somewhere in a later save, however slow the machine is.
        QByteArray out;
        // Reads output until a whole "saved" line appears, or until 30 seconds pass with nothing
        // new.
        while (!out.contains("\nsaved\n") && child->waitForReadyRead(30000))
            out += child->readAllStandardOutput();
        ASSERT_TRUE(out.contains("\nsaved\n")) << out.toStdString() << child->readAllStandardError().toStdString();
        // Up to 119 ms more, so the kill falls at different points of a following save.
        QThread::msleep(std::rand() % 120);
        child->kill();
        child->waitForFinished();

        // A new look at the folder, as the next start of that workplace would have.
        for (TTable* t : {Store(), DataModule1->firm})
            t->Resync();
        // Across rounds the record count may only grow.
        const int count = Store()->RecordCount();
        ASSERT_GE(count, total);
        total = count;
        // Every stored document raised the counter, and no counter was raised without one.
        EXPECT_EQ(Counter(), count ? QStringLiteral("%1").arg(count, 10, 10, QLatin1Char('0')) : QString())
            << "round " << round;
        // Numbers run on from 1 in record order, padded to ten digits: with 5 stored documents,
        // record 5 and the counter both read 0000000005.
        for (int r = 1; r <= count; ++r)
            ASSERT_EQ(Field(Store(), "Num", r), QStringLiteral("%1").arg(r, 10, 10, QLatin1Char('0')));
    }
    EXPECT_GT(total, 0);
}

TEST_F(SharedSaveTest, TwoWorkplacesSavingNewDocumentsAtOnceEachGetAFreeNumberAndAreTold)
{
    QProcess* a = Child("SavesNewDocumentsOnceTheSignalIsGiven");
    QProcess* b = Child("SavesNewDocumentsOnceTheSignalIsGiven");
    ASSERT_TRUE(a->waitForStarted() && b->waitForStarted());
    // Both children are given time to build their windows before the go file appears.
    QThread::msleep(1500);  // both windows built and waiting
    QFile go(Path("go"));
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    go.close();
    ASSERT_TRUE(a->waitForFinished(60000) && b->waitForFinished(60000));

    QStringList numbers;
    int renumbered = 0;
    for (QProcess* p : {a, b}) {
        int saves = 0;
        for (const QByteArray& line : p->readAllStandardOutput().split('\n')) {
            const QList<QByteArray> words = line.split(' ');
            // Gtest's own output is skipped; only the children's four-word lines count.
            if (words.size() != 4)
                continue;
            ++saves;
            EXPECT_EQ(words[0], "saved") << line.toStdString();
            // Told exactly when the number is not the proposed one.
            EXPECT_EQ(words[1] != words[2], words[3] == "told") << line.toStdString();
            // How many saves got a number other than the proposed one, which depends on how the
            // two children interleave.
            renumbered += words[1] != words[2];
            numbers << QString::fromLatin1(words[2]);
        }
        EXPECT_EQ(saves, kSavesEach) << p->readAllStandardError().toStdString();
    }

    // Every save is a document of its own, under a number of its own, and the counter went along.
    Store()->Resync();
    DataModule1->firm->Resync();
    // 40 records for 40 saves, so nothing was lost or overwritten.
    ASSERT_EQ(Store()->RecordCount(), 2 * kSavesEach);
    QStringList inTable;
    for (int r = 1; r <= Store()->RecordCount(); ++r)
        inTable << Field(Store(), "Num", r);
    inTable.sort();
    numbers.sort();
    EXPECT_EQ(inTable, numbers);
    // removeDuplicates returns how many it removed, so 0 means every number is distinct. Sorted,
    // the last is 40 = 2 × kSavesEach.
    EXPECT_EQ(inTable.removeDuplicates(), 0);
    EXPECT_EQ(inTable.last(), QStringLiteral("%1").arg(2 * kSavesEach, 10, 10, QLatin1Char('0')));
    EXPECT_EQ(Counter(), inTable.last());
    RecordProperty("renumbered", renumbered);
    // The customer goes with the stored documents, once.
    DataModule1->cust->Resync();
    // Both children saved for "Клиент", so the register holds one row for it.
    EXPECT_EQ(DataModule1->cust->RecordCount(), 1);

    // This workplace began its new document before all of them: the next free number, and said so.
    ASSERT_EQ(OrderForm->MaskEdit1->Text(), QStringLiteral("0000000001"));
    // This editor still proposes 1 from before. Its save goes in as 41, and the one message names
    // that number.
    TwoLineDocument();
    SaveByButton();
    const QString next = QStringLiteral("%1").arg(2 * kSavesEach + 1, 10, 10, QLatin1Char('0'));
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_TRUE(Boxes()[0].contains(next)) << Boxes()[0].toStdString();
    EXPECT_EQ(OrderForm->MaskEdit1->Text(), next);
    ASSERT_EQ(Store()->RecordCount(), 2 * kSavesEach + 1);
    EXPECT_EQ(Field(Store(), "Num", 2 * kSavesEach + 1), next);
    EXPECT_EQ(Counter(), next);
}

TEST_F(SharedSaveTest, ACustomerAnotherWorkplaceStoredMeanwhileIsUpdatedNotAddedAgain)
{
    // This workplace is open with its tables read; the other stores a new customer.
    ASSERT_EQ(DataModule1->cust->RecordCount(), 0);
    // The child stores "Нов клиент", with a phone in the register, while this editor's tables are
    // already open.
    QProcess* other = Child("SavesADocumentForANewCustomer");
    ASSERT_TRUE(other->waitForFinished(30000));
    ASSERT_TRUE(other->readAllStandardOutput().contains("saved"));

    Customer(QStringLiteral("Нов клиент"));
    OrderForm->MaskEdit1->SetText(QStringLiteral("0000000002"));
    Line(1, QStringLiteral("Услуга"), "1", "10");
    OrderForm->RecalcByRate();
    SaveByButton();
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join('|').toStdString();
    // The save updated the child's row: still one customer, with this editor's address and the
    // child's phone.
    DataModule1->cust->Resync();
    ASSERT_EQ(DataModule1->cust->RecordCount(), 1);
    EXPECT_EQ(Field(DataModule1->cust, "Адрес", 1), QStringLiteral("Пловдив, бул. Марица 5"));
    EXPECT_EQ(Field(DataModule1->cust, "Телефон", 1), QStringLiteral("032555666"));  // the other's detail stays
}

TEST_F(SharedSaveTest, AStoredCustomerOfTheNameWithAnotherNumberIsReplacedOnlyWhenTheUserSaysSo)
{
    // This editor was open before the other workplace stored „Йота ООД“ and „Капа ЕООД“.
    QProcess* other = Child("SavesDocumentsForCustomersOfTheirOwn");
    ASSERT_TRUE(other->waitForFinished(30000));
    ASSERT_EQ(other->readAllStandardOutput().count("saved"), 2);
    // Fills the customer, number and one line, queues the single answer and saves by the button.
    const auto save = [](const char* customer, const char* id, int answer) {
        ResetTestDialogs();
        TestDialogs().answers = {answer};
        Customer(QString::fromUtf8(customer));
        OrderForm->Edit7->SetText(QString::fromUtf8(id));
        Line(1, QStringLiteral("Услуга"), "1", "10");
        OrderForm->RecalcByRate();
        SaveByButton();
    };
    // Cancel: nothing is stored, the document neither; the customer block's button asks too.
    save("Йота ООД", "987654322", mrCancel);
    // The question names the stored customer's number and city.
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_TRUE(Boxes()[0].contains(QStringLiteral("123456786")) && Boxes()[0].contains(QStringLiteral("Русе")));
    TestDialogs().answers = {mrCancel};
    OrderForm->SpeedButton3->Click();
    EXPECT_EQ(Boxes().size(), 2);
    // The files still hold only the child's two documents and two customers.
    EXPECT_EQ(CountInFile("Store.DB") + CountInFile("customer.db"), 4);

    // No: both stay, each with its own data. Yes: the stored one takes the typed data.
    save("Йота ООД", "987654322", mrNo);
    // No added customer 3, with its own number, and its document. A fresh document for Капа with
    // another number, answered Yes, then overwrites customer 2.
    NewDocument();
    save("Капа ЕООД", "222222220", mrYes);
    // Four documents and three customers: Йота 1 unchanged, Капа 2 now with 222222220, and Йота 3
    // with 987654322 and the address typed by Customer.
    EXPECT_EQ(CountInFile("Store.DB"), 4);
    ASSERT_EQ(CountInFile("customer.db"), 3);
    EXPECT_EQ(InFile("customer.db", "Адрес", 1), QStringLiteral("Русе, ул. Борисова 10"));
    EXPECT_EQ(InFile("customer.db", "МОЛ", 1), QStringLiteral("Анна Русева"));
    EXPECT_EQ(InFile("customer.db", "Идент №", 1), QStringLiteral("123456786"));
    EXPECT_EQ(InFile("customer.db", "Идент №", 2), QStringLiteral("222222220"));
    EXPECT_EQ(InFile("customer.db", "Идент №", 3), QStringLiteral("987654322"));
    EXPECT_EQ(InFile("customer.db", "Адрес", 3), QStringLiteral("Пловдив, бул. Марица 5"));

    // Each „Йота ООД“ lists its own document in "Клиенти" (customer 3 got document 3).
    Main->SpeedButton7->Click();
    for (int rec : {1, 3}) {
        DataModule1->cust->SetRecNo(rec);
        // The click with no column lists the current customer's documents. Each Йота has one, and
        // column 5 of that row reads 1 for the first and 3 for the third.
        CustForm->DBGrid1CellClick(nullptr);
        EXPECT_EQ(CustForm->StringGrid1->RowCount(), 2);
        EXPECT_EQ(CustForm->StringGrid1->Cells(5, 1), QString::number(rec));
    }
}

}  // namespace
