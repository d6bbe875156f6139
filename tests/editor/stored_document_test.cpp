// Reopening stored documents that this program or another wrote, and storing
// them again: what comes back must be exactly what was stored, in its own record.
#include "editor_fixture.h"

#include <sqlite3.h>

namespace {

// Checks that invoices read back from the store and saved again keep what their record held, and
// are written back into that same record. SetUp stores one invoice for „Бета ООД“ with one line of
// 3 at 10, so record 1 exists before every test. Each test then alters stored fields with Rewrite,
// often on copies made by CopyOfRecord, loads the record, inspects the form's widgets and message
// boxes, and saves again. A refused load must leave the editor holding its previous document, and
// the next save must go to that document's record, never to the refused one.
class StoredDocumentTest : public DocumentTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, and everything below works on the form it leaves.
        DocumentTest::SetUp();
        OrderForm->Edit1->SetText(QStringLiteral("Бета ООД"));
        Line(1, QStringLiteral("Болт М8"), "3", "10");
        // Totals are recalculated before saving so the stored value cells hold computed amounts;
        // for this line that is 3 × 10 = 30,00, the value the hand-made rows in later tests also
        // carry.
        OrderForm->RecalcByRate();
        // A fatal assertion in SetUp makes gtest skip the test body, so no test runs without
        // record 1.
        ASSERT_TRUE(OrderForm->SaveWithCustomer(true));
        // Dialogs raised while storing are cleared, so the Boxes() counts in the tests cover only
        // what each test triggers.
        ResetTestDialogs();
    }

    // Builds a stored lines memo with every cell on its own line and each followed by CRLF, so
    // {"a", "b"} becomes "a\r\nb\r\n" and splitting it on CRLF yields one extra empty entry at the
    // end.
    static QString Memo(const QStringList& cells) { return cells.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"); }
};

// The header row as stored: six captions that open every lines memo, so each later group of six
// cells is one grid row.
const QStringList kHeader = {QStringLiteral("Пор. №"), QStringLiteral("Наименование на стоките или услугите"),
                             QStringLiteral("Мярка"), QStringLiteral("К-во"), QStringLiteral("Ед. цена"),
                             QStringLiteral("Стойност")};

// The issuer field Съставил must follow the record loaded, not the company shown in the form.
TEST_F(StoredDocumentTest, TheIssuerComesBackAsStoredWhateverTheCompanyShown)
{
    // A second company whose person differs from company 1's, so an issuer taken from the shown
    // company would be visible.
    CompanyRecord b;
    b.name = QStringLiteral("Бета ЕООД");
    b.person = QStringLiteral("Петър Петров");
    AddCompany(b);
    // Company 1's documents: one with no issuer, one issued by the other company's person.
    Rewrite(1, "Съставил", QString());
    const int other = CopyOfRecord(1);
    // The copy gets its own number so the two records are separate documents.
    Rewrite(other, "Num", QStringLiteral("0000000002"));
    Rewrite(other, "Съставил", QStringLiteral("Петър Петров"));

    // With company 1 shown, a new document takes that company's person as issuer; the load must
    // replace it with the stored empty value.
    DataModule1->firm->SetRecNo(1);
    DataModule1->Tableae->SetRecNo(1);
    NewDocument();
    ASSERT_EQ(OrderForm->Edit10->Text(), QStringLiteral("Иван Иванов"));
    ASSERT_TRUE(OrderForm->LoadDocument(1));
    EXPECT_EQ(OrderForm->Edit10->Text(), QString());
    EXPECT_EQ(Doc->Label52->Caption(), QString());

    // Company 2 is shown through the navigator handler, while the loaded record keeps its own
    // company, Алфа ООД.
    DataModule1->firm->SetRecNo(2);
    OrderForm->DBNavigator1Click(OrderForm->DBNavigator1);
    ASSERT_EQ(OrderForm->DBText2->Text(), QStringLiteral("Петър Петров"));
    ASSERT_TRUE(OrderForm->LoadDocument(other));
    EXPECT_EQ(OrderForm->DBText1->Text(), QStringLiteral("Алфа ООД"));
    EXPECT_EQ(OrderForm->Edit10->Text(), QStringLiteral("Петър Петров"));

    // Printed again, the stored issuer stays.
    ASSERT_TRUE(OrderForm->SaveWithCustomer(false));
    EXPECT_EQ(Field("Съставил", other), QStringLiteral("Петър Петров"));
    ASSERT_TRUE(OrderForm->LoadDocument(1));
    ASSERT_TRUE(OrderForm->SaveWithCustomer(false));
    EXPECT_EQ(Field("Съставил", 1), QString());
    // Both saves updated their records in place, so no third record was appended.
    EXPECT_EQ(Store()->RecordCount(), 2);
}

// A Firm.db index that names no company loads under the shown company with one message, and is
// saved back into record 1 with index 1.
TEST_F(StoredDocumentTest, ADocumentWhoseCompanyIsUnknownIsStoredBackInItsOwnRecord)
{
    // Company 1's invoice counter is set so each pass can check that saving a loaded record leaves
    // it unchanged.
    DataModule1->firm->Edit();
    DataModule1->firm->FieldByName(QStringLiteral("Фактура №"))->SetText(QStringLiteral("0000000001"));
    DataModule1->firm->Post();
    for (const char* index : {"", "-1", "abc", "7", "0"}) {
        // SCOPED_TRACE labels any failure with the index being tried.
        SCOPED_TRACE(index);
        Rewrite(1, "Firm.db index", QString::fromUtf8(index));
        ResetTestDialogs();
        ASSERT_TRUE(OrderForm->LoadDocument(1));
        EXPECT_EQ(Boxes().size(), 1);  // loaded with the company shown, and said so
        // The receiver text carries the index, so each pass's save can be recognised in the
        // record.
        OrderForm->Edit8->SetText(QStringLiteral("Получил ") + QString::fromUtf8(index));
        ASSERT_TRUE(OrderForm->SaveWithCustomer(false));
        EXPECT_EQ(Store()->RecordCount(), 1);
        EXPECT_EQ(Field("Firm.db index", 1), QStringLiteral("1"));
        EXPECT_EQ(Field("Получател", 1), QStringLiteral("Получил ") + QString::fromUtf8(index));
        EXPECT_EQ(DataModule1->firm->FieldByName(QStringLiteral("Фактура №"))->TextAt(1), QStringLiteral("0000000001"));
    }

    // Beside company 1's own record of that number: the record loaded is the one stored.
    const int twin = CopyOfRecord(1);
    // The twin gets an unknown index too and shares record 1's number, so saving it meets an
    // existing invoice with that number.
    Rewrite(twin, "Firm.db index", QStringLiteral("abc"));
    const QString first = Field("Получател", 1);
    ResetTestDialogs();
    ASSERT_TRUE(OrderForm->LoadDocument(twin));
    OrderForm->Edit8->SetText(QStringLiteral("Двойник"));
    // The queued mrYes answers the overwrite question that the Save button asks.
    TestDialogs().answers = {mrYes};
    OrderForm->Save->Click();
    EXPECT_TRUE(Boxes().last().startsWith(QStringLiteral("Вече съществува ФАКТУРА с този номер!\n")));
    EXPECT_TRUE(Boxes().last().endsWith(QStringLiteral("\nДа презапиша ли промените?")));
    // The twin is the last record, so a count equal to its number means nothing was appended.
    EXPECT_EQ(Store()->RecordCount(), twin);
    EXPECT_EQ(Field("Получател", twin), QStringLiteral("Двойник"));
    EXPECT_EQ(Field("Firm.db index", twin), QStringLiteral("1"));
    // Record 1, holding the same number, keeps its receiver: the overwrite went to the record that
    // was loaded.
    EXPECT_EQ(Field("Получател", 1), first);
}

// Discount mode is chosen from the header row of the stored memo, not from the text of a line.
TEST_F(StoredDocumentTest, TheDiscountColumnIsTakenFromTheStoredHeaderRow)
{
    // A line that only reads like the discount caption.
    NewDocument();
    OrderForm->Edit1->SetText(QStringLiteral("Бета ООД"));
    // The line's name equals a discount caption, but it sits in the name column of a row, not in
    // the header.
    Line(1, "отстъпка %", "1", "100");
    OrderForm->RecalcByRate();
    ASSERT_TRUE(OrderForm->SaveWithCustomer(true));
    // New documents are appended, so the record count is the number of the one just stored.
    const int plain = Store()->RecordCount();
    NewDocument();
    ASSERT_TRUE(OrderForm->LoadDocument(plain));
    EXPECT_FALSE(OrderForm->CheckBox7->Checked());
    // Six columns and an unchecked discount box mean the line was read as a plain row.
    EXPECT_EQ(OrderForm->StringGrid1->ColCount(), 6);
    EXPECT_EQ(OrderForm->StringGrid1->Cells(1, 1), QStringLiteral("отстъпка %"));
    EXPECT_EQ(OrderForm->StringGrid1->Cells(5, 1), QStringLiteral("100,00"));
    EXPECT_EQ(OrderForm->Label11->Caption(), QStringLiteral("120,00"));

    // The English caption of the column, as the page writes it.
    QStringList header = kHeader;
    // A discount column at index 5 pushes Стойност into a seventh column.
    header[5] = QStringLiteral("Discount %");
    header << QStringLiteral("Стойност");
    Rewrite(1, "Стоки и Услуги",
            Memo(header + QStringList{"1", "Болт М8", "бр.", "2", "10", "10", "18,00"}));
    ASSERT_TRUE(OrderForm->LoadDocument(1));
    EXPECT_TRUE(OrderForm->CheckBox7->Checked());
    EXPECT_EQ(OrderForm->StringGrid1->ColCount(), 7);
    // 2 at 10 less 10 % gives the stored 18,00; both cells load as written, each in its own
    // column.
    EXPECT_EQ(OrderForm->StringGrid1->Cells(5, 1), QStringLiteral("10"));
    EXPECT_EQ(OrderForm->StringGrid1->Cells(6, 1), QStringLiteral("18,00"));
}

// The number field Num must be exactly ten digits; too long, too short, empty, with a letter or
// with a leading space, each is refused with one message quoting the value.
TEST_F(StoredDocumentTest, AStoredNumberThatIsNotTenDigitsIsRefused)
{
    // A valid document is loaded first, so after each refusal the editor must still show record
    // 1's number.
    ASSERT_TRUE(OrderForm->LoadDocument(1));
    for (const char* number : {"12345678901234567890", "00000000012", "000000001", "", "00000000a1", " 000000001"}) {
        SCOPED_TRACE(number);
        const int rec = CopyOfRecord(1);
        Rewrite(rec, "Num", QString::fromUtf8(number));
        ResetTestDialogs();
        EXPECT_FALSE(OrderForm->LoadDocument(rec));
        ASSERT_EQ(Boxes().size(), 1);
        EXPECT_TRUE(Boxes()[0].contains(QStringLiteral("„%1“").arg(QString::fromUtf8(number)))) << Boxes()[0].toStdString();
        EXPECT_EQ(OrderForm->MaskEdit1->Text(), QStringLiteral("0000000001"));
        // LoadedRecNo still points to record 1, where a later save goes.
        EXPECT_EQ(OrderForm->LoadedRecNo, 1);
    }
    // The number of the invoice a notice refers to is held the same way.
    for (const char* number : {"00000000012", "000000000a"}) {
        const int rec = CopyOfRecord(1);
        Rewrite(rec, "Известие към фактура No", QString::fromUtf8(number));
        ResetTestDialogs();
        EXPECT_FALSE(OrderForm->LoadDocument(rec));
        ASSERT_EQ(Boxes().size(), 1);
        EXPECT_TRUE(Boxes()[0].contains(QStringLiteral("„%1“").arg(QString::fromUtf8(number))));
    }
    // What the editor still holds prints into its own record.
    const int count = Store()->RecordCount();
    // Saving after all the refusals updates record 1, leaving the record count and company 1's
    // invoice counter unchanged.
    ASSERT_TRUE(OrderForm->SaveWithCustomer(false));
    EXPECT_EQ(Store()->RecordCount(), count);
    EXPECT_EQ(DataModule1->firm->FieldByName(QStringLiteral("Фактура №"))->TextAt(1), QStringLiteral("0000000001"));
}

TEST_F(StoredDocumentTest, APartialLastRowOfStoredLinesIsLoadedAndStoredAgain)
{
    const QStringList full = kHeader + QStringList{"1", "Болт М8", "бр.", "3", "10", "30,00"};
    // Two cells of a third row: an empty number cell and a name.
    Rewrite(1, "Стоки и Услуги", Memo(full + QStringList{"", "Шайба"}));
    ASSERT_TRUE(OrderForm->LoadDocument(1));
    // RowCount includes the header row, so the header, the full row and the partial row make 3.
    ASSERT_EQ(OrderForm->StringGrid1->RowCount(), 3);
    EXPECT_EQ(OrderForm->StringGrid1->Cells(1, 2), QStringLiteral("Шайба"));
    for (int c : {2, 3, 4, 5})
        EXPECT_EQ(OrderForm->StringGrid1->Cells(c, 2), QString());
    ASSERT_TRUE(OrderForm->SaveWithCustomer(false));
    const QStringList stored = Field("Стоки и Услуги", 1).split(QStringLiteral("\r\n"));
    // 3 rows × 6 cells = 18 cells, plus the empty entry after the final CRLF, gives 19: the
    // partial row was padded with empty cells.
    ASSERT_EQ(stored.size(), 3 * 6 + 1);
    // Row 2 starts at index 12, so its name cell is index 13.
    EXPECT_EQ(stored[13], QStringLiteral("Шайба"));

    // One cell past the full rows is a row too; empty lines after the last row are not.
    Rewrite(1, "Стоки и Услуги", Memo(full + QStringList{"Шайба"}));
    ASSERT_TRUE(OrderForm->LoadDocument(1));
    EXPECT_EQ(OrderForm->StringGrid1->RowCount(), 3);
    // Two empty cells, as many as the partial row above, add no row because neither holds text.
    Rewrite(1, "Стоки и Услуги", Memo(full + QStringList{"", ""}));
    ASSERT_TRUE(OrderForm->LoadDocument(1));
    EXPECT_EQ(OrderForm->StringGrid1->RowCount(), 2);
}

// A lines memo that is not a header followed by rows, or is not text at all, refuses the load and
// is never overwritten by the next save.
TEST_F(StoredDocumentTest, DamagedLinesAreRefusedAndNeverStoredOver)
{
    sqlite3* db = nullptr;
    // The store file is opened directly with SQLite so the rows can get values the program would
    // not write; each value below goes into a fresh copy of record 1, filling records 2 to 6 in
    // order.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(Path("DB/Store.DB")).constData(), &db), SQLITE_OK);
    // Text without the line structure, nothing, a blob.
    for (const char* value : {"'abc'", "'a'||char(13,10)||'b'||char(13,10)||'c'||char(13,10)", "''", "NULL", "x'00ff0d0a01'"})
        sqlite3_exec(db, QStringLiteral("UPDATE records SET \"Стоки и Услуги\"=%1 WHERE __row=%2").arg(QLatin1String(value))
                             .arg(CopyOfRecord(1)).toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // Resync follows the raw writes, before any record is loaded from the store.
    Store()->Resync();
    ASSERT_TRUE(OrderForm->LoadDocument(1));
    for (int rec = 2; rec <= 6; ++rec) {
        // The whole record is captured so any change made by the save shows up.
        const QStringList before = Record(rec);
        ResetTestDialogs();
        EXPECT_FALSE(OrderForm->LoadDocument(rec));
        EXPECT_TRUE(Boxes().size() == 1 && Boxes()[0].contains(QStringLiteral("„Стоки и Услуги“"))) << rec;
        // The editor keeps its document, whose save goes to its own record.
        EXPECT_EQ(OrderForm->StringGrid1->Cells(1, 1), QStringLiteral("Болт М8"));
        // The save goes to record 1, still the loaded one, so the damaged record must equal its
        // earlier copy.
        ASSERT_TRUE(OrderForm->SaveWithCustomer(false));
        EXPECT_EQ(Record(rec), before);
    }
    // The header row alone is a document without lines.
    Rewrite(2, "Стоки и Услуги", Memo(kHeader));
    ASSERT_TRUE(OrderForm->LoadDocument(2));
    EXPECT_EQ(OrderForm->StringGrid1->Cells(1, 1), QString());
}

}  // namespace
