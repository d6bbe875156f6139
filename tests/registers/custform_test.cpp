/*
 * Drives the customer list window and its editor through the program's own tables and controls.
 * AddCustomer and AddDocument append straight to the customer and register tables. Clicking
 * Main->SpeedButton7 makes CustForm visible. Documents added after that are picked up when TotalOf
 * or select calls the grid's cell-click handler again for the current customer. Column and Rows
 * read the list grid, whose six columns hold customer, number, kind, date, amount and register
 * record number. TotalOf reads the turnover from EditCustForm's label. CustomerListAfterDelete
 * starts each of its tests with Бета ООД's single document listed as record 2.
 */
#include "editor/editor_fixture.h"

#include "platform/dbgrids.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

// Values for one register record. The first four fields have no default and are given in order by
// brace initialisation. The rest fall back to one supplier, company index "1", no notice, not
// cancelled and no customer number.
struct Doc {
    const char* customer;
    const char* kind;
    const char* num;
    const char* amount;
    const char* supplier = "Алфа ООД";
    // Text written into "Firm.db index"; the tests pair it with the supplier name to tell own
    // companies apart.
    const char* company = "1";
    const char* notice = "";
    // An empty string leaves "Anulirana" unwritten rather than writing an empty text; the
    // "Анулирани" case relies on that.
    const char* cancelled = "False";
    // Written to "ИН /к/"; the same-name customers test uses it to give a document to one of
    // several customers.
    const char* customerId = "";
};

class Customers : public EditorTest {
protected:
    // Appends and posts a customer with only "Фирма" written.
    static void AddCustomer(const char* name)
    {
        TTable* t = DataModule1->cust;
        t->Append();
        Set(t, "Фирма", QString::fromUtf8(name));
        t->Post();
    }

    // Appends and posts one register record and returns its RecNo. Tests compare that value with
    // the list's column 5 and with OrderForm->LoadedRecNo.
    static int AddDocument(const Doc& d)
    {
        TTable* s = DataModule1->store;
        s->Append();
        Set(s, "Клиент", QString::fromUtf8(d.customer));
        Set(s, "Документ", QString::fromUtf8(d.kind));
        Set(s, "Num", QString::fromUtf8(d.num));
        Set(s, "Стойност /общо/", QString::fromUtf8(d.amount));
        Set(s, "Доставчик", QString::fromUtf8(d.supplier));
        Set(s, "Firm.db index", QString::fromUtf8(d.company));
        Set(s, "Известие", QString::fromUtf8(d.notice));
        if (*d.cancelled)
            Set(s, "Anulirana", QString::fromUtf8(d.cancelled));
        Set(s, "ИН /к/", QString::fromUtf8(d.customerId));
        Set(s, "Стоки и Услуги", kNoLines);
        // All four dates get the same text, which is what the date column of a listed row shows.
        for (const char* date : {"От дата", "Дата на данъчното събитие", "Дата на плащане", "Известие от дата"})
            Set(s, date, QStringLiteral("15.03.2026 г."));
        // Every status and payment flag is false, so none of these flags differs between
        // documents.
        for (const char* flag : {"Статус", "Дата на д.с.?", "Дата на плащане?", "Paid?"})
            Set(s, flag, QStringLiteral("False"));
        s->Post();
        return s->RecNo();
    }

    // Makes the customer current as a click in the grid does, and gives its turnover.
    static QString TotalOf(const char* name)
    {
        TTable* cust = DataModule1->cust;
        // Scans every record rather than stopping at the first hit, so with repeated names the
        // last match becomes current. With no match the current record is left as it was.
        for (int r = 1; r <= cust->RecordCount(); ++r)
            if (cust->FieldByName(QStringLiteral("Фирма"))->TextAt(r) == QString::fromUtf8(name))
                cust->SetRecNo(r);
        // The click handler is called directly with a null sender; it rebuilds the list and the
        // total for whichever customer is current.
        CustForm->DBGrid1CellClick(nullptr);
        // The turnover caption lives on EditCustForm, not on CustForm.
        return EditCustForm->TotalLabel->Caption();
    }

    // Reads column col of every grid row from 1 on, skipping row 0. An empty list still yields one
    // blank entry, because the grid keeps two rows.
    static QStringList Column(int col)
    {
        QStringList texts;
        for (int r = 1; r < CustForm->StringGrid1->RowCount(); ++r)
            texts << CustForm->StringGrid1->Cells(col, r);
        return texts;
    }
};

TEST_F(Customers, CustomerWithoutDocumentsShowsTheEmptyPanel)
{
    AddCustomer("Бета ЕООД");
    // The only document belongs to another customer, so Бета ЕООД, the only customer, has none.
    AddDocument({"Друг ООД", "ФАКТУРА", "0000000001", "50,00"});
    Main->SpeedButton7->Click();
    ASSERT_TRUE(CustForm->isVisible());
    EXPECT_TRUE(CustForm->Panel2->Visible());
    // An empty list keeps one blank data row after row 0, hence two rows and six empty cells.
    EXPECT_EQ(CustForm->StringGrid1->RowCount(), 2);
    EXPECT_EQ(CustForm->StringGrid1->Rows(1), QStringList(6, QString()));
    EXPECT_FALSE(CustForm->Button1->Enabled());
    EXPECT_EQ(EditCustForm->TotalLabel->Caption(), QStringLiteral("0 лв."));
    EXPECT_EQ(EditCustForm->LastLabel->Caption(), QStringLiteral("няма"));
    // Reopening is refused while there is nothing to reopen.
    CustForm->Button1Click(nullptr);
    // Button1Click is called directly, past the disabled button, so it is the handler itself that
    // refuses.
    EXPECT_FALSE(OrderForm->isVisible());
}

TEST_F(Customers, TurnoverCountsInvoicesAndCreditNotesOncePerNumber)
{
    // Customers exist before the list opens; their documents are added afterwards and each TotalOf
    // recomputes.
    for (const char* name : {"Кредит ООД", "Анулирани ООД", "Проформа ООД", "Две фирми ООД", "Нула ООД", "Близнаци ООД"})
        AddCustomer(name);
    Main->SpeedButton7->Click();

    AddDocument({"Кредит ООД", "ФАКТУРА", "0000000001", "120,00"});
    AddDocument({"Кредит ООД", "Кредитно известие", "0000000002", "20,00"});
    // 120,00 − 20,00 = 100, shown without decimals when the cents are zero.
    EXPECT_EQ(TotalOf("Кредит ООД"), QStringLiteral("100 лв."));

    // A cancelled invoice counts nothing; a cancelled credit note still subtracts.
    AddDocument({"Анулирани ООД", "ФАКТУРА", "0000000003", "200,00"});
    AddDocument({"Анулирани ООД", "ФАКТУРА", "0000000004", "80,00", "Алфа ООД", "1", "", "True"});
    // The notice field, not the kind, marks this invoice as a credit note.
    AddDocument({"Анулирани ООД", "ФАКТУРА", "0000000005", "30,00", "Алфа ООД", "1", "Кредитно известие", "True"});
    AddDocument({"Анулирани ООД", "ФАКТУРА", "0000000006", "10,00", "Алфа ООД", "1", "", ""});
    // Worked: 200 counts, the cancelled 80 counts nothing, the cancelled note of 30 subtracts and
    // the 10 with an unwritten cancel flag adds: 200 − 30 + 10 = 180.
    EXPECT_EQ(TotalOf("Анулирани ООД"), QStringLiteral("180 лв."));

    // A pro-forma stored first under the invoice's number does not keep the invoice out.
    AddDocument({"Проформа ООД", "ПРОФОРМА ФАКТУРА", "0000000007", "999,00"});
    AddDocument({"Проформа ООД", "ФАКТУРА", "0000000007", "60,50"});
    // Only the invoice counts: 60,50, shown with its trailing zero dropped.
    EXPECT_EQ(TotalOf("Проформа ООД"), QStringLiteral("60,5 лв."));
    // Both records are listed, though only one counts.
    EXPECT_EQ(Column(1), (QStringList{QStringLiteral("0000000007"), QStringLiteral("0000000007")}));

    // Each own company numbers on its own: the same number from two counts twice.
    AddDocument({"Две фирми ООД", "ФАКТУРА", "0000000001", "100,00", "Алфа ООД", "1"});
    AddDocument({"Две фирми ООД", "ФАКТУРА", "0000000001", "40,00", "Гама АД", "2"});
    // Same number under company indexes 1 and 2: 100 + 40 = 140.
    EXPECT_EQ(TotalOf("Две фирми ООД"), QStringLiteral("140 лв."));

    // The English twin of an invoice is the same invoice.
    AddCompany(Company(QStringLiteral("Алфа ООД"), QStringLiteral("Alfa Ltd")));
    AddDocument({"Близнаци ООД", "ФАКТУРА", "0000000009", "72,00", "Алфа ООД", "1"});
    // The English kind and company name, with the same index and number, are taken as the invoice
    // already stored, so 72 counts once.
    AddDocument({"Близнаци ООД", "INVOICE", "0000000009", "72,00", "Alfa Ltd", "1"});
    EXPECT_EQ(TotalOf("Близнаци ООД"), QStringLiteral("72 лв."));

    // A binary sum that is not exactly zero shows as money.
    AddDocument({"Нула ООД", "ФАКТУРА", "0000000010", "10,10"});
    AddDocument({"Нула ООД", "ФАКТУРА", "0000000011", "20,20"});
    AddDocument({"Нула ООД", "Кредитно известие", "0000000012", "30,30"});
    // In cents, 1010 + 2020 − 3030 is exactly 0.
    EXPECT_EQ(TotalOf("Нула ООД"), QStringLiteral("0 лв."));
    // TurnoverText takes cents: −123457 becomes −1234,57, keeping both decimals when the cents are
    // not zero.
    EXPECT_EQ(TurnoverText(-123457), QStringLiteral("-1234,57 лв."));
}

TEST_F(Customers, TurnoverKnowsTheCompanyByEitherNameAndCountsNotesByTheirSize)
{
    AddCompany(Company(QStringLiteral("Алфа ООД"), QStringLiteral("Alfa Ltd")));
    AddCompany(Company(QStringLiteral("Бета ЕООД"), QStringLiteral("Beta Ltd")));
    for (const char* name : {"Клиент ООД", "Бележки ООД", "Граница ООД"})
        AddCustomer(name);
    Main->SpeedButton7->Click();

    // Бета's invoice 5, re-issued in English: the later one counts, once.
    AddDocument({"Клиент ООД", "ФАКТУРА", "0000000005", "40,00", "Бета ЕООД", "2"});
    // The later English re-issue replaces the earlier 40: 44 + Алфа's 100 = 144.
    AddDocument({"Клиент ООД", "INVOICE", "0000000005", "44,00", "Beta Ltd", "2"});
    AddDocument({"Клиент ООД", "ФАКТУРА", "0000000003", "100,00", "Алфа ООД", "1"});
    EXPECT_EQ(TotalOf("Клиент ООД"), QStringLiteral("144 лв."));
    // Алфа is deleted: Бета becomes record 1 and its invoice 3 says so, yet
    // Алфа's old invoice 3 (index 1 too) still counts apart from it.
    for (TTable* t : {DataModule1->firm, DataModule1->Tableae}) {
        t->SetRecNo(1);
        t->Delete();
    }
    AddDocument({"Клиент ООД", "ФАКТУРА", "0000000003", "45,00", "Бета ЕООД", "1"});
    // The new Бета invoice 3 is told apart from Алфа's old one by the company name, so both count:
    // 144 + 45 = 189.
    EXPECT_EQ(TotalOf("Клиент ООД"), QStringLiteral("189 лв."));

    // A credit note typed with negative amounts still subtracts; a debit note adds.
    AddDocument({"Бележки ООД", "ФАКТУРА", "0000000020", "99,48", "Бета ЕООД", "1"});
    AddDocument({"Бележки ООД", "Кредитно известие", "0000000021", "-8,40", "Бета ЕООД", "1"});
    // The negative credit note subtracts its size: 99,48 − 8,40 = 91,08.
    EXPECT_EQ(TotalOf("Бележки ООД"), QStringLiteral("91,08 лв."));
    // With Бета now at record 1, "Beta Ltd" under index 1 names the same company. The debit notice
    // adds 1,20 and the English credit note takes 0,08: 91,08 + 1,20 − 0,08 = 92,20.
    AddDocument({"Бележки ООД", "ФАКТУРА", "0000000022", "-1,20", "Beta Ltd", "1", "Дебитно известие"});
    AddDocument({"Бележки ООД", "Credit note", "0000000023", "-0,08", "Beta Ltd", "1"});
    EXPECT_EQ(TotalOf("Бележки ООД"), QStringLiteral("92,2 лв."));

    // Amounts outside the money range are skipped; those inside keep every cent.
    AddDocument({"Граница ООД", "ФАКТУРА", "0000000030", "1e17", "Бета ЕООД", "1"});
    AddDocument({"Граница ООД", "ФАКТУРА", "0000000031", "1e308", "Бета ЕООД", "1"});
    AddDocument({"Граница ООД", "ФАКТУРА", "0000000032", "1e308", "Бета ЕООД", "1"});
    AddDocument({"Граница ООД", "ФАКТУРА", "0000000033", "1000000000000000,00", "Бета ЕООД", "1"});
    AddDocument({"Граница ООД", "ФАКТУРА", "0000000034", "999999999999999,99", "Бета ЕООД", "1"});
    AddDocument({"Граница ООД", "ФАКТУРА", "0000000035", "999999999999999,99", "Бета ЕООД", "1"});
    // Two of the largest amount, 999999999999999,99 each, sum to 1999999999999999,98 with no cent
    // lost.
    EXPECT_EQ(TotalOf("Граница ООД"), QStringLiteral("1999999999999999,98 лв."));
}

TEST_F(Customers, CustomersOfOneNameEachHaveTheirOwnDocumentsAndTurnover)
{
    AddCompany(Company(QStringLiteral("Алфа ООД")));
    TTable* cust = DataModule1->cust;
    // Three customers share one name and differ only in "Идент №"; the last has none.
    for (const char* id : {"111", "222", ""}) {
        cust->Append();
        Set(cust, "Фирма", QStringLiteral("Клиент ООД"));
        Set(cust, "Идент №", QString::fromUtf8(id));
        cust->Post();
    }
    // Builds a Doc for the shared name and writes the given customer number into "ИН /к/".
    const auto doc = [](const char* num, const char* amount, const char* id, const char* kind = "ФАКТУРА") {
        Doc d{"Клиент ООД", kind, num, amount};
        d.customerId = id;
        return AddDocument(d);
    };
    doc("0000000001", "300,00", "111");
    doc("0000000002", "1668,60", "222");
    // The leading space does not stop this document going to customer 111.
    doc("0000000003", "420,00", " 111");
    doc("0000000004", "12.345,67", "111");  // an amount that cannot be read
    doc("0000000005", "50,00", "", "ПРОФОРМА ФАКТУРА");  // no number stored: the name decides
    doc("0000000006", "80,00", "333");  // a number no customer of the name has
    Main->SpeedButton7->Click();
    // Selects by record number, since TotalOf's name search cannot tell these customers apart.
    const auto select = [cust](int recNo) {
        cust->SetRecNo(recNo);
        CustForm->DBGrid1CellClick(nullptr);
        return EditCustForm->TotalLabel->Caption();
    };

    // Customer 111: 300 + 420 = 720. Document 4 is listed but not counted, and the pro-forma
    // without a number is listed for every customer of the name.
    EXPECT_EQ(select(1), QStringLiteral("720 лв."));
    EXPECT_EQ(Column(1), (QStringList{QStringLiteral("0000000001"), QStringLiteral("0000000003"),
                                      QStringLiteral("0000000004"), QStringLiteral("0000000005")}));
    // Label14 reports how many listed documents were left out of the total.
    EXPECT_EQ(EditCustForm->Label14->Caption(), QStringLiteral("вкл. ДДС, без 1 документ с неразчетена сума"));

    EXPECT_EQ(select(2), QStringLiteral("1668,6 лв."));
    EXPECT_EQ(Column(1), (QStringList{QStringLiteral("0000000002"), QStringLiteral("0000000005")}));
    EXPECT_EQ(EditCustForm->Label14->Caption(), QStringLiteral("вкл. ДДС"));

    // Without a number of its own, the customer is not given the others' documents.
    EXPECT_EQ(select(3), QStringLiteral("80 лв."));
    // Only the number-less pro-forma and the document whose number no customer has reach this
    // customer.
    EXPECT_EQ(Column(1), (QStringList{QStringLiteral("0000000005"), QStringLiteral("0000000006")}));
}

TEST_F(Customers, ListsExactNameMatchesAndReopensTheSelectedRecord)
{
    AddCompany(Company(QStringLiteral("Алфа ООД")));
    AddCustomer("Алфа ООД");
    const int first = AddDocument({"Алфа ООД", "ФАКТУРА", "0000000001", "12,00"});
    // A trailing space and a lowercase letter keep these two documents from matching the customer.
    AddDocument({"Алфа ООД ", "ФАКТУРА", "0000000002", "13,00"});
    AddDocument({"алфа ООД", "ФАКТУРА", "0000000003", "14,00"});
    const int second = AddDocument({"Алфа ООД", "ПРОФОРМА ФАКТУРА", "0000000001", "15,00"});
    // The register's current record is set before the list opens; the later RecNo check shows that
    // building the list does not move it.
    DataModule1->store->SetRecNo(2);
    Main->SpeedButton7->Click();

    EXPECT_FALSE(CustForm->Panel2->Visible());
    EXPECT_TRUE(CustForm->Button1->Enabled());
    EXPECT_EQ(CustForm->StringGrid1->Rows(1),
              (QStringList{QStringLiteral("Алфа ООД"), QStringLiteral("0000000001"), QStringLiteral("ФАКТУРА"),
                           QStringLiteral("15.03.2026 г."), QStringLiteral("12,00"), QString::number(first)}));
    // Column 5 carries each row's record number, which tells apart the invoice and the pro-forma
    // that share number 1.
    EXPECT_EQ(Column(5), (QStringList{QString::number(first), QString::number(second)}));
    EXPECT_EQ(DataModule1->store->RecNo(), 2);
    // The pro-forma counts nothing, so the total is the invoice's 12.
    EXPECT_EQ(EditCustForm->TotalLabel->Caption(), QStringLiteral("12 лв."));

    // The pro-forma of the same number opens as itself.
    CustForm->StringGrid1->SetRow(2);
    CustForm->Button1Click(nullptr);
    // Reopening goes by the listed record number, so the pro-forma is loaded, not the invoice of
    // the same number.
    EXPECT_EQ(OrderForm->LoadedRecNo, second);
}

TEST_F(Customers, ADownKeyListsTheCustomerTheGridMovedTo)
{
    AddCustomer("Първа ООД");
    AddCustomer("Втора ООД");
    AddDocument({"Първа ООД", "ФАКТУРА", "0000000001", "10,00"});
    AddDocument({"Втора ООД", "ФАКТУРА", "0000000002", "20,00"});
    // First makes Първа current, so the list opens on it.
    DataModule1->cust->First();
    Main->SpeedButton7->Click();
    ASSERT_EQ(Column(1), QStringList{QStringLiteral("0000000001")});

    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // The key reaches the grid as a real event, not as a handler call, so the grid's own
    // navigation moves cust and the list follows.
    QApplication::sendEvent(CustForm->DBGrid1, &down);
    ASSERT_EQ(DataModule1->cust->RecNo(), 2);
    EXPECT_EQ(Column(1), QStringList{QStringLiteral("0000000002")});
    EXPECT_EQ(EditCustForm->TotalLabel->Caption(), QStringLiteral("20 лв."));
    // The list is read-only: Down on the last customer appends nothing.
    QApplication::sendEvent(CustForm->DBGrid1, &down);
    // Still browsing, so no appended record is pending.
    EXPECT_EQ(DataModule1->cust->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(DataModule1->cust->RecordCount(), 2);
}

TEST_F(Customers, EditorRefusesANamelessCustomerAndAsksBeforeDeleting)
{
    AddCustomer("Алфа ООД");
    AddDocument({"Алфа ООД", "ФАКТУРА", "0000000001", "12,00"});
    Main->SpeedButton7->Click();
    ASSERT_TRUE(CustForm->Button1->Enabled());
    TTable* cust = DataModule1->cust;

    // The editor opens on a new record, leaving cust in insert state.
    CustForm->Button2->Click();
    ASSERT_TRUE(EditCustForm->isVisible());
    Keys(EditCustForm->DBEdit4, QStringLiteral("0888123456"));
    // The VAT number field keeps 20 characters: the rest cannot be typed.
    Keys(EditCustForm->DBEdit9, QStringLiteral("BG1234567890123456789999"));
    EXPECT_EQ(EditCustForm->DBEdit9->Text(), QStringLiteral("BG123456789012345678"));
    EditCustForm->OKButton->Click();
    // A single message box refuses the nameless record, and the editor stays open.
    ASSERT_EQ(TestDialogs().boxes.size(), 1u);
    EXPECT_TRUE(EditCustForm->isVisible());
    EXPECT_EQ(cust->State(), TDataSetState::dsInsert);
    // Nor does a move of the navigator post it.
    EXPECT_ANY_THROW(cust->Post());
    // The nameless insert was not added.
    EXPECT_EQ(cust->RecordCount(), 1);

    Keys(EditCustForm->DBEdName, QStringLiteral("Бета ЕООД"));
    EditCustForm->OKButton->Click();
    EXPECT_FALSE(EditCustForm->isVisible());
    ASSERT_EQ(cust->RecordCount(), 2);
    // The list now belongs to the new customer, who has no documents yet.
    EXPECT_TRUE(CustForm->Panel2->Visible());
    EXPECT_FALSE(CustForm->Button1->Enabled());
    // The VAT number is stored cut to its twenty characters.
    EXPECT_EQ(cust->FieldByName(QStringLiteral("ИН по ЗДДС"))->TextAt(2), QStringLiteral("BG123456789012345678"));

    EditCustForm->DBNavigator1->BtnClick(nbDelete);  // answered OK, not Yes
    EXPECT_EQ(cust->RecordCount(), 2);
    // Queues Yes as the answer to the next question box.
    TestDialogs().answers.push_back(mrYes);
    EditCustForm->DBNavigator1->BtnClick(nbDelete);
    EXPECT_EQ(cust->RecordCount(), 1);
}

TEST_F(Customers, APendingNewCustomerNeitherDisturbsTheEditorNorGetsLost)
{
    AddCompany(Company(QStringLiteral("Алфа ООД")));
    AddCustomer("Алфа Клиент ООД");
    TTable* cust = DataModule1->cust;
    Main->SpeedButton7->Click();
    CustForm->Button2->Click();
    Keys(EditCustForm->DBEdit4, QStringLiteral("0888123456"));
    // A nameless customer stays pending in insert state for the rest of the test.
    ASSERT_EQ(cust->State(), TDataSetState::dsInsert);

    // The editor's customer edits list and fill as always.
    NewDocument();
    OrderForm->Edit1->SetText(QStringLiteral("а"));
    OrderForm->Edit1->SetText(QStringLiteral("ал"));
    // Only the stored customer matches "ал".
    ASSERT_EQ(OrderForm->ListBox1->Items()->Count(), 1);
    OrderForm->ListBox1->SetItemIndex(0);
    OrderForm->ListBox1Click(OrderForm->ListBox1);
    EXPECT_EQ(OrderForm->Edit1->Text(), QStringLiteral("Алфа Клиент ООД"));
    OrderForm->Edit3->SetText(QStringLiteral("Плевен"));
    // Filling the document raises no box and leaves the pending insert untouched.
    EXPECT_TRUE(TestDialogs().boxes.empty());
    EXPECT_EQ(cust->State(), TDataSetState::dsInsert);

    // Saving says what to do; the pending customer stays as typed.
    OrderForm->StringGrid1->SetCells(1, 1, QStringLiteral("Услуга"));
    OrderForm->Save->Click();
    ASSERT_EQ(TestDialogs().boxes.size(), 1u);
    // The save is refused with a box about the missing name, and nothing reaches the register.
    EXPECT_TRUE(TestDialogs().boxes[0].text.contains(QStringLiteral("няма име")));
    EXPECT_EQ(DataModule1->store->RecordCount(), 0);
    EXPECT_EQ(cust->State(), TDataSetState::dsInsert);
    EXPECT_EQ(EditCustForm->DBEdit4->Text(), QStringLiteral("0888123456"));
    EXPECT_EQ(cust->RecordCount(), 1);

    // Named, it is the user's own typing: stored first, then the document.
    Keys(EditCustForm->DBEdName, QStringLiteral("Бета ЕООД"));
    ResetTestDialogs();
    // Now the pending customer is posted before the document. The address typed into Edit3 goes to
    // the chosen customer, record 1.
    OrderForm->Save->Click();
    EXPECT_TRUE(TestDialogs().boxes.empty());
    EXPECT_EQ(DataModule1->store->RecordCount(), 1);
    ASSERT_EQ(cust->RecordCount(), 2);
    EXPECT_EQ(cust->FieldByName(QStringLiteral("Телефон"))->TextAt(2), QStringLiteral("0888123456"));
    EXPECT_EQ(cust->FieldByName(QStringLiteral("Адрес"))->TextAt(1), QStringLiteral("Плевен"));
}

// Three documents of two customers, "Бета ООД"'s in the middle, and its list shown.
class CustomerListAfterDelete : public Customers {
protected:
    // Leaves Бета ООД current, with its one document (register record 2) listed between Гама's
    // two.
    void SetUp() override
    {
        Customers::SetUp();
        AddSampleCompany();
        AddCustomer("Бета ООД");
        AddCustomer("Гама ООД");
        AddDocument({"Гама ООД", "ФАКТУРА", "0000000501", "10,00"});
        AddDocument({"Бета ООД", "ФАКТУРА", "0000000502", "20,00"});
        AddDocument({"Гама ООД", "ФАКТУРА", "0000000503", "30,00"});
        Main->SpeedButton7->Click();
        // Called only to select Бета ООД and rebuild the list; the total is ignored.
        TotalOf("Бета ООД");
        ASSERT_EQ(Column(5), QStringList{QStringLiteral("2")});
    }

    // Selects the first listed row and reopens it through the button's Click, as a user would.
    static void OpenListed()
    {
        CustForm->StringGrid1->SetRow(1);
        CustForm->Button1->Click();
    }
};

TEST_F(CustomerListAfterDelete, ADeleteInTheRegisterRebuildsTheList)
{
    // Makes Гама's first document the register's current record.
    DataModule1->store->SetRecNo(1);
    Sort->Show();
    TestDialogs().answers.push_back(mrYes);
    Sort->N2->Click();
    // The list was rebuilt: Бета's document is now record 1.
    EXPECT_EQ(Column(5), QStringList{QStringLiteral("1")});
    OpenListed();
    EXPECT_EQ(TestDialogs().boxes.size(), 1u);  // the delete question only
    // The document opened is Бета's 0000000502, found at its new record number.
    EXPECT_EQ(OrderForm->MaskEdit1->Text(), QStringLiteral("0000000502"));
    EXPECT_EQ(OrderForm->Edit1->Text(), QStringLiteral("Бета ООД"));
}

TEST_F(CustomerListAfterDelete, AnOpenFindsTheListedDocumentWhereverItMoved)
{
    // Removed behind the list's back, as a save's re-read of what another workplace deleted does.
    DataModule1->store->SetRecNo(1);
    // Deleted directly on the table, so the list still holds record 2.
    DataModule1->store->Delete();
    OpenListed();
    EXPECT_TRUE(TestDialogs().boxes.empty());
    // The open still finds 0000000502, now at record 1, and raises no box.
    EXPECT_EQ(OrderForm->MaskEdit1->Text(), QStringLiteral("0000000502"));
    // Opening also refreshes the list's record numbers.
    EXPECT_EQ(Column(5), QStringList{QStringLiteral("1")});

    // The listed document itself is gone: nothing else is opened in its place.
    OrderForm->Hide();
    DataModule1->store->SetRecNo(1);
    DataModule1->store->Delete();
    // Бета's only document is gone, so the open is refused with one box.
    OpenListed();
    ASSERT_EQ(TestDialogs().boxes.size(), 1u);
    EXPECT_TRUE(TestDialogs().boxes[0].text.startsWith(QStringLiteral("Документът вече не е в регистъра")));
    EXPECT_FALSE(OrderForm->isVisible());
    // The list now shows the empty panel.
    EXPECT_TRUE(CustForm->Panel2->Visible());
}

}  // namespace
