/*
 * Checks the yearly statistics window against documents stored in a test register. The window
 * shows each month's paid and unpaid net income as two bar series, and the chosen month's paid and
 * unpaid extracts as two text boxes ending in net and gross totals. Each test stores documents
 * through the fixture's builder and calls Open to pick the first company and the year. It then
 * reads bars and extract lines, or changes the year, company, month or a bar and reads the
 * recount. As the first test shows, a default stored document is paid invoice 1 of 15 March 2026,
 * 120,00 gross and 100,00 net.
 */
#include "platform/chart.h"
#include "registers/register_fixture.h"
#include "registers/revenue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>

namespace {

// Both companies carry a Bulgarian and an English name, and English documents are matched through
// the English one. The tests rely on the chooser listing them in this order: index 0 is the first,
// index 1 the second.
class StatTest : public RegisterTest {
protected:
    void SetUp() override
    {
        // The base fixture runs first so the register exists before the companies are added to it.
        RegisterTest::SetUp();
        AddCompany(Company(QStringLiteral("Алфа ООД"), QStringLiteral("Alfa Ltd")));
        AddCompany(Company(QStringLiteral("Бета ЕООД"), QStringLiteral("Beta Ltd")));
    }

    // Opens the statistics for Алфа ООД in 2026 (today is 31 March 2026).
    static void Open()
    {
        // The chooser holds no items until its drop-down handler fills it, as the data-folder test
        // shows, so the drop-down must come before SetItemIndex(0).
        Sort->Button1Click(nullptr);
        StatForm->DBComboBox1DropDown(nullptr);
        StatForm->DBComboBox1->SetItemIndex(0);
        // Setting the year text alone recounts, as the 1926 case later relies on. "2 026", typed
        // with a blank, still selects 2026, and the chart title repeats it as typed.
        StatForm->Edit1->SetText(QStringLiteral("2 026"));
    }

    // Bars are zero-based, so March, month 3, is bar 2.
    static double Paid(int month) { return StatForm->Series1->YValue(month - 1); }
    static double Unpaid(int month) { return StatForm->Series2->YValue(month - 1); }
    // Splitting on an optional carriage return makes the comparisons hold for either line break.
    // An extract's empty line between entries and totals comes out as an empty string.
    static QStringList Lines(TRichEdit* memo) { return memo->Text().split(QRegularExpression(QStringLiteral("\r?\n"))); }
};

// Worked numbers: the default invoice is 120,00 gross, so 100,00 net. The second record is unpaid,
// 60,00 at a bare "20", so 60 / 1,2 = 50,00 on the unpaid bar. The month box starts on March, the
// month of the fixture's today.
TEST_F(StatTest, ARateOf20PercentGivesTheNetBarAndTheGrossTotal)
{
    Store({});
    // A rate without "%" is used whole.
    Store(StoredDoc().Num(2).Rate(QStringLiteral("20")).Amount(QStringLiteral("60")).Paid(QStringLiteral("False")));
    Open();
    EXPECT_DOUBLE_EQ(Paid(3), 100.0);
    EXPECT_DOUBLE_EQ(Unpaid(3), 50.0);
    EXPECT_EQ(StatForm->ComboBox1->Text(), QStringLiteral("Март"));
    EXPECT_EQ(StatForm->Chart1->Title(), QStringList({QStringLiteral("Приходи без ДДС за 2 026 г.")}));
    EXPECT_EQ(Lines(StatForm->Memo1),
              QStringList({QStringLiteral("Извадка за платени фактури за месец Март 2 026 с ДДС"),
                           QStringLiteral("1.Клиент: Клиент ЕООД, ф.N. 0000000001/15.03, 120,00 лв."), QString(),
                           QStringLiteral("общо без ДДС: 100,00 лв."), QStringLiteral("общо с ДДС: 120,00 лв.")}));
    // The unpaid extract holds only the second record, so its gross total is its own 60,00.
    EXPECT_EQ(Lines(StatForm->Memo2).last(), QStringLiteral("общо с ДДС: 60,00 лв."));
    // After walking the register, the grid must be bound to DataSource6 again.
    EXPECT_EQ(Sort->DBCtrlGrid1->DataSource(), DataModule1->DataSource6);
}

// A credit note of 24,00 gross takes 20,00 net off: 100 − 20 = 80 on the bar and 120 − 24 = 96
// gross in the extract. Number 2 is listed above number 1.
TEST_F(StatTest, ACreditNoteSubtractsAndIsListedFirst)
{
    Store({});
    Store(StoredDoc().Num(2).Amount(QStringLiteral("24,00")).Notice(QStringLiteral("Кредитно известие")));
    Open();
    EXPECT_DOUBLE_EQ(Paid(3), 80.0);
    const QStringList lines = Lines(StatForm->Memo1);
    EXPECT_EQ(lines[1], QStringLiteral("1.Клиент: Клиент ЕООД, ф.N. 0000000002/15.03, -24,00 лв."));
    EXPECT_EQ(lines[2], QStringLiteral("2.Клиент: Клиент ЕООД, ф.N. 0000000001/15.03, 120,00 лв."));
    EXPECT_EQ(lines.last(), QStringLiteral("общо с ДДС: 96,00 лв."));
}

// One record is cancelled as an invoice; the other is a credit note by kind rather than by notice,
// and cancelled too.
TEST_F(StatTest, ACancelledInvoiceCountsNothingButACancelledCreditStillSubtracts)
{
    Store(StoredDoc().Cancelled(QStringLiteral("True")));
    Store(StoredDoc().Kind(QStringLiteral("Кредитно известие")).Num(2).Amount(QStringLiteral("12,00"))
                     .Cancelled(QStringLiteral("True")));
    Open();
    // Only the cancelled credit counts: −12 / 1,2 = −10.
    EXPECT_DOUBLE_EQ(Paid(3), -10.0);
    // Five lines are the heading, one entry, the empty line and two totals, so exactly one
    // document is listed.
    EXPECT_EQ(Lines(StatForm->Memo1).size(), 5);
}

// The English twin carries number 1 and the same amount. The pro forma also carries number 1, with
// 999,00.
TEST_F(StatTest, TwinsOfOneInvoiceCountOnceAndAProFormaDoesNotHideIt)
{
    Store({});
    Store(StoredDoc().Kind(QStringLiteral("INVOICE")));
    Store(StoredDoc().Kind(QStringLiteral("ПРОФОРМА ФАКТУРА")).Amount(QStringLiteral("999,00")));
    Open();
    // The bar shows 100, not 200 or more, so the twins count once and the pro forma adds nothing.
    EXPECT_DOUBLE_EQ(Paid(3), 100.0);
    EXPECT_EQ(Lines(StatForm->Memo1).size(), 5);
    EXPECT_EQ(Lines(StatForm->Memo1).last(), QStringLiteral("общо с ДДС: 120,00 лв."));
}

// At 0 % net equals gross: 10,10 + 20,20 − 30,30.
TEST_F(StatTest, AFullyCreditedMonthShowsZero)
{
    Store(StoredDoc().Rate(QStringLiteral("0%")).Amount(QStringLiteral("10,10")));
    Store(StoredDoc().Num(2).Rate(QStringLiteral("0%")).Amount(QStringLiteral("20,20")));
    Store(StoredDoc().Num(3).Rate(QStringLiteral("0%")).Amount(QStringLiteral("30,30"))
                     .Notice(QStringLiteral("Кредитно известие")));
    Open();
    // EXPECT_EQ rather than EXPECT_DOUBLE_EQ demands an exact zero, not a tiny remainder of the
    // sum.
    EXPECT_EQ(Paid(3), 0.0);
    const QStringList lines = Lines(StatForm->Memo1);
    EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("общо без ДДС: 0,00 лв."));
    EXPECT_EQ(lines.last(), QStringLiteral("общо с ДДС: 0,00 лв."));
}

// Each bad record is left out on its own while the good default invoice 1 still charts. An empty
// paid flag counts as unpaid, so invoice 2 puts 100 on the unpaid bar.
TEST_F(StatTest, BadRecordsAreSkippedWithoutStoppingTheChart)
{
    Store({});
    Store(StoredDoc().Num(2).Paid(QString()));  // an empty Paid? is unpaid
    Store(StoredDoc().Num(3).Rate(QStringLiteral("abc%")));
    Store(StoredDoc().Num(4).Company(QStringLiteral("Бета ЕООД")).Amount(QStringLiteral("x")));
    Store(StoredDoc().Num(5).Date(QStringLiteral("15.xx.2026 г.")));
    // Record "много" also has number 1, so had it counted, the default invoice would have been its
    // twin.
    Store(StoredDoc().Amount(QStringLiteral("много")));  // skipped, so it does not claim the number of the good invoice
    Open();
    // No message box was raised for any of the bad records.
    EXPECT_TRUE(TestDialogs().boxes.empty());
    EXPECT_DOUBLE_EQ(Paid(3), 100.0);
    EXPECT_DOUBLE_EQ(Unpaid(3), 100.0);
    // The grid is rebound to DataSource6 even though bad records were met.
    EXPECT_EQ(Sort->DBCtrlGrid1->DataSource(), DataModule1->DataSource6);
}

// Record 1 is for the first company in 1926, record 2 is for the second company, and record 3 has
// no company.
TEST_F(StatTest, TheFourDigitYearAndTheCompanyDecide)
{
    Store(StoredDoc().Date(QStringLiteral("15.03.1926 г.")));
    Store(StoredDoc().Num(2).Company(QStringLiteral("Бета ЕООД")));
    Store(StoredDoc().Num(3).Company(QString()));
    Open();
    // 1926 ends in the same "26" as 2026, yet the bar stays 0, so all four digits of the year are
    // compared.
    EXPECT_DOUBLE_EQ(Paid(3), 0.0);
    StatForm->DBComboBox1->SetItemIndex(1);
    StatForm->Edit1Change(nullptr);
    // With the second company chosen, only its record 2 counts.
    EXPECT_DOUBLE_EQ(Paid(3), 100.0);
    // With no company chosen only records without one count.
    StatForm->DBComboBox1->SetItemIndex(-1);
    StatForm->Edit1Change(nullptr);
    // Here only record 3, which has no company, counts.
    EXPECT_DOUBLE_EQ(Paid(3), 100.0);
    StatForm->Edit1->SetText(QStringLiteral("1926"));
    // With no company chosen, record 3 falls out because it is from 2026. Record 1 is from 1926
    // but belongs to the first company, so nothing counts.
    EXPECT_DOUBLE_EQ(Paid(3), 0.0);
}

TEST_F(StatTest, MonthChoiceByNameInAnyCaseAndByBar)
{
    Store({});
    Store(StoredDoc().Num(2).Date(QStringLiteral("05.01.2026 г.")).Amount(QStringLiteral("240,00")));
    Open();
    // An upper-case month name still selects January, where only invoice 2 stands: 240 / 1,2 = 200
    // net.
    StatForm->ComboBox1->SetText(QStringLiteral("ЯНУАРИ"));
    StatForm->ComboBox1Change(nullptr);
    EXPECT_EQ(Lines(StatForm->Memo1)[1], QStringLiteral("1.Клиент: Клиент ЕООД, ф.N. 0000000002/05.01, 240,00 лв."));
    EXPECT_EQ(Lines(StatForm->Memo1)[3], QStringLiteral("общо без ДДС: 200,00 лв."));

    // Bar index 2 of the unpaid series selects March, and the paid extract follows the new month.
    StatForm->Chart1->ClickBar(StatForm->Series2, 2);
    EXPECT_EQ(StatForm->ComboBox1->Text(), QStringLiteral("Март"));
    EXPECT_EQ(Lines(StatForm->Memo1).last(), QStringLiteral("общо с ДДС: 120,00 лв."));

    // A name that matches no month clears both extracts instead of keeping the old month's.
    StatForm->ComboBox1->SetText(QStringLiteral("Мартт"));
    StatForm->ComboBox1Change(nullptr);
    EXPECT_TRUE(StatForm->Memo1->Text().isEmpty());
    EXPECT_TRUE(StatForm->Memo2->Text().isEmpty());
}

// With no records there are still twelve labelled bars, and the unpaid extract is a heading, an
// empty line and two zero totals.
TEST_F(StatTest, AnEmptyRegisterGivesTwelveZeroBarsAndZeroTotals)
{
    Open();
    ASSERT_EQ(StatForm->Series1->Count(), 12);
    EXPECT_EQ(StatForm->Series1->XLabel(11), QStringLiteral("Декември"));
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(Paid(m) + Unpaid(m), 0.0);
    EXPECT_EQ(Lines(StatForm->Memo2),
              QStringList({QStringLiteral("Извадка за неплатени фактури за месец Март 2 026 с ДДС"), QString(),
                           QStringLiteral("общо без ДДС: 0,00 лв."), QStringLiteral("общо с ДДС: 0,00 лв.")}));
}

// Worked numbers for the first company in December: English invoice 5 gives 1200 / 1,2 = 1000.
// Invoice 7 counts once, as its later English record: 72 / 1,2 = 60. The second company's invoice
// 5 is not counted, so the bar is 1060 and the gross total 1200 + 72 = 1272.
TEST_F(StatTest, EnglishDocumentsCountWithTheirCompanyAndTwinsOnce)
{
    // An English EUR invoice carries the company's English name.
    Store(StoredDoc().Kind(QStringLiteral("INVOICE")).Num(5).Date(QStringLiteral("10.12.2026 г."))
                     .Company(QStringLiteral("Alfa Ltd")).Amount(QStringLiteral("1200,00")));
    // Invoice 7 in Bulgarian, then again in English: the later one counts.
    Store(StoredDoc().Num(7).Date(QStringLiteral("11.12.2026 г.")).Amount(QStringLiteral("60,00")));
    // The record number of the English twin is kept to feed it alone to the chart engine below.
    const int enRec = Store(StoredDoc().Kind(QStringLiteral("INVOICE")).Num(7).Date(QStringLiteral("11.12.2026 г."))
                                       .Company(QStringLiteral("Alfa Ltd")).Amount(QStringLiteral("72,00")));
    // Бета's own invoice 5 is not Алфа's.
    Store(StoredDoc().Kind(QStringLiteral("INVOICE")).Num(5).Date(QStringLiteral("10.12.2026 г."))
                     .Company(QStringLiteral("Beta Ltd")).Amount(QStringLiteral("24,00")));
    Open();
    EXPECT_DOUBLE_EQ(Paid(12), 1060.0);
    StatForm->ComboBox1->SetText(QStringLiteral("Декември"));
    StatForm->ComboBox1Change(nullptr);
    EXPECT_EQ(Lines(StatForm->Memo1),
              QStringList({QStringLiteral("Извадка за платени фактури за месец Декември 2 026 с ДДС"),
                           QStringLiteral("1.Клиент: Клиент ЕООД, ф.N. 0000000007/11.12, 72,00 лв."),
                           QStringLiteral("2.Клиент: Клиент ЕООД, ф.N. 0000000005/10.12, 1200,00 лв."), QString(),
                           QStringLiteral("общо без ДДС: 1060,00 лв."), QStringLiteral("общо с ДДС: 1272,00 лв.")}));
    // The one-record engine knows the English name as well.
    StatForm->Series1->SetYValue(11, 0);
    // The claimed numbers are cleared so invoice 7 is not already taken from the walk, and the
    // English record alone gives 72 / 1,2 = 60.
    ChartedNumbers.clear();
    Sort->AddRecordToChart(enRec);
    EXPECT_DOUBLE_EQ(Paid(12), 60.0);

    StatForm->DBComboBox1->SetItemIndex(1);
    StatForm->Edit1Change(nullptr);
    // The second company's own English invoice 5 counts for it: 24 / 1,2 = 20.
    EXPECT_DOUBLE_EQ(Paid(12), 20.0);
}

// Notes count by their size, whatever sign is typed: 99,48 − 8,40 + 1,20 = 92,28. The debit note
// is listed as a positive 1,20, while the credit note stays −8,40.
TEST_F(StatTest, NotesCountByTheirSizeOnTheirOwnSide)
{
    Store(StoredDoc().Rate(QStringLiteral("0%")).Amount(QStringLiteral("99,48")));
    // Typed with quantity -1.
    Store(StoredDoc().Kind(QStringLiteral("Кредитно известие")).Num(2).Rate(QStringLiteral("0%"))
                     .Amount(QStringLiteral("-8,40")));
    Store(StoredDoc().Num(3).Rate(QStringLiteral("0%")).Amount(QStringLiteral("-1,20"))
                     .Notice(QStringLiteral("Дебитно известие")));
    Open();
    EXPECT_DOUBLE_EQ(Paid(3), 92.28);
    const QStringList lines = Lines(StatForm->Memo1);
    EXPECT_EQ(lines[1], QStringLiteral("1.Клиент: Клиент ЕООД, ф.N. 0000000003/15.03, 1,20 лв."));
    EXPECT_EQ(lines[2], QStringLiteral("2.Клиент: Клиент ЕООД, ф.N. 0000000002/15.03, -8,40 лв."));
    EXPECT_EQ(lines.last(), QStringLiteral("общо с ДДС: 92,28 лв."));
}

TEST_F(StatTest, AmountsOutsideTheMoneyRangeAndDatesThatDoNotExistAreLeftOutOfTheTotals)
{
    // At 0 % the first two amounts give 999999999999999,99 + 0,01 = 1000000000000000,00 net.
    Store(StoredDoc().Rate(QStringLiteral("0%")).Amount(QStringLiteral("999999999999999,99")));
    Store(StoredDoc().Num(2).Rate(QStringLiteral("0%")).Amount(QStringLiteral("0,01")));
    int num = 3;
    // These five amounts, including a single 1000000000000000 equal to the total reached above,
    // are each counted as outside the money range.
    for (const char* amount : {"1e17", "1e308", "1e308", "1000000000000000", "-1e17"}) {
        Store(StoredDoc().Num(num++).Rate(QStringLiteral("0%")).Amount(QString::fromUtf8(amount)));
    }
    // 31 February does not exist, so this record charts in no month.
    Store(StoredDoc().Num(20).Date(QStringLiteral("31.02.2026 г.")).Rate(QStringLiteral("0%"))
                     .Amount(QStringLiteral("5,00")));
    // A rate of almost -100 % makes no money out of nothing.
    Store(StoredDoc().Num(21).Date(QStringLiteral("15.04.2026 г.")).Rate(QStringLiteral("-99,99999999%"))
                     .Amount(QStringLiteral("999999999999999,99")));
    // For the April record, 1 − 0,9999999999 = 1e-10, so the net would be about 1e25, far more
    // than the gross. April's bar must stay 0.
    Open();
    EXPECT_DOUBLE_EQ(Paid(3), 1000000000000000.0);
    EXPECT_DOUBLE_EQ(Paid(2), 0.0);
    EXPECT_DOUBLE_EQ(Paid(4), 0.0);
    const QStringList lines = Lines(StatForm->Memo1);
    // The amounts outside the range and the date that does not exist are listed apart, in no total.
    EXPECT_EQ(lines.size(), 14);
    EXPECT_EQ(lines[lines.size() - 4], QStringLiteral("общо без ДДС: 1000000000000000,00 лв."));
    EXPECT_EQ(lines[lines.size() - 3], QStringLiteral("общо с ДДС: 1000000000000000,00 лв."));
    // Five documents are counted out: the five amounts from the loop.
    EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("без 5 документа с неразчетена сума"));
    StatForm->ComboBox1->SetText(QStringLiteral("Февруари"));
    StatForm->ComboBox1Change(nullptr);
    // The February extract lists only the nonexistent date, quoted as stored, above the empty
    // line, the totals and its note.
    EXPECT_EQ(Lines(StatForm->Memo1).size(), 6);
    EXPECT_TRUE(Lines(StatForm->Memo1)[1].contains(QStringLiteral("„31.02.2026 г.“")));
}

// Checks that the company chooser keeps its choice when nothing new is picked, and follows a
// change of data folder.
TEST_F(StatTest, TheChooserKeepsItsCompanyAndFollowsTheDataFolder)
{
    Store({});
    Open();
    ASSERT_DOUBLE_EQ(Paid(3), 100.0);
    // Opening the list and closing it without a choice changes nothing.
    StatForm->DBComboBox1DropDown(nullptr);
    // An open-and-close of the drop-down followed by a recount must leave index 0 and the same
    // figures.
    StatForm->Edit1Change(nullptr);
    EXPECT_EQ(StatForm->DBComboBox1->ItemIndex(), 0);
    EXPECT_DOUBLE_EQ(Paid(3), 100.0);
    EXPECT_EQ(Lines(StatForm->Memo1).last(), QStringLiteral("общо с ДДС: 120,00 лв."));

    // Another data folder: its companies, and the old folder's choice is gone.
    const QString other = Path("other");
    // A fresh folder with the shipped tables is opened in place of the current one, and a company
    // is added to it.
    CreateShippedTables(other);
    DataModule1->OpenDatabase(other, true);
    AddCompany(Company(QStringLiteral("Гама АД")));
    // The old folder's names are dropped and nothing is chosen until the list is dropped down
    // again.
    EXPECT_EQ(StatForm->DBComboBox1->Items()->Count(), 0);
    EXPECT_EQ(StatForm->DBComboBox1->ItemIndex(), -1);
    EXPECT_EQ(StatForm->DBComboBox1->Text(), QStringLiteral("Собствена фирма..."));
    StatForm->DBComboBox1DropDown(nullptr);
    EXPECT_EQ(StatForm->DBComboBox1->Items()->Strings(0), QStringLiteral("Гама АД"));
    EXPECT_EQ(StatForm->DBComboBox1->ItemIndex(), -1);
    QCoreApplication::processEvents();  // the open window recounts for the new folder
    // Nothing is chosen, and the default invoice belongs to the old folder, so the recount gives
    // 0.
    EXPECT_DOUBLE_EQ(Paid(3), 0.0);

    // A folder that has the company the box shows: it stays chosen.
    StatForm->DBComboBox1->SetItemIndex(0);
    const QString copy = Path("copy");
    QDir().mkpath(copy);
    for (const QString& file : QDir(other).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(other + QLatin1Char('/') + file, copy + QLatin1Char('/') + file));
    DataModule1->OpenDatabase(copy, true);
    EXPECT_EQ(StatForm->DBComboBox1->ItemIndex(), 0);
    EXPECT_EQ(StatForm->DBComboBox1->Text(), QStringLiteral("Гама АД"));
}

TEST_F(StatTest, TheChartEngineCountsOneRecordLikeTheWholeWalk)
{
    const int rec = Store({});
    Open();
    // Bar 2 is zeroed and the claimed numbers cleared, so only the single record's own
    // contribution is measured.
    StatForm->Series1->SetYValue(2, 0);
    ChartedNumbers.clear();
    Sort->AddRecordToChart(rec);
    EXPECT_DOUBLE_EQ(Paid(3), 100.0);
    // The record's number is now among ChartedNumbers, so a second call adds nothing.
    Sort->AddRecordToChart(rec);  // claimed already
    EXPECT_DOUBLE_EQ(Paid(3), 100.0);
}

TEST_F(StatTest, UnreadableAmountsAreListedAndCountedOutAndBlanksAroundANumberAreRead)
{
    // Blanks around a readable amount are dropped: 12,30 is read.
    Store(StoredDoc().Amount(QStringLiteral("  12,30 ")));
    int num = 2;
    const char* amounts[] = {"0x1F", "12.345,67", "∞", "١٢٣"};
    for (const char* amount : amounts) {
        const int n = num++;
        // num is already one past n here, so records 2 and 4 are paid and records 3 and 5 unpaid.
        Store(StoredDoc().Num(n).Amount(QString::fromUtf8(amount)).Paid(num % 2 ? QStringLiteral("True")
                                                                                : QStringLiteral("False")));
    }
    // Left out of the chart, listed in its own month's extract.
    Store(StoredDoc().Num(10).Date(QStringLiteral("10.05.2026 г.")).Amount(QStringLiteral("x")));
    // The readable twin of an invoice whose English record is unreadable.
    Store(StoredDoc().Num(11).Amount(QStringLiteral("6,00")));
    // The English twin of invoice 11 cannot be read, and the readable Bulgarian record is the one
    // counted.
    Store(StoredDoc().Kind(QStringLiteral("INVOICE")).Num(11).Amount(QStringLiteral("шест")));
    // Counts nothing, so nothing is left out.
    Store(StoredDoc().Kind(QStringLiteral("ПРОФОРМА ФАКТУРА")).Num(12).Amount(QStringLiteral("?")));
    Open();

    // Unreadable amounts raise no message box; they are counted and listed instead.
    EXPECT_TRUE(TestDialogs().boxes.empty());
    EXPECT_DOUBLE_EQ(Paid(3), 15.25);  // (12,30 + 6,00) / 1,2
    EXPECT_TRUE(StatForm->Label1->isVisible());
    // The five are records 2, 3, 4, 5 and 10. Neither the English twin of 11 nor the pro forma is
    // among them.
    EXPECT_EQ(StatForm->Label1->Caption(), QStringLiteral("Графиката е без 5 документа с неразчетена сума или ставка."));
    // March's paid extract lists invoices 11, 4, 2 and 1, with the unreadable amounts quoted as
    // stored. Two of them are paid, so the note counts 2.
    EXPECT_EQ(Lines(StatForm->Memo1),
              QStringList({QStringLiteral("Извадка за платени фактури за месец Март 2 026 с ДДС"),
                           QStringLiteral("1.Клиент: Клиент ЕООД, ф.N. 0000000011/15.03, 6,00 лв."),
                           QStringLiteral("2.Клиент: Клиент ЕООД, ф.N. 0000000004/15.03, неразчетена сума „∞“"),
                           QStringLiteral("3.Клиент: Клиент ЕООД, ф.N. 0000000002/15.03, неразчетена сума „0x1F“"),
                           QStringLiteral("4.Клиент: Клиент ЕООД, ф.N. 0000000001/15.03, 12,30 лв."), QString(),
                           QStringLiteral("общо без ДДС: 15,25 лв."), QStringLiteral("общо с ДДС: 18,30 лв."),
                           QStringLiteral("без 2 документа с неразчетена сума")}));
    const QStringList unpaid = Lines(StatForm->Memo2);
    // Records 5 and 3 are the unpaid unreadable ones, listed in the unpaid extract.
    EXPECT_EQ(unpaid.mid(1, 2),
              QStringList({QStringLiteral("1.Клиент: Клиент ЕООД, ф.N. 0000000005/15.03, неразчетена сума „١٢٣“"),
                           QStringLiteral("2.Клиент: Клиент ЕООД, ф.N. 0000000003/15.03, неразчетена сума „12.345,67“")}));
    EXPECT_EQ(unpaid.last(), QStringLiteral("без 2 документа с неразчетена сума"));

    StatForm->ComboBox1->SetText(QStringLiteral("Май"));
    StatForm->ComboBox1Change(nullptr);
    EXPECT_EQ(Lines(StatForm->Memo1)[1], QStringLiteral("1.Клиент: Клиент ЕООД, ф.N. 0000000010/10.05, неразчетена сума „x“"));

    // Nothing unreadable in the year: no note.
    StatForm->Edit1->SetText(QStringLiteral("2025"));
    // Setting the year to 2025 recounts, and no unreadable record falls in that year, so the note
    // is hidden.
    EXPECT_FALSE(StatForm->Label1->isVisible());

    // The year box takes digits only, typed or pasted.
    StatForm->Edit1->setFocus();
    StatForm->Edit1->selectAll();
    // Letters typed among the digits are dropped, so six key presses leave four digits.
    for (const char* key : {"2", "0", "а", "2", "x", "6"}) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8(key));
        QCoreApplication::sendEvent(StatForm->Edit1, &press);
    }
    EXPECT_EQ(StatForm->Edit1->Text(), QStringLiteral("2026"));
    EXPECT_EQ(StatForm->Chart1->Title(), QStringList({QStringLiteral("Приходи без ДДС за 2026 г.")}));
    StatForm->Edit1->selectAll();
    // Pasted text is filtered the same way as typed keys.
    StatForm->Edit1->insert(QStringLiteral("20а26"));
    EXPECT_EQ(StatForm->Edit1->Text(), QStringLiteral("2026"));
}

// Checks that stored dates are read with or without the " г." suffix and with blanks around them,
// and that an unreadable one is listed apart.
TEST_F(StatTest, DatesAreReadAsWrittenAndAnUnreadableOneIsListedApart)
{
    // Dates kept by hand: without " г.", with blanks around.
    Store(StoredDoc().Date(QStringLiteral("12.12.2026")));
    Store(StoredDoc().Num(2).Date(QStringLiteral(" 12.12.2026 г. ")).Paid(QStringLiteral("False")));
    // This year holds a letter in place of a digit, so the date cannot be read.
    Store(StoredDoc().Num(3).Date(QStringLiteral("12.12.2O26 г.")));
    Store(StoredDoc().Num(4).Kind(QStringLiteral("ПРОФОРМА ФАКТУРА")).Date(QString()));  // counts nothing
    Open();
    EXPECT_DOUBLE_EQ(Paid(12), 100.0);
    EXPECT_DOUBLE_EQ(Unpaid(12), 100.0);
    // Only record 3 is counted as undated. The dateless pro forma counts nothing, so it is not
    // counted out either.
    EXPECT_TRUE(StatForm->Label1->Caption().endsWith(QStringLiteral(" 1 документ с неразчетена дата.")));
    // Whatever month is shown, the undated document is listed, in no total.
    for (const char* month : {"Март", "Декември"}) {
        StatForm->ComboBox1->SetText(QString::fromUtf8(month));
        StatForm->ComboBox1Change(nullptr);
        const QStringList paid = Lines(StatForm->Memo1);
        // The undated entry appears once in both months' paid extracts, without a day and month
        // after its number.
        EXPECT_EQ(paid.filter(QStringLiteral("0000000003, неразчетена дата „12.12.2O26 г.“")).size(), 1) << month;
        EXPECT_EQ(paid.last(), QStringLiteral("без 1 документ с неразчетена дата")) << month;
    }
    // The blank-padded unpaid record is read as 12 December and listed in that month with its
    // gross amount.
    EXPECT_EQ(Lines(StatForm->Memo2).filter(QStringLiteral("0000000002/12.12, 120,00 лв.")).size(), 1);
}

}  // namespace
