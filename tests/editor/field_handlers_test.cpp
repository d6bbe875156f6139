/*
 * Drives the order editor's field handlers through the shared EditorTest fixture and checks what
 * each one leaves behind: on the editor held in f, on the printed page Doc, in the defaults list
 * Form1->MemList, in stored table rows and in the message boxes recorded by TestDialogs. Most
 * tests open a fresh document with NewDocument, then set controls or call handlers directly, and
 * read back captions, grid cells, colours and enabled states. The currency tests seed
 * DataModule1->currency with AddCurrency and pick rows with ChooseCurrency, which stands in for a
 * click on the currency grid. Boxes accumulate across actions, so a test calls ResetTestDialogs
 * before any action whose boxes it counts.
 */
#include "editor_fixture.h"
#include "support/keys.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>

#include <string_view>
#include <QFontMetrics>
#include <QLineEdit>

namespace {

// Fixture whose tests reach the editor through the member f, with currency helpers shared by the
// two currency tests.
class FieldHandlers : public EditorTest {
protected:
    // f is copied only after the base SetUp has run, so it holds whatever OrderForm that set-up
    // left in place.
    void SetUp() override
    {
        EditorTest::SetUp();
        f = OrderForm;
    }

    // Rows as a file of another program may hold them: the table's own check is not run.
    static void AddCurrency(const QString& name, const QString& rate)
    {
        // The BeforePost handler is saved, cleared for this one Append and Post, and then put
        // back, so the editor's own later posts still pass through the check.
        TTable* t = DataModule1->currency;
        const TNotifyEvent check = t->BeforePost;
        t->BeforePost = nullptr;
        t->Append();
        Set(t, "Валута", name);
        Set(t, "Курс", rate);
        t->Post();
        t->BeforePost = check;
    }

    // A click in the currency grid's first column on record recNo.
    void ChooseCurrency(int recNo)
    {
        // The click handler is given only a column, so the row must be made current first; column
        // 0 is the currency name, the only column that chooses.
        DataModule1->currency->SetRecNo(recNo);
        f->DBGrid1CellClick(f->DBGrid1->Columns()->Items(0));
    }

    // Set from OrderForm in each SetUp.
    TOrderForm* f = nullptr;
};

}  // namespace

// The accepted numbers satisfy the nine-digit weighted check: for 123456786 the digits 1 to 8
// times weights 1 to 8 sum to 204, and 204 mod 11 is 6, the ninth digit. 123456785 differs only in
// that digit.
TEST_F(FieldHandlers, IdentificationNumberCheckDigit)
{
    EXPECT_TRUE(f->CheckEik(QStringLiteral("123456786")));
    // CheckEik called on its own still leaves Label1 visible, so showing the label is part of what
    // it does.
    EXPECT_TRUE(f->Label1->Visible());
    EXPECT_FALSE(f->CheckEik(QStringLiteral("123456785")));
    // The first weights give 10: the second weights decide.
    EXPECT_TRUE(f->CheckEik(QStringLiteral("000000047")));
    // For 000000047 the first sum is 4*8 = 32, and 32 mod 11 = 10. With weights 3 to 10 it is 4*10
    // = 40, and 40 mod 11 = 7, the last digit, so a final 8 is refused.
    EXPECT_FALSE(f->CheckEik(QStringLiteral("000000048")));
    // Both weighted sums give 10: the last digit must be 0.
    EXPECT_TRUE(f->CheckEik(QStringLiteral("000002810")));
    // For 000002810, 2*6+8*7+1*8 = 76 and 76 mod 11 = 10. Then 2*8+8*9+1*10 = 98 and 98 mod 11 =
    // 10 again, so only a final 0 passes.
    EXPECT_FALSE(f->CheckEik(QStringLiteral("000002811")));
    // Eight and ten digits are refused, and so is the empty string.
    EXPECT_FALSE(f->CheckEik(QStringLiteral("12345678")));
    EXPECT_FALSE(f->CheckEik(QStringLiteral("1234567860")));
    EXPECT_FALSE(f->CheckEik(QString()));
    // A letter is an invalid number, not an error.
    EXPECT_NO_THROW(EXPECT_FALSE(f->CheckEik(QStringLiteral("12345678A"))));
    // "1234 5678" has nine characters, so what is refused here is the blank, not the length.
    EXPECT_FALSE(f->CheckEik(QStringLiteral("1234 5678")));

    // Typed into any customer edit, the label follows the identification number.
    NewDocument();
    // Setting the text fires the edit's change handler, so the label is updated without a direct
    // CheckEik call.
    f->Edit7->SetText(QStringLiteral("12345678A"));
    EXPECT_TRUE(f->Label1->Visible());
    EXPECT_EQ(f->Label1->Caption(), QStringLiteral("Невалиден"));
    // An invalid number reads "Невалиден" in red, and a valid one "Валиден" in green.
    EXPECT_EQ(f->Label1->Font()->Color(), clRed);
    f->Edit7->SetText(QStringLiteral("123456786"));
    f->Edit1->SetText(QStringLiteral("Клиент"));
    EXPECT_EQ(f->Label1->Caption(), QStringLiteral("Валиден"));
    EXPECT_EQ(f->Label1->Font()->Color(), clGreen);
    // A wrong number only colours the label; it never raises a message box.
    EXPECT_TRUE(TestDialogs().boxes.empty());
}

TEST_F(FieldHandlers, CurrencyRateIsCheckedBeforeTheDocumentCurrencyChanges)
{
    // Records are numbered in the order of these calls: EUR is 1, USD 2, GBP 3, ZER 4, NEG 5, ABC
    // 6 and NON 7, which the record numbers below rely on.
    AddCurrency(QStringLiteral("EUR"), QStringLiteral("1,5"));
    AddCurrency(QStringLiteral("USD"), QStringLiteral("1.5"));
    AddCurrency(QStringLiteral("GBP"), QStringLiteral("1.234,5"));
    AddCurrency(QStringLiteral("ZER"), QStringLiteral("0"));
    AddCurrency(QStringLiteral("NEG"), QStringLiteral("-2"));
    AddCurrency(QStringLiteral("ABC"), QStringLiteral("abc"));
    AddCurrency(QStringLiteral("NON"), QString());
    NewDocument();

    // Both separators are tried, so "1,5" and "1.5" must each read as 1.5 whatever separator the
    // locale has.
    for (const QChar separator : {QLatin1Char(','), QLatin1Char('.')}) {
        SCOPED_TRACE(std::string(1, char(separator.unicode())));
        FormatSettings().DecimalSeparator = separator;
        for (int rec : {1, 2}) {
            // Prefix, rate and Save are reset before each choice, so each check sees only what
            // this one click changed.
            Doc->CurrencyPrefix.clear();
            Doc->CurrencyRate = 1.0;
            f->Save->SetEnabled(false);
            ResetTestDialogs();
            ChooseCurrency(rec);
            EXPECT_DOUBLE_EQ(Doc->CurrencyRate, 1.5);
            EXPECT_EQ(Doc->CurrencyPrefix, rec == 1 ? QStringLiteral("EUR") : QStringLiteral("USD"));
            // A successful choice shows exactly one confirmation and marks the document changed.
            ASSERT_EQ(TestDialogs().boxes.size(), 1u);
            EXPECT_EQ(TestDialogs().boxes[0].text, QStringLiteral("Избраната валута е въведена."));
            EXPECT_TRUE(f->Save->Enabled());
        }
        // Refused rates keep the currency chosen before.
        for (int rec : {3, 4, 5, 6}) {
            // Records 3 to 6 hold "1.234,5", "0", "-2" and "abc". Grouped thousands with the other
            // mark, zero, a negative and a word are all refused with a box that gives an example
            // rate, and Save stays disabled.
            ResetTestDialogs();
            f->Save->SetEnabled(false);
            ChooseCurrency(rec);
            EXPECT_EQ(Doc->CurrencyPrefix, QStringLiteral("USD")) << rec;
            EXPECT_DOUBLE_EQ(Doc->CurrencyRate, 1.5) << rec;
            ASSERT_EQ(TestDialogs().boxes.size(), 1u);
            EXPECT_TRUE(TestDialogs().boxes[0].text.contains(QStringLiteral("например 1,95583")));
            EXPECT_FALSE(f->Save->Enabled());
        }
    }

    // Only the currency column chooses.
    DataModule1->currency->SetRecNo(1);
    ResetTestDialogs();
    // Column 1 is the rate column: clicking it with EUR current leaves the USD choice in place and
    // raises nothing.
    f->DBGrid1CellClick(f->DBGrid1->Columns()->Items(1));
    EXPECT_EQ(Doc->CurrencyPrefix, QStringLiteral("USD"));
    EXPECT_TRUE(TestDialogs().boxes.empty());

    // No rate: back to leva, silently.
    ChooseCurrency(7);
    // Record 7 is NON, whose rate is empty.
    EXPECT_EQ(Doc->CurrencyPrefix, QString());
    EXPECT_DOUBLE_EQ(Doc->CurrencyRate, 1.0);
    EXPECT_TRUE(TestDialogs().boxes.empty());
    // The limit as the message writes it, with any blank a locale groups digits by; "1 00" is no number.
    const std::pair<const char*, double> grouped[] = {
        {"100 000", 1e5}, {"100\u00a0000", 1e5}, {"1\u202f000,5", 1000.5}, {"1 00", 1000.5}};
    // Each pass appends one more GRP row and chooses it as the last record. "100 000" with a
    // plain, a no-break or a narrow no-break blank reads as 100000, and the narrow-blank "1 000,5"
    // reads as 1000.5. "1 00" is refused, so the 1000.5 expected there is the rate the previous
    // pass left.
    for (const auto& [rate, value] : grouped) {
        AddCurrency(QStringLiteral("GRP"), QString::fromUtf8(rate));
        ChooseCurrency(DataModule1->currency->RecordCount());
        EXPECT_DOUBLE_EQ(Doc->CurrencyRate, value) << rate;
    }
}

// One line with quantity 2 at 7,50 gives 15,00 in value column 5 before any discount column
// exists.
TEST_F(FieldHandlers, DiscountColumnOnBothGridsAndBackToTheDesign)
{
    NewDocument();
    TStringGrid* g = f->StringGrid1;
    TStringGrid* page = Doc->StringGrid2;
    g->SetCells(1, 1, QStringLiteral("Стока"));
    g->SetCells(3, 1, QStringLiteral("2"));
    g->SetCells(4, 1, QStringLiteral("7,50"));
    f->RecalcByRate();
    ASSERT_EQ(g->Cells(5, 1), QStringLiteral("15,00"));

    // Checking CheckBox7 inserts a discount column at index 5 on both the editor grid and the page
    // grid, which moves the value to column 6.
    f->CheckBox7->SetChecked(true);
    EXPECT_EQ(g->ColCount(), 7);
    EXPECT_EQ(page->ColCount(), 7);
    EXPECT_EQ(g->Cells(5, 0), QStringLiteral("Отстъпка %"));
    EXPECT_EQ(g->Cells(6, 0), QStringLiteral("Стойност"));
    // Column 1 gives up 72 pixels on each grid, and the button beside the grid moves left by the
    // same 72, from 566 to 494.
    EXPECT_EQ(g->ColWidths(1), 522 - 72);
    EXPECT_EQ(page->ColWidths(1), 558 - 72);
    EXPECT_EQ(f->StringGrid1Button->Left(), 494);
    // The new discount cell starts empty, and an empty discount leaves the value at 15,00 once
    // recalculated.
    EXPECT_EQ(g->Cells(5, 1), QString());
    EXPECT_EQ(g->Cells(6, 1), QStringLiteral("15,00"));  // refilled by the recalculation
    g->SetCells(5, 1, QStringLiteral("10"));
    f->RecalcByRate();
    // With 10 in the discount cell, 15,00 less 10% is 13,50.
    EXPECT_EQ(g->Cells(6, 1), QStringLiteral("13,50"));

    // Each toggle, on or off, marks the document changed, and the sequence ends with the column
    // removed.
    for (bool on : {false, true, false}) {
        f->Save->SetEnabled(false);
        f->CheckBox7->SetChecked(on);
        EXPECT_TRUE(f->Save->Enabled());
    }
    EXPECT_EQ(g->ColCount(), 6);
    EXPECT_EQ(page->ColCount(), 6);
    EXPECT_EQ(g->Cells(5, 0), QStringLiteral("Стойност"));
    // Removing the column puts every width on both grids back to these design values.
    const int design[] = {49, 522, 44, 47, 72, 73};
    const int pageDesign[] = {49, 558, 44, 38, 63, 73};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(g->ColWidths(c), design[c]) << c;
        EXPECT_EQ(page->ColWidths(c), pageDesign[c]) << c;
    }
    EXPECT_EQ(f->StringGrid1Button->Left(), 566);
    // The typed discount is gone and the value is computed without it.
    EXPECT_EQ(g->Cells(5, 1), QStringLiteral("15,00"));
    // Label7 holds the recalculated total, which is the single line's 15,00.
    EXPECT_EQ(f->Label7->Caption(), QStringLiteral("15,00"));
}

TEST_F(FieldHandlers, HeaderNoticeAndBasisAreMirroredOntoThePage)
{
    // The company's invoice counter is 41 and its vop counter 3, so a new invoice proposes 42.
    CompanyRecord c;
    c.name = QStringLiteral("Алфа ООД");
    c.invoice = QStringLiteral("0000000041");
    c.vop = QStringLiteral("0000000003");
    AddCompany(c);
    ChooseCompany(1);
    NewDocument();
    ASSERT_EQ(f->MaskEdit1->Text(), QStringLiteral("0000000042"));

    // A kind chosen from the list takes its series' next number at once.
    f->ComboBox2->SetText(QStringLiteral("ПРОТОКОЛ чл.117"));
    // The change handler is called after SetText, as a choice from the list would call it. The
    // protocol kind then proposes 4, one past the vop counter.
    f->ComboBox2Change(f->ComboBox2);
    EXPECT_EQ(f->MaskEdit1->Text(), QStringLiteral("0000000004"));
    EXPECT_EQ(Doc->Label1->Caption(), QStringLiteral("ПРОТОКОЛ чл.117"));
    // MemList keeps the remembered defaults by position: 1 the kind, 2 the notice kind, 3 the
    // basis article and 4 the basis text, as the checks below read them.
    EXPECT_EQ(Form1->MemList->Strings(1), QStringLiteral("ПРОТОКОЛ чл.117"));
    // The number handler mirrored number and date.
    EXPECT_EQ(Doc->Label15->Caption(),
              QStringLiteral("№ 0000000004 / Дата: ") + DateToStr(f->EDate->Date()));

    // Each date edit feeds one page label in dd.MM.yyyy form, and EDate is joined with the number
    // in Label15.
    f->EDate->SetDate(QDate(2026, 3, 5));
    EXPECT_EQ(Doc->Label15->Caption(), QStringLiteral("№ 0000000004 / Дата: 05.03.2026"));
    f->EDate2->SetDate(QDate(2026, 3, 6));
    EXPECT_EQ(Doc->Label57->Caption(), QStringLiteral("06.03.2026"));
    f->EDate3->SetDate(QDate(2026, 3, 7));
    EXPECT_EQ(Doc->Label40->Caption(), QStringLiteral("07.03.2026"));

    f->EDate4->SetDate(QDate(2026, 2, 1));
    f->MaskEdit2->SetText(QStringLiteral("0000000017"));
    // Label22 joins EDate4 and MaskEdit2 into one line, read here after MaskEdit2 changes.
    EXPECT_EQ(Doc->Label22->Caption(), QStringLiteral("от дата: 01.02.2026, към фактура № 0000000017"));
    f->ComboBox1->SetText(QStringLiteral("Кредитно известие"));
    f->ComboBox1Change(f->ComboBox1);
    EXPECT_EQ(Doc->Label21->Caption(), QStringLiteral("Кредитно известие"));
    EXPECT_EQ(Form1->MemList->Strings(2), QStringLiteral("Кредитно известие"));

    f->ComboBox4->SetText(QStringLiteral("чл. 28"));
    f->ComboBox4Change(f->ComboBox4);
    EXPECT_EQ(Doc->Label19->Caption(), QStringLiteral("чл. 28"));
    // Label19 is moved to 48 and Label20 to 0, so the check after the handler runs shows Label20
    // aligned to Label19's left edge.
    Doc->Label19->SetLeft(48);
    Doc->Label20->SetLeft(0);
    f->ComboBox5->SetText(QStringLiteral("основание за нулева ставка"));
    f->ComboBox5Change(f->ComboBox5);
    EXPECT_EQ(Doc->Label20->Caption(), QStringLiteral("/основание за нулева ставка/"));
    // A non-empty basis is wrapped in slashes and placed at Label19's left.
    EXPECT_EQ(Doc->Label20->Left(), 48);
    // An empty basis leaves no bare slashes.
    f->ComboBox5->SetText(QString());
    f->ComboBox5Change(f->ComboBox5);
    EXPECT_EQ(Doc->Label20->Caption(), QString());
    // Both basis values are remembered, and the empty one is stored as an empty string at index 4.
    EXPECT_EQ(Form1->MemList->Strings(3), QStringLiteral("чл. 28"));
    EXPECT_EQ(Form1->MemList->Strings(4), QString());
    // None of these header handlers raised a message.
    EXPECT_TRUE(TestDialogs().boxes.empty());
}

TEST_F(FieldHandlers, AShortDefaultsFileDoesNotBreakTheCombos)
{
    // MemList is cut to two entries, so the basis handler has to grow the list rather than write
    // past its end.
    NewDocument();
    // As left by a mem.txt of two lines.
    Form1->MemList->Clear();
    Form1->MemList->Add(QStringLiteral("20%"));
    Form1->MemList->Add(QStringLiteral("ФАКТУРА"));
    f->ComboBox5->SetText(QStringLiteral("основание"));
    EXPECT_NO_THROW(f->ComboBox5Change(f->ComboBox5));
    // After the handler the list holds five entries, with the basis text at index 4.
    EXPECT_EQ(Form1->MemList->Count(), 5);
    EXPECT_EQ(Form1->MemList->Strings(4), QStringLiteral("основание"));
}

TEST_F(FieldHandlers, CheckBoxesEnableTheirGroupsAndStyleTheLines)
{
    NewDocument();
    f->Save->SetEnabled(false);
    // CheckBox4 enables the notice group, CheckBox5 the basis group with its help button, and
    // CheckBox1 and CheckBox2 one date each.
    f->CheckBox4->SetChecked(true);
    EXPECT_TRUE(f->ComboBox1->Enabled());
    EXPECT_TRUE(f->EDate4->Enabled());
    EXPECT_TRUE(f->MaskEdit2->Enabled());
    f->CheckBox5->SetChecked(true);
    EXPECT_TRUE(f->ComboBox4->Enabled());
    EXPECT_TRUE(f->ComboBox5->Enabled());
    EXPECT_TRUE(f->SpeedButton2->Enabled());
    EXPECT_FALSE(f->Save->Enabled());  // these two do not count as a change
    f->CheckBox4->SetChecked(false);
    EXPECT_FALSE(f->ComboBox1->Enabled());
    EXPECT_FALSE(f->MaskEdit2->Enabled());

    f->CheckBox1->SetChecked(true);
    EXPECT_TRUE(f->EDate2->Enabled());
    // Unlike CheckBox4 and CheckBox5, the date boxes mark the document changed.
    EXPECT_TRUE(f->Save->Enabled());
    f->Save->SetEnabled(false);
    f->CheckBox2->SetChecked(true);
    EXPECT_TRUE(f->EDate3->Enabled());
    EXPECT_TRUE(f->Save->Enabled());
    f->CheckBox2->SetChecked(false);
    EXPECT_FALSE(f->EDate3->Enabled());

    // Italic is set first, so the checks show that CheckBox8 adds and removes bold without
    // touching any other style. The page grid only gains and loses bold.
    f->StringGrid1->Font()->SetStyle(fsItalic);
    f->CheckBox8->SetChecked(true);
    EXPECT_EQ(f->StringGrid1->Font()->Style(), TFontStyles(fsItalic | fsBold));
    EXPECT_TRUE(Doc->StringGrid2->Font()->Style() & fsBold);
    f->CheckBox8->SetChecked(false);
    EXPECT_EQ(f->StringGrid1->Font()->Style(), TFontStyles(fsItalic));
    EXPECT_FALSE(Doc->StringGrid2->Font()->Style() & fsBold);
}

TEST_F(FieldHandlers, QuestionMarkShowsTheFourteenLegalTexts)
{
    NewDocument();
    Doc->Show();
    f->CheckBox5->SetChecked(true);
    // SpeedButton2 is enabled by CheckBox5, which is why the box is checked before the click.
    f->SpeedButton2->Click();
    // The page is hidden while the texts are shown, and all fourteen texts come in one box, one
    // per line.
    EXPECT_FALSE(Doc->Visible());
    ASSERT_EQ(TestDialogs().boxes.size(), 1u);
    const QStringList lines = TestDialogs().boxes[0].text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 14);
    EXPECT_EQ(lines[0], QStringLiteral("чл. 28с(Е)(3) 77/388/ЕЕС-за доставки на стоки като посредник в тристранна операция"));
    EXPECT_EQ(lines[10], QStringLiteral("1. получател по доставката е лице, регистрирано за целите на ДДС в друга държава членка;"));
    EXPECT_EQ(lines[13], QStringLiteral("чл.116,ал.4 от ЗДДС - Издаване на ПРОТОКОЛ по чл.116, ал. 4 от ЗДДС."));
    EXPECT_TRUE(lines[7].contains(QStringLiteral("чл. 21, ал. 3 , чл. 22 и 23 , е мястото")));
}

TEST_F(FieldHandlers, EveryKindIsReadableWholeInTheKindBox)
{
    NewDocument();
    ASSERT_TRUE(f->isVisible());
    // The kind box is an editable combo; its line edit is what scrolls and draws the cursor.
    QLineEdit* box = f->ComboBox2->lineEdit();
    ASSERT_NE(box, nullptr);
    // Maps a widget's rectangle into Panel3 coordinates, so widgets with different parents can be
    // compared.
    const auto inPanel = [this](QWidget* w) {
        return QRect(w->mapTo(f->Panel3, QPoint(0, 0)), w->size());
    };
    // RadioButton2 and RadioButton1 switch the language of the kinds, and each language must list
    // seven kinds.
    for (TRadioButton* language : {f->RadioButton2, f->RadioButton1}) {
        language->SetChecked(true);
        f->RadioButton1Click(language);
        ASSERT_EQ(f->ComboBox2->Items()->Count(), 7);
        for (int i = 0; i < 7; ++i) {
            const QString kind = f->ComboBox2->Items()->Strings(i);
            f->ComboBox2->SetItemIndex(i);
            // With the cursor after the last letter the text is not scrolled:
            // its first letter is still in view.
            box->setCursorPosition(int(kind.size()));
            box->repaint();
            const QRect cursor = box->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            // If the text were scrolled, the cursor would sit left of the full text width. A
            // cursor centre at or past that width means nothing is cut on the left, and a right
            // edge within the box means the end fits as well.
            EXPECT_GE(cursor.center().x(), QFontMetrics(box->font()).horizontalAdvance(kind)) << kind.toStdString();
            EXPECT_LE(cursor.right(), box->width()) << kind.toStdString();
        }
    }
    // The widened box covers none of its neighbours.
    const QRect kindBox = inPanel(f->ComboBox2);
    // kindBox is measured after the language loop, so the size the box ends with must clear every
    // neighbour.
    for (QWidget* neighbour : std::initializer_list<QWidget*>{f->Panel2, f->CheckBox6, f->GroupBox1, f->Label84, f->DBImage1})
        EXPECT_FALSE(kindBox.intersects(inPanel(neighbour))) << neighbour->objectName().toStdString();
    // GroupBox1 and DBImage1 must not overlap each other either.
    EXPECT_FALSE(inPanel(f->GroupBox1).intersects(inPanel(f->DBImage1)));
}

TEST_F(FieldHandlers, TheVatBoxTakesOnlyARateAndARefusedOneIsNeverUsed)
{
    AddSampleCompany();
    NewDocument();
    QApplication::setActiveWindow(f);
    f->Edit1->SetText(QStringLiteral("Клиент ООД"));
    f->StringGrid1->SetCells(1, 1, QStringLiteral("Услуга"));
    f->StringGrid1->SetCells(3, 1, QStringLiteral("1"));
    f->StringGrid1->SetCells(4, 1, QStringLiteral("100"));
    f->RecalcByRate();
    // One service at 100 with the default 20% rate gives 20,00 VAT.
    ASSERT_EQ(f->Label4->Caption(), QStringLiteral("20,00"));

    // Ctrl+A selects the whole rate (the key carries its control character,
    // as the window system sends it), so "9%" replaces it.
    f->Edit9->SetFocus();
    f->Edit9->setCursorPosition(2);
    // QChar(1) is the control character that Ctrl+A produces, and the edit must still treat the
    // key as select-all.
    TypeKey(f->Edit9, Qt::Key_A, QString(QChar(1)), Qt::ControlModifier);
    EXPECT_EQ(f->Edit9->selectedText(), QStringLiteral("20%"));
    TypeKey(f->Edit9, Qt::Key_9, QStringLiteral("9"));
    TypeKey(f->Edit9, Qt::Key_Percent, QStringLiteral("%"));
    EXPECT_EQ(f->Edit9->Text(), QStringLiteral("9%"));
    // 9% of 100 is 9,00 and the total 109,00, computed while the typing goes on.
    EXPECT_EQ(f->Label4->Caption(), QStringLiteral("9,00"));
    EXPECT_EQ(f->Label11->Caption(), QStringLiteral("109,00"));

    // Over 100, a doubled '%', an exponent, a sign: marked, nothing computed from them.
    for (const char* bad : {"209%%", "209%", "100,5", "1e2", "-5", "9%9"}) {
        // Each bad rate is set whole. VAT stays at the last good 9,00 and the edit turns red, with
        // no message yet.
        f->Edit9->SetText(QString::fromUtf8(bad));
        EXPECT_EQ(f->Label4->Caption(), QStringLiteral("9,00")) << bad;
        EXPECT_EQ(f->Edit9->Color(), clRed) << bad;
    }
    EXPECT_TRUE(TestDialogs().boxes.empty());
    // Typed key by key, in the box that held "20%" and then "9%", "209%%"
    // passes through "20"; leaving the box says what to type, puts back the
    // rate in force before that typing and keeps the cursor there.
    f->Edit9->SetText(QStringLiteral("9%"));
    ASSERT_EQ(QApplication::focusWidget(), f->Edit9);
    TypeKey(f->Edit9, Qt::Key_A, QString(QChar(1)), Qt::ControlModifier);
    // Characters are sent one at a time with no key code, so the handler sees "2", "20", "209",
    // "209%" and "209%%". The intermediate "20" is a valid rate, but it is not what gets restored.
    for (const char c : std::string_view("209%%"))
        TypeKey(f->Edit9, Qt::Key_unknown, QString(QChar(c)));
    ASSERT_EQ(f->Edit9->Text(), QStringLiteral("209%%"));
    // Moving the focus away raises the message. The box that is shown quotes the typed text and
    // the range, the edit goes back to "9%" and the focus returns to Edit9.
    f->Edit1->SetFocus();
    ASSERT_EQ(TestDialogs().boxes.size(), 1u);
    EXPECT_TRUE(TestDialogs().boxes[0].text.contains(QStringLiteral("„209%%“")));
    EXPECT_TRUE(TestDialogs().boxes[0].text.contains(QStringLiteral("от 0 до 100")));
    EXPECT_EQ(TestDialogs().boxes[0].caption, QStringLiteral("Quarnel"));
    EXPECT_EQ(f->Edit9->Text(), QStringLiteral("9%"));
    EXPECT_EQ(f->Label4->Caption(), QStringLiteral("9,00"));
    EXPECT_EQ(QApplication::focusWidget(), f->Edit9);
    // Blanks around and the other decimal mark are a rate.
    f->Edit9->SetText(QStringLiteral(" 9.5 % "));
    // " 9.5 % " reads as 9.5%, which gives 9,50 on 100.
    EXPECT_EQ(f->Label4->Caption(), QStringLiteral("9,50"));
    f->Edit9->SetText(QStringLiteral("9%"));

    // A save never stores a refused rate: nothing is written.
    ResetTestDialogs();
    // A save with 150% in the box writes no record, shows the range message and puts back 9%. The
    // second save then stores 9% and 109,00.
    f->Edit9->SetText(QStringLiteral("150%"));
    f->Save->Click();
    EXPECT_EQ(DataModule1->store->RecordCount(), 0);
    ASSERT_EQ(TestDialogs().boxes.size(), 1u);
    EXPECT_TRUE(TestDialogs().boxes[0].text.contains(QStringLiteral("от 0 до 100")));
    EXPECT_EQ(f->Edit9->Text(), QStringLiteral("9%"));
    ResetTestDialogs();
    f->Save->Click();
    ASSERT_EQ(DataModule1->store->RecordCount(), 1);
    EXPECT_EQ(DataModule1->store->FieldByName(QStringLiteral("Данъчна ставка"))->TextAt(1), QStringLiteral("9%"));
    EXPECT_EQ(DataModule1->store->FieldByName(QStringLiteral("Стойност /общо/"))->TextAt(1), QStringLiteral("109,00"));
}

namespace {

// The currency rows as another workplace reading currency.db sees them: "name=rate".
QStringList StoredCurrencies()
{
    // A separate table object opened on the same folder, so rows are read as stored in currency.db
    // and not from DataModule1's open table.
    TTable file;
    file.SetDatabaseName(DataModule1->Folder());
    file.SetTableName(QStringLiteral("currency.db"));
    file.Open();
    QStringList rows;
    // Record numbers run from 1 to RecordCount.
    for (int i = 1; i <= file.RecordCount(); ++i)
        rows << file.FieldByName(QStringLiteral("Валута"))->TextAt(i) + QLatin1Char('=') +
                    file.FieldByName(QStringLiteral("Курс"))->TextAt(i);
    return rows;
}

void TypeText(const QString& text)
{
    // Each character goes to whichever widget has the focus when it is sent, as plain text with no
    // key code.
    for (QChar c : text)
        TypeKey(QApplication::focusWidget(), Qt::Key_unknown, QString(c));
}

}  // namespace

TEST_F(FieldHandlers, ACurrencyTypedAndChosenIsStoredAtOnceAndARefusedRateNever)
{
    NewDocument();
    QApplication::setActiveWindow(f);
    f->RadioButton2->SetChecked(true);
    // English makes the currency grid visible. The focus starts in Edit1, so typing that landed
    // there would show up in its text.
    ASSERT_TRUE(f->DBGrid1->isVisible());
    f->Edit1->SetFocus();
    TTable* currency = DataModule1->currency;

    // "+" puts the cursor into the new row, on its currency name: typing lands there.
    f->DBNavigator->BtnClick(nbInsert);
    ASSERT_EQ(currency->State(), TDataSetState::dsInsert);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(QApplication::focusWidget() == f->DBGrid1 || f->DBGrid1->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(f->DBGrid1->SelectedIndex(), 0);
    EXPECT_EQ(f->DBGrid1->CurrentRow(), f->DBGrid1->RowCount());
    TypeText(QStringLiteral("EUR"));
    // Edit1 stays empty, so the typed name went to the grid.
    EXPECT_EQ(f->Edit1->Text(), QString());
    // Tab moves from the name to the rate column.
    TypeKey(QApplication::focusWidget(), Qt::Key_Tab, QStringLiteral("\t"));
    TypeText(QStringLiteral("1,95583"));

    // Chosen: stored now, before the editor closes.
    f->DBGrid1CellClick(f->DBGrid1->Columns()->Items(0));
    // Read from the file, so the row was posted by the choice itself.
    EXPECT_EQ(StoredCurrencies(), QStringList{QStringLiteral("EUR=1,95583")});
    EXPECT_EQ(Doc->CurrencyPrefix, QStringLiteral("EUR"));
    EXPECT_DOUBLE_EQ(Doc->CurrencyRate, 1.95583);

    // A rate no currency has is refused when chosen: not stored, the typing kept.
    for (const char* bad : {"1e-300", "0,00001", "100001", "0x1F"}) {
        // Each bad rate gets a fresh insert, and Cancel first drops the row refused before. The
        // rates are two too small, 100001 above the 100000 accepted earlier, and a hexadecimal
        // form.
        ResetTestDialogs();
        currency->Cancel();
        f->DBNavigator->BtnClick(nbInsert);
        currency->FieldByName(QStringLiteral("Валута"))->SetText(QStringLiteral("USD"));
        currency->FieldByName(QStringLiteral("Курс"))->SetText(QString::fromUtf8(bad));
        f->DBGrid1CellClick(f->DBGrid1->Columns()->Items(0));
        ASSERT_EQ(TestDialogs().boxes.size(), 1u) << bad;
        EXPECT_TRUE(TestDialogs().boxes[0].text.contains(QStringLiteral("например 1,95583"))) << bad;
        EXPECT_EQ(StoredCurrencies(), QStringList{QStringLiteral("EUR=1,95583")}) << bad;
        // A refusal leaves the row in insert state with its rate as typed, so it can be corrected
        // in place.
        EXPECT_EQ(currency->State(), TDataSetState::dsInsert) << bad;
        EXPECT_EQ(currency->FieldByName(QStringLiteral("Курс"))->Text(), QString::fromUtf8(bad));
        EXPECT_EQ(Doc->CurrencyPrefix, QStringLiteral("EUR")) << bad;
    }
    // Nor does closing the editor store it, the document dropped or not: the editor stays open.
    ResetTestDialogs();
    // Only mrNo is queued. Of the two boxes the close raises, the second must be the rate message,
    // and the editor stays open.
    TestDialogs().answers = {mrNo};
    f->Close();
    EXPECT_TRUE(f->isVisible());
    ASSERT_EQ(TestDialogs().boxes.size(), 2u);
    EXPECT_TRUE(TestDialogs().boxes[1].text.contains(QStringLiteral("например 1,95583")));
    EXPECT_EQ(StoredCurrencies(), QStringList{QStringLiteral("EUR=1,95583")});
    // With a readable rate, the same close posts the USD row and the editor closes.
    currency->FieldByName(QStringLiteral("Курс"))->SetText(QStringLiteral("1.1"));
    TestDialogs().answers = {mrNo};
    f->Close();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(StoredCurrencies(), (QStringList{QStringLiteral("EUR=1,95583"), QStringLiteral("USD=1.1")}));

    // A document whose rate is no rate (as an older version stored it) is not put on the page.
    NewDocument();
    f->RadioButton2->SetChecked(true);
    // Set directly on the page, bypassing the choosing handler, as a loaded record would set them.
    Doc->CurrencyPrefix = QStringLiteral("USD");
    Doc->CurrencyRate = 1e-300;
    ResetTestDialogs();
    // BuildPrintView refuses to build the page and shows the same rate message.
    EXPECT_FALSE(f->BuildPrintView(false));
    ASSERT_EQ(TestDialogs().boxes.size(), 1u);
    EXPECT_TRUE(TestDialogs().boxes[0].text.contains(QStringLiteral("например 1,95583")));
}
