// Storing the editor's document in the register, with its customer and the
// company's number counter.
#include "editor/orderform.h"

#include "data/datamodule.h"
#include "editor/money.h"
#include "editor/numbering.h"
#include "page/doc.h"
#include "platform/application.h"
#include "platform/dbctrls.h"
#include "platform/sysutils.h"
#include "registers/editcust.h"
#include "registers/fillfirm.h"
#include "registers/sort.h"

#include <algorithm>

namespace {

// Stores the order form's document in the document register, optionally adds or updates its
// customer in the customer table, and raises the issuing company's number counter. SaveClick and
// SaveWithCustomer prepare the form, then SaveDocument fills a TSavePlan and calls DecideSave,
// which only reads the tables and returns a TSaveStep that lets the save go on, refuses it or asks
// a question. Each answer is recorded in the plan and the decision is run again. Writing happens
// inside a TDatabaseTransaction after every table is resynced, with the decision repeated under
// that lock so records stored meanwhile by other workplaces count. SpeedButton3Click uses the same
// decide-then-write loop for the customer alone, and LoadedRecNo, LoadedRecord and ChosenCustomer
// carry what one save learned into the next.
const QString kDateFormat = QStringLiteral("dd.MM.yyyy 'г.'");

// Builds the warning for a kCustomerUnclear lookup result, naming the typed customer; both
// DecideSave and SpeedButton3Click use it.
QString UnclearCustomerText(const QString& name)
{
    return QStringLiteral("Има няколко клиента с име „%1“ и не е ясно кой от тях да бъде обновен. "
                          "За да го посочите, изберете го от списъка до името.")
        .arg(name);
}

// Stored boolean fields are compared elsewhere against the text "True", so this is the form in
// which a checked box is written.
QString Flag(bool checked) { return BoolToStr(checked, true); }

// Whether writing typed into field would put a cut number over the stored one.
bool CutOverStoredNumber(const TField* field, const QString& typed, const QString& stored)
{
    // True only when all of these hold: the field is a sized string field, the typed text is
    // longer than that size, the stored text is not blank, and the two texts give different
    // CustomerNumberKey values; a field of size 0, a blank stored number or equal keys give false.
    return field->DataType() == TFieldType::ftString && field->Size() > 0 && typed.size() > field->Size() &&
           !stored.trimmed().isEmpty() && CustomerNumberKey(field, typed) != CustomerNumberKey(field, stored);
}

}  // namespace

// Cells are taken row by row, then column by column, each followed by "\r\n". A grid of 3 rows and
// 2 columns gives 6 lines in the order (row 0, col 0), (row 0, col 1), (row 1, col 0) and so on,
// so every cell keeps its position in the text.
QString TOrderForm::GridMemoText(TStringGrid* grid)
{
    QString text;
    for (int r = 0; r < grid->RowCount(); ++r)
        for (int c = 0; c < grid->ColCount(); ++c) {
            QString cell = grid->Cells(c, r);
            // A line break inside a cell would shift every later cell on reload.
            if (cell.contains(QLatin1Char('\n')) || cell.contains(QLatin1Char('\r'))) {
                cell.remove(QLatin1Char('\n'));
                cell.remove(QLatin1Char('\r'));
                // The cleaned text is also written back into the grid, so what is shown matches
                // what gets stored.
                grid->SetCells(c, r, cell);
            }
            text += cell + QStringLiteral("\r\n");
        }
    return text;
}

// A real click passes a sender, so askOverwrite is true: even the editor's own stored record needs
// confirmation, and the print mark is worked out again. A call with a null sender overwrites its
// own record without asking and keeps the print mark that CheckBox3 shows.
void TOrderForm::SaveClick(TObject* Sender) { SaveWithCustomer(Sender != nullptr); }

// Returns false when the tables are not open, the print view cannot be built or the document does
// not fit; only SaveDocument can report success.
bool TOrderForm::SaveWithCustomer(bool askOverwrite)
{
    if (!DataModule1->CheckTablesOpen())
        return false;
    // Stored and compared as the table holds it, or every save would find no
    // record of this kind and add another one.
    const QString kind = NormalizedKind(ComboBox2->Text());
    if (kind != ComboBox2->Text()) {
        // The same kind, so the number stays.
        const TNotifyEvent change = ComboBox2->OnChange;
        // The handler is detached while the text is replaced and put back afterwards, so the
        // change of spelling does not run it.
        ComboBox2->OnChange = nullptr;
        ComboBox2->SetText(kind);
        ComboBox2->OnChange = change;
    }
    if (!BuildPrintView(false))
        return false;
    // A document that cannot be printed gets no number and no record.
    if (!Doc->Fits()) {
        Doc->Hide();
        MessageBox(this, Doc->OverflowMessage(), QString(), TMsgIcon::Warning);
        return false;
    }
    GridRowUp();
    return SaveDocument(askOverwrite);
}

// Returns a 1-based record number into the company table. SupplierRecNo wins while it is in range.
// For example, a SupplierRecNo of 3 with only 2 companies falls through to the search by the name
// DBText1 shows.
int TOrderForm::IssuingCompany() const
{
    TTable* firm = DataModule1->firm;
    const int count = firm->RecordCount();
    if (SupplierRecNo >= 1 && SupplierRecNo <= count)
        return SupplierRecNo;
    // Not known: the company whose name the block shows, else the first one.
    const bool bulgarian = RadioButton1->Checked();
    // With the English block shown, the match is found in Tableae and its record number is used as
    // the company's, so the two tables are taken as parallel by record number.
    TTable* names = bulgarian ? firm : DataModule1->Tableae;
    TField* name = names->FieldByName(bulgarian ? QStringLiteral("ДОСТАВЧИК") : QStringLiteral("Supplier"));
    for (int i = 1; i <= names->RecordCount(); ++i)
        if (name->TextAt(i) == DBText1->Text())
            return i;
    // SaveDocument has already refused an empty company table, so record 1 exists here.
    return 1;
}

namespace {

// Identity reads texts[0]..texts[5] in this order, so this list and the aggregate there must
// change together.
const char* const kIdentityFields[] = {"Документ", "Firm.db index", "Клиент", "ИН /к/", "От дата", "Стойност /общо/"};

// The number is put in second place, between the kind and the company index, to fill
// TStoredIdentity in its member order; FindStoredRecord compares whole identities with ==.
TOrderForm::TStoredIdentity Identity(const QString& number, const std::vector<QString>& texts)
{
    return {texts[0], number, texts[1], texts[2], texts[3], texts[4], texts[5]};
}

std::vector<TField*> IdentityFields(TTable* store)
{
    std::vector<TField*> fields;
    for (const char* name : kIdentityFields)
        fields.push_back(store->FieldByName(QString::fromUtf8(name)));
    return fields;
}

// Exactly ten characters, all digits: "0000000012" passes, while "12" and "000000001a" fail.
bool IsTenDigits(const QString& number) { return number.size() == 10 && IsDigits(number); }

// Used only in messages; ProForma and any other value fall through to the last return.
QString CounterName(TNumberSeries series)
{
    switch (series) {
    case TNumberSeries::Invoice: return QStringLiteral("Фактура №");
    case TNumberSeries::Protocol117: return QStringLiteral("ВОП №");
    case TNumberSeries::ProForma: break;
    }
    return QStringLiteral("Проформа №");
}

}  // namespace

// Returns 0 when nothing was loaded, or when the loaded record can no longer be found because its
// identity fields are gone or changed.
int TOrderForm::FindOwnRecord() const
{
    // A new document has none.
    if (LoadedRecNo == 0 || LoadedRecord.number.isEmpty())
        return 0;
    return FindStoredRecord(LoadedRecord, LoadedRecNo);
}

// Reads the identity columns of the records selected by Num and identity.number, and matches all
// six columns plus the number. When several records are identical, the one at near wins, otherwise
// the last one: with matches at 4 and 9, near 4 gives 4 and near 7 gives 9.
int TOrderForm::FindStoredRecord(const TStoredIdentity& identity, int near) const
{
    TTable* store = DataModule1->store;
    const TTable::TColumnRead rows =
        store->ColumnTexts(IdentityFields(store), store->FieldByName(QStringLiteral("Num")), identity.number);
    int found = 0;
    for (size_t k = 0; k < rows.RecNos.size(); ++k) {
        std::vector<QString> texts;
        for (const auto& column : rows.Texts)
            texts.push_back(column[k]);
        if (Identity(identity.number, texts) == identity) {
            found = rows.RecNos[k];
            if (found == near)
                break;
        }
    }
    return found;
}

// Among the records with this number, keeps those whose kind is the current one and whose company
// index is company. The editor's own record is preferred, otherwise the last match counts. For
// example, with number matches at record 5 (company 2) and record 8 (company 1), company 1 gives 8
// and company 2 gives 5.
int TOrderForm::FindStoredDocument(int company, const QString& number, int own) const
{
    TTable* store = DataModule1->store;
    const int companies = DataModule1->firm->RecordCount();
    const TTable::TColumnRead rows =
        store->ColumnTexts({store->FieldByName(QStringLiteral("Документ")), store->FieldByName(QStringLiteral("Firm.db index"))},
                           store->FieldByName(QStringLiteral("Num")), number);
    const QString kind = ComboBox2->Text();
    int last = 0;
    for (size_t k = 0; k < rows.RecNos.size(); ++k) {
        if (rows.Texts[0][k] != kind)
            continue;
        // Each own company numbers on its own: its number 5 is not another's.
        // "01", "+1" and " 1" all name company 1.
        const int stored = StoredCompany(rows.Texts[1][k], companies);
        const int r = rows.RecNos[k];
        // The document this editor holds was loaded under the company shown
        // when its own names none.
        if (r == own && (stored == company || stored == 0))
            return own;
        if (stored == company)
            last = r;
    }
    return last;
}

// True only for a document that was loaded, is no longer found, and still has its loaded number
// and kind. If the user has changed either of them, the save counts as a new document and no
// restore question is asked.
bool TOrderForm::DeletedSinceLoaded(int own, const QString& number) const
{
    return LoadedRecNo != 0 && own == 0 && number == LoadedRecord.number && ComboBox2->Text() == LoadedRecord.kind;
}

// SaveDocument sets the first group before the first decision. settle sets approved and restore
// from the answers, and DecideSave writes the group after "What the last decision found" only when
// it returns Go.
struct TOrderForm::TSavePlan {
    int company = 0;
    TNumberSeries series = TNumberSeries::Invoice;
    // Either the company table or Tableae, as SeriesCounter names it; the counter sits in the
    // record numbered plan.company.
    TTable* counterTable = nullptr;
    QString counterField;
    bool withCustomer = false;
    int approved = 0;  // the record the user agreed to overwrite
    bool restore = false;  // the user agreed to store a deleted document again
    // What the last decision found.
    int found = 0;
    QString number;  // the number the document is stored under
    // The counter's text at decision time; after writing, it is raised only when the number is
    // above it.
    QString counter;
    QString stored;  // the series' last number in the register, when sought
    int customer = 0;
    // Every answer is keyed by CustomerSeen text, so it holds only while the stored customer still
    // shows the same record number, name, numbers and address.
    TCustomerAnswers customerAnswers;
};

struct TOrderForm::TSaveStep {
    // The default Go with empty text is what "return {}" means: go on with the save.
    enum { Go, Refuse, AskOverwrite, AskCustomer, AskRestore, AskSameName, AskLongNumber } kind = Go;
    QString text;
    // The register record an overwrite or customer question concerns; settle copies it into
    // plan.approved for an overwrite.
    int found = 0;
    QString seen{};  // the stored customer a customer question is about, as it showed it
};

// Decides from the tables as they are now; writes nothing, asks nothing.
TOrderForm::TSaveStep TOrderForm::DecideSave(TSavePlan& plan, bool askOverwrite) const
{
    // Checks run in a fixed order: a valid counter, renumbering of a proposed number, ten digits,
    // the restore question, the overwrite question, then the customer questions. Since it only
    // reads, SaveDocument can call it again after each answer and again under the lock.
    TTable* store = DataModule1->store;
    // SaveDocument has already checked that counterTable has at least plan.company records.
    const QString counter = plan.counterTable->FieldByName(plan.counterField)->TextAt(plan.company);
    if (!IsCounterText(counter))
        return {TSaveStep::Refuse,
                QStringLiteral("Броячът „%1“ на фирмата съдържа „%2“, което не е номер. Поправете го в „Моите фирмени детайли“.")
                    .arg(CounterName(plan.series), counter)};

    const QString typed = MaskEdit1->Text();
    const int own = FindOwnRecord();
    // Only a ten-digit number is looked up; anything else counts as not stored.
    int found = IsTenDigits(typed) ? FindStoredDocument(plan.company, typed, own) : 0;
    QString number = typed;
    // A proposed number that another workplace took meanwhile, or that its
    // series has passed, is not what the user chose: the next free one is.
    const bool proposed = !ProposedNumber.isEmpty() && typed == ProposedNumber;
    // The series' numbers in the register count too: the counter may be behind
    // them (lowered by hand, a company table restored from a copy).
    const bool renumberable = proposed && !(found && found == own);
    const QString stored = renumberable
                               ? LastStoredNumber(store, plan.series, plan.company, DataModule1->firm->RecordCount())
                               : QString();
    // The larger of the register's last number and the counter, by CounterValue: with counter
    // "0000000040" and stored "0000000042", last is the stored one.
    const QString last = CounterValue(stored) > CounterValue(counter) ? stored : counter;
    // Renumbered when the proposed number is taken, is not ten digits, or is not above last. For
    // example, typed "0000000041" with last "0000000042" is replaced by NextNumber(last).
    if (renumberable &&
        (found || !IsTenDigits(typed) || (!last.isEmpty() && CounterValue(last) >= StrToFloat(typed)))) {
        const QString next = NextNumber(last);
        // A result longer than ten characters cannot be a document number, so the save is refused
        // rather than going in under a cut number.
        if (next.size() > 10)
            return {TSaveStep::Refuse,
                    QStringLiteral("Номерата от серията „%1“ на фирмата са изчерпани: последният е %2. "
                                   "Документът не е запазен. Изберете друга фирма или друг вид документ.")
                        .arg(CounterName(plan.series), last)};
        number = next;
        // The new number has not been looked up, so the document is appended and no existing
        // record is overwritten.
        found = 0;
    }
    // Also catches a number that was not proposed and is not ten digits.
    if (!IsTenDigits(number))
        return {TSaveStep::Refuse, QStringLiteral("Номерът на документа трябва да се състои от 10 цифри.")};

    // Never stored back in silence: whoever deleted it meant it gone.
    if (!found && !plan.restore && DeletedSinceLoaded(own, number))
        return {TSaveStep::AskRestore,
                QStringLiteral("Документът %1 № %2 е изтрит от регистъра, докато беше отворен тук "
                               "(на друго работно място или във „Всички Документи“).\n"
                               "Да го запиша ли отново в регистъра?")
                    .arg(ComboBox2->Text(), number)};
    // No question is asked when this very record was already approved, or when it is the editor's
    // own record and askOverwrite is false. Because approved holds a record number, a different
    // record taking the number meanwhile raises the question again.
    if (found && found != plan.approved && !(found == own && !askOverwrite)) {
        const auto text = [store, found](const char* field) {
            return store->FieldByName(QString::fromUtf8(field))->TextAt(found);
        };
        const QString customer = text("Клиент").trimmed();
        const QString total = text("Стойност /общо/").trimmed();
        return {TSaveStep::AskOverwrite,
                QStringLiteral("Вече съществува ") + ComboBox2->Text() + QStringLiteral(" с този номер!") +
                    QLatin1Char('\n') +
                    QStringLiteral("Ще бъде заменен документът %1 от %2 %3.")
                        .arg(customer.isEmpty() ? QStringLiteral("без клиент")
                                                : QStringLiteral("за „%1“").arg(Excerpt(customer)),
                             Excerpt(text("От дата").trimmed()),
                             total.isEmpty() ? QStringLiteral("без стойност")
                                             : QStringLiteral("на стойност ") + Excerpt(total)) +
                    QLatin1Char('\n') + QStringLiteral("Да презапиша ли промените?"),
                found};
    }
    // When withCustomer is false, for example after Yes to the unclear-customer question, no
    // customer is looked up and customer stays 0.
    int customer = 0;
    if (plan.withCustomer) {
        customer = FindCustomerRecord();
        if (customer == kCustomerUnclear)
            return {TSaveStep::AskCustomer,
                    UnclearCustomerText(Edit1->Text()) + QLatin1Char('\n') +
                        QStringLiteral("Да запазя ли документа сега, без да променям клиентите?")};
        // DecideCustomer can set customer to 0 when the user chose a separate customer, so the
        // value passed in may change here.
        if (TSaveStep ask = DecideCustomer(plan.customerAnswers, customer); ask.kind != TSaveStep::Go)
            return ask;
    }
    // Written only on Go, so a refusal or a question leaves the previous outputs in the plan.
    plan.found = found;
    plan.number = number;
    plan.counter = counter;
    plan.stored = stored;
    plan.customer = customer;
    return {};
}

// Why a new document went in under another number than the proposed one.
QString TOrderForm::RenumberedText(const QString& typed, const TSavePlan& plan)
{
    // Picks the cause in order. The counter lagging behind the register comes first. A typed
    // number that was not ten digits just reports the new number. A stored number at or above the
    // typed one means another document took it. Otherwise the counter passed it. For example,
    // counter 40 and stored 42 give the first text, while counter 45 with stored empty and typed
    // 41 gives the last.
    const QString done = QStringLiteral("Документът е запазен под номер %1.").arg(plan.number);
    if (CounterValue(plan.stored) > CounterValue(plan.counter))
        return QStringLiteral("Броячът „%1“ на фирмата (%2) изостава от регистъра на документите, където последният "
                              "документ от серията е с номер %3. Документът е запазен под следващия номер %4 и "
                              "броячът е вдигнат до него.")
            .arg(CounterName(plan.series), plan.counter.isEmpty() ? QStringLiteral("празен") : plan.counter,
                 plan.stored, plan.number);
    if (!IsTenDigits(typed))
        return done;
    // plan.stored is empty when it was not sought, and then this is false. Two ten-digit strings
    // of digits compare as text the same way as numbers.
    if (plan.stored >= typed)
        return QStringLiteral("Номер %1 вече е използван: междувременно е записан друг документ от серията. ").arg(typed) +
               done;
    return QStringLiteral("Междувременно броячът „%1“ на фирмата е вдигнат до %2 и номер %3 вече е зад него. ")
               .arg(CounterName(plan.series), plan.counter, typed) +
           done;
}

// Checks that need no tables come first, then pending edits in other windows, then the
// decide-and-write loop. Form state (SupplierRecNo, the loaded record, the print mark, the shown
// number) is updated only after a commit.
bool TOrderForm::SaveDocument(bool askOverwrite)
{
    TDataModule1* dm = DataModule1;
    TTable* store = dm->store;
    TTable* firm = dm->firm;
    TTable* ae = dm->Tableae;
    TTable* cust = dm->cust;

    // Every refusal and every question comes before anything is posted, here
    // or in another window.
    const QString typed = MaskEdit1->Text();
    // A proposed number may be incomplete because DecideSave replaces it; any other number must be
    // ten digits already.
    const bool proposed = !ProposedNumber.isEmpty() && typed == ProposedNumber;
    if (!proposed && !IsTenDigits(typed)) {
        MessageBox(this, QStringLiteral("Номерът на документа трябва да се състои от 10 цифри."), QString(),
                   TMsgIcon::Warning);
        return false;
    }
    if (firm->RecordCount() == 0) {
        MessageBox(this, QStringLiteral("Няма въведена фирма. Въведете я в „Моите фирмени детайли“."), QString(),
                   TMsgIcon::Warning);
        return false;
    }
    TSavePlan plan;
    plan.company = IssuingCompany();
    plan.series = NumberSeries(ComboBox2->Text());
    const TSeriesCounter counter = SeriesCounter(plan.series);
    // Any table name other than "Tableae" selects the company table.
    plan.counterTable = counter.table == QLatin1String("Tableae") ? ae : firm;
    plan.counterField = counter.field;
    // Tableae can have fewer records than the company table; without the company's record there,
    // its counter cannot be read.
    if (plan.counterTable->RecordCount() < plan.company) {
        MessageBox(this, QStringLiteral("Липсват английските данни на фирмата. Отворете „Моите фирмени детайли“."),
                   QString(), TMsgIcon::Warning);
        return false;
    }
    // The customer is stored with the document and looked up under the same
    // lock, so that one another workplace stored meanwhile is updated.
    plan.withCustomer = !Edit1->Text().trimmed().isEmpty() && cust->Active();
    // The customer table in edit state means typing still open in the customer window, which this
    // save posts.
    const bool customerPending = plan.withCustomer && cust->Editing();
    if (customerPending && !CustomerWindowReady())
        return false;
    // The same for the company window: FillFirm editing either company table.
    const bool companyPending = FillFirm && (firm->Editing() || ae->Editing());
    if (companyPending && !FillFirm->NewCompanyUntouched() && !FillFirm->CountersValid())
        return false;

    // Nothing may hold the other workplaces up while a question waits.
    const auto settle = [this, &plan](const TSaveStep& step) {
        switch (step.kind) {
        case TSaveStep::Go: return true;
        case TSaveStep::Refuse: MessageBox(this, step.text, QString(), TMsgIcon::Warning); return false;
        case TSaveStep::AskOverwrite:
            if (MessageBox(this, step.text, QString(), TMsgIcon::Warning, TMsgButtons::YesNoCancel) != mrYes)
                return false;
            plan.approved = step.found;
            return true;
        case TSaveStep::AskRestore:
            if (MessageBox(this, step.text, QString(), TMsgIcon::Warning, TMsgButtons::YesNoCancel) != mrYes)
                return false;
            plan.restore = true;
            return true;
        case TSaveStep::AskCustomer:
            if (MessageBox(this, step.text, QString(), TMsgIcon::Warning, TMsgButtons::YesNo) != mrYes)
                return false;
            plan.withCustomer = false;
            return true;
        case TSaveStep::AskSameName:
        case TSaveStep::AskLongNumber: return AnswerCustomerQuestion(step, plan.customerAnswers);
        }
        return false;
    };

    TRegisterWalk walk(false);
    // The customer table's position is put back after the save, since writing the customer moves
    // it.
    const int keepCustomer = cust->RecNo();
    int customerRecNo = 0;
    QString printed;
    try {
        // The questions are settled outside any transaction, because posting the other windows'
        // typing cannot be taken back by this save's rollback.
        if (customerPending || companyPending) {
            // The typing waiting in those windows is posted only once every
            // question is answered, on the tables as they are now.
            for (TTable* t : {store, firm, ae, cust})
                if (t->Active() && !t->Editing())
                    t->Resync();
            // Repeats until DecideSave says Go; every pass either ends the save or adds an answer
            // to the plan.
            for (;;) {
                const TSaveStep step = DecideSave(plan, askOverwrite);
                if (step.kind == TSaveStep::Go)
                    break;
                if (!settle(step))
                    return false;
            }
            if (companyPending) {
                if (FillFirm->NewCompanyUntouched()) {
                    // An empty company is no company.
                    firm->Cancel();
                    ae->Cancel();
                } else if (!FillFirm->PostPendingChanges()) {
                    return false;
                }
            }
            if (customerPending && !CustomerWindowPosted())
                return false;
        }

        // The customer table joins the transaction only when the customer is written. Each pass
        // builds a fresh transaction, since a question is only asked after the rollback.
        for (;;) {
            std::vector<TTable*> tables{store, firm, ae};
            if (plan.withCustomer)
                tables.push_back(cust);
            TDatabaseTransaction tx(tables);
            // What other workplaces stored up to now counts: they wait for us from here on.
            for (TTable* t : tables)
                t->Resync();
            // Run again under the lock, because answers given earlier may rest on records another
            // workplace has changed since.
            const TSaveStep step = DecideSave(plan, askOverwrite);
            if (step.kind != TSaveStep::Go) {
                tx.Rollback();
                if (!settle(step))
                    return false;
                continue;  // again, in case the register changed meanwhile
            }

            const QString lines = GridMemoText(StringGrid1);
            const QString notice = GridMemoText(StringGrid2);
            // Lines and notice are taken from the grids only now, after every question is
            // answered; a reprint (askOverwrite false) keeps the print mark as shown.
            printed = WriteDocumentRecord(plan.found, DocumentValues(plan.company, plan.number, lines, notice),
                                          !askOverwrite);

            // The counter edit below changes the current record of counterTable, so both company
            // tables are first moved to the issuing company.
            firm->SetRecNo(plan.company);
            if (ae->RecordCount() >= plan.company)
                ae->SetRecNo(plan.company);
            // The counter only rises: re-saving number 43 while the counter holds 45 leaves it at
            // 45.
            if (StrToFloat(plan.number) > CounterValue(plan.counter)) {
                plan.counterTable->Edit();
                plan.counterTable->FieldByName(plan.counterField)->SetText(plan.number);
                plan.counterTable->Post();
            }
            // The document record is posted after the counter and before the customer, all inside
            // the same transaction.
            store->Post();
            if (plan.withCustomer)
                customerRecNo = WriteCustomerRecord(plan.customer);
            tx.Commit();
            break;
        }
    } catch (const Exception& e) {
        // The transaction has put every table back as it was in its file.
        Application->ShowException(e);
        return false;
    }

    // The next save then starts from this company in IssuingCompany.
    SupplierRecNo = plan.company;
    // After Post the register stands on the written record, so that record becomes the editor's
    // own for FindOwnRecord.
    RememberStoredRecord(store->RecNo());
    const bool isPrinted = printed == QLatin1String("True");
    CheckBox3->SetChecked(isPrinted);
    Panel2->SetCaption(isPrinted ? QStringLiteral("Отпечатан") : QStringLiteral("Неотпечатан"));
    Panel2->Font()->SetColor(isPrinted ? clBlue : clRed);
    if (plan.withCustomer) {
        RememberCustomer(customerRecNo, Edit1->Text(), Edit7->Text());
        // Remembers that the long-number question was answered for this record, so NumbersKeptFor
        // skips it at the next save while the numbers stay the same.
        if (!plan.customerAnswers.keepNumbers.isEmpty() && plan.customer == customerRecNo)
            ChosenCustomer.keptNumbers = KeptNumbersKey(customerRecNo);
        if (keepCustomer >= 1 && keepCustomer <= cust->RecordCount())
            cust->SetRecNo(keepCustomer);
        ListBox1->Hide();
    }
    // DecideSave may have replaced a proposed number; the shown field and the message follow it.
    const bool renumbered = plan.number != typed;
    if (renumbered)
        MaskEdit1->SetText(plan.number);
    // Stored: from now on the number is the document's own.
    ProposedNumber.clear();
    // The form now matches the stored record, so saving is off until the next change.
    Save->SetEnabled(false);
    if (renumbered)
        MessageBox(this, RenumberedText(typed, plan), QString(), TMsgIcon::Information);
    return true;
}

void TOrderForm::RememberStoredRecord(int recNo)
{
    // The identity is read back from the table, not from the form, so later matches compare
    // against the text as stored, after any cutting by field size.
    LoadedRecNo = recNo;
    LoadedRecord = StoredIdentityAt(recNo);
}

TOrderForm::TStoredIdentity TOrderForm::StoredIdentityAt(int recNo) const
{
    TTable* store = DataModule1->store;
    std::vector<QString> texts;
    for (TField* f : IdentityFields(store))
        texts.push_back(f->TextAt(recNo));
    return Identity(store->FieldByName(QStringLiteral("Num"))->TextAt(recNo), texts);
}

std::vector<std::pair<QString, QString>> TOrderForm::DocumentValues(int company, const QString& number,
                                                                    const QString& lines, const QString& notice)
{
    // With the Bulgarian block chosen, the currency settings are reset, so the stored prefix, rate
    // 1 and language describe a document without conversion.
    if (RadioButton1->Checked()) {
        Doc->CurrencyPrefix.clear();
        Doc->CurrencyRate = 1.0;
        Doc->Language = 0;
    }
    // Name and text pairs named after the register's fields; WriteDocumentRecord writes each by
    // name, so every name here must exist in the table.
    std::vector<std::pair<QString, QString>> values;
    const auto put = [&values](const char* field, const QString& text) {
        values.emplace_back(QString::fromUtf8(field), text);
    };
    put("Документ", ComboBox2->Text());
    put("Статус", Flag(CheckBox3->Checked()));
    put("Num", number);
    put("От дата", FormatDateTime(kDateFormat, EDate->Date()));
    put("Дата на д.с.?", Flag(CheckBox1->Checked()));
    put("Дата на данъчното събитие", FormatDateTime(kDateFormat, EDate2->Date()));
    put("Дата на плащане?", Flag(CheckBox2->Checked()));
    put("Дата на плащане", FormatDateTime(kDateFormat, EDate3->Date()));
    put("Вид плащане", ComboBox3->Text());
    put("Получател", Edit8->Text());
    put("Съставил", Edit10->Text());
    put("Основание за:", ComboBox5->Text());
    put("Основания", ComboBox4->Text());
    put("Известие", ComboBox1->Text());
    put("Известие от дата", FormatDateTime(kDateFormat, EDate4->Date()));
    put("Известие към фактура No", MaskEdit2->Text());
    put("Клиент", Edit1->Text());
    put("Ин по ЗДДС /к/", Edit6->Text());
    put("ИН /к/", Edit7->Text());
    put("Адрес /к/", Edit3->Text());
    put("МОЛ /к/", Edit2->Text());
    put("Доставчик", DBText1->Text());
    put("МОЛ /д/", DBText2->Text());
    put("Адрес /д/", DBText8->Text());
    put("ИН /д/", DBText5->Text());
    put("ИН по ЗДДС /д/", DBText6->Text());
    put("Местоиздаване", DBText7->Text());
    put("Банка", Bank->Text());
    put("IBAN", IBAN->Text());
    put("SWIFT", SWIFT->Text());
    put("Данъчна ставка", Edit9->Text());
    put("Стойност /общо/", Label11->Caption());
    put("Paid?", Flag(CheckBox6->Checked()));
    put("Firm.db index", QString::number(company));
    // Always "False" here; WriteDocumentRecord keeps a stored "True".
    put("Anulirana", QStringLiteral("False"));
    put("CurrencyPrefix", Doc->CurrencyPrefix);
    put("CurrencyRate", FloatToStr(Doc->CurrencyRate));
    put("Стоки и Услуги", lines);
    put("Str2", notice);
    return values;
}

QString TOrderForm::WriteDocumentRecord(int found, std::vector<std::pair<QString, QString>> values,
                                        bool printedAsShown)
{
    // Returns the Статус text that was written, which SaveDocument uses for the print mark.
    TTable* store = DataModule1->store;
    // Returns a reference, so assigning to it changes the value that gets written. A missing name
    // throws, and SaveDocument's handler reports it after the transaction has undone the write.
    const auto value = [&values](const char* field) -> QString& {
        for (auto& [name, text] : values)
            if (name == QString::fromUtf8(field))
                return text;
        throw EDatabaseError(QStringLiteral("Вътрешна грешка: няма поле „%1“.").arg(QString::fromUtf8(field)));
    };
    if (found) {
        // Memo fields are read through AsStringAt, and every other field as text, to match how
        // they are written at the end.
        const auto stored = [store, found](const QString& field) {
            TField* f = store->FieldByName(field);
            return f->DataType() == TFieldType::ftMemo ? f->AsStringAt(found) : f->TextAt(found);
        };
        // Re-saving (a reprint) must not bring a cancelled document back into the turnover.
        if (stored(QStringLiteral("Anulirana")) == QLatin1String("True"))
            value("Anulirana") = QStringLiteral("True");
        // The print mark stays only on what was printed: the print chooser
        // sets it for what it prints, any other save keeps it only while the
        // content is the stored one.
        if (!printedAsShown) {
            // Compares every written field except Статус, Anulirana and Paid?. Booleans are
            // compared by truth, CurrencyRate by normalised decimal text, and sized strings by
            // their first Size characters, since that is all the table keeps. A 35-character
            // address in a 30-character field compares its first 30.
            bool same = true;
            for (const auto& [name, text] : values) {
                if (name == QLatin1String("Статус") || name == QLatin1String("Anulirana") || name == QLatin1String("Paid?"))
                    continue;
                TField* f = store->FieldByName(name);
                const QString was = stored(name);
                if (f->DataType() == TFieldType::ftBoolean)
                    same = (was == QLatin1String("True")) == (text == QLatin1String("True"));
                else if (name == QLatin1String("CurrencyRate"))
                    same = NormalizeDecimalText(was) == NormalizeDecimalText(text);
                else
                    same = was == (f->DataType() == TFieldType::ftString && f->Size() > 0 ? text.left(f->Size()) : text);
                if (!same)
                    break;
            }
            // The mark stays only when the content is unchanged and the stored record was already
            // marked as printed.
            value("Статус") = Flag(same && stored(QStringLiteral("Статус")) == QLatin1String("True"));
        }
        store->SetRecNo(found);
        store->Edit();
    } else {
        // A new record starts as unprinted unless the print chooser is saving it.
        if (!printedAsShown)
            value("Статус") = Flag(false);
        store->Append();
    }
    for (const auto& [name, text] : values) {
        TField* f = store->FieldByName(name);
        if (f->DataType() == TFieldType::ftMemo)
            f->SetAsMemo(text);
        else
            f->SetText(text);
    }
    return value("Статус");
}

void TOrderForm::SpeedButton3Click(TObject* Sender)
{
    // Stores only the customer. A null sender keeps it silent: no warning for an empty name and no
    // success message.
    TTable* cust = DataModule1->cust;
    const QString name = Edit1->Text();
    if (name.trimmed().isEmpty()) {
        // A document without a customer must not overwrite the nameless one.
        if (Sender)
            MessageBox(this, QStringLiteral("Въведете името на клиента."), QString(), TMsgIcon::Warning);
        return;
    }
    if (!cust->Active()) {
        if (Sender)
            DataModule1->CheckTablesOpen();
        return;
    }
    // Refused or asked before the customer window's typing is posted.
    if (!CustomerWindowReady())
        return;
    TCustomerAnswers answers;
    // Questions are answered before the customer window's typing is posted, outside any
    // transaction, as SaveDocument does.
    for (;;) {
        int found = FindCustomerRecord();
        if (found == kCustomerUnclear) {
            MessageBox(this, UnclearCustomerText(name), QString(), TMsgIcon::Warning);
            return;
        }
        const TSaveStep step = DecideCustomer(answers, found);
        if (step.kind == TSaveStep::Go)
            break;
        if (!AnswerCustomerQuestion(step, answers))
            return;
    }
    if (!CustomerWindowPosted())
        return;
    // The table's position is restored afterwards, since writing moves it to the written record.
    const int keep = cust->RecNo();
    int written = 0;
    try {
        for (;;) {
            TDatabaseTransaction tx({cust});
            cust->Resync();
            // Looked up again under the lock, because the earlier answer may refer to a record
            // that has changed since.
            int found = FindCustomerRecord();
            if (found == kCustomerUnclear) {
                tx.Rollback();
                MessageBox(this, UnclearCustomerText(name), QString(), TMsgIcon::Warning);
                return;
            }
            // Another workplace may have stored or changed the customer meanwhile.
            const TSaveStep step = DecideCustomer(answers, found);
            if (step.kind != TSaveStep::Go) {
                tx.Rollback();
                if (!AnswerCustomerQuestion(step, answers))
                    return;
                continue;
            }
            written = WriteCustomerRecord(found);
            tx.Commit();
            break;
        }
    } catch (const Exception& e) {
        // The transaction has put the table back as it was in its file.
        Application->ShowException(e);
        return;
    }
    // The written record becomes the chosen customer, so the next save finds it directly.
    RememberCustomer(written, name, Edit7->Text());
    if (keep >= 1 && keep <= cust->RecordCount())
        cust->SetRecNo(keep);
    ListBox1->Hide();
    if (Sender)
        ShowMessage(QStringLiteral("Запазен успешно!"));
}

void TOrderForm::RememberCustomer(int recNo, const QString& name, const QString& id)
{
    // The kept-numbers key is cleared, so any earlier long-number answer no longer applies to this
    // customer.
    ChosenCustomer = {recNo, name, id, {}};
}

// A change still open in the customer register is the user's own typing: it
// is posted before the editor writes the table, or the user is told why not.
bool TOrderForm::CustomerWindowReady()
{
    // Refuses only when the customer table is being edited, the customer window exists and its
    // name field is blank; any other pending edit is let through to be posted.
    TTable* cust = DataModule1->cust;
    if (!cust->Editing())
        return true;
    if (!EditCustForm || !EditCustForm->DBEdName->Text().trimmed().isEmpty())
        return true;
    MessageBox(this,
               QStringLiteral("Клиентът, отворен в „Редактирай фирма“, още не е записан: няма име. "
                              "Запишете го там с „OK“ или го откажете с „Cancel“ и запазете отново."),
               QString(), TMsgIcon::Warning);
    return false;
}

bool TOrderForm::CustomerWindowPosted()
{
    TTable* cust = DataModule1->cust;
    if (!cust->Editing())
        return true;
    if (!CustomerWindowReady())
        return false;
    // A failed Post is not passed on: it is turned into the message below and the save stops.
    try {
        cust->Post();
        return true;
    } catch (const Exception&) {
    }
    MessageBox(this,
               QStringLiteral("Клиентът, отворен в „Редактирай фирма“, още не е записан. "
                              "Запишете го там с „OK“ или го откажете с „Cancel“ и запазете отново."),
               QString(), TMsgIcon::Warning);
    return false;
}

// Returns a customer record number, 0 when no customer has the typed name, or kCustomerUnclear.
// The chosen customer is tried first, then a single record with the name, then a single record
// with the name and the typed number. With two records named "ABC" whose numbers differ, the typed
// number picks one; if it matches both or neither, the result is unclear.
int TOrderForm::FindCustomerRecord() const
{
    TTable* cust = DataModule1->cust;
    TField* nameField = cust->FieldByName(QStringLiteral("Фирма"));
    TField* idField = cust->FieldByName(QStringLiteral("Идент №"));
    const QString name = Edit1->Text();
    const TTable::TColumnRead same = cust->ColumnTexts({idField}, nameField, name);
    // The register keeps a shorter number than a document does.
    const auto withId = [&same, idField](const QString& id) {
        std::vector<int> recNos;
        for (size_t k = 0; k < same.RecNos.size(); ++k)
            if (CustomerNumberKey(idField, same.Texts[0][k]) == CustomerNumberKey(idField, id))
                recNos.push_back(same.RecNos[k]);
        return recNos;
    };
    // The record the user chose, while the name is still the chosen one.
    if (!ChosenCustomer.name.isEmpty() && ChosenCustomer.name == name) {
        // The chosen record still counts while its numbers were kept on purpose, even though its
        // stored number differs from the typed one.
        if (std::find(same.RecNos.begin(), same.RecNos.end(), ChosenCustomer.recNo) != same.RecNos.end() &&
            NumbersKeptFor(ChosenCustomer.recNo))
            return ChosenCustomer.recNo;
        const std::vector<int> chosen = withId(ChosenCustomer.id);
        if (std::find(chosen.begin(), chosen.end(), ChosenCustomer.recNo) != chosen.end())
            return ChosenCustomer.recNo;
        // A single record with the chosen number replaces a chosen record number that no longer
        // fits.
        if (chosen.size() == 1)
            return chosen.front();
    }
    if (same.RecNos.empty())
        return 0;
    if (same.RecNos.size() == 1)
        return same.RecNos.front();
    const std::vector<int> typed = withId(Edit7->Text());
    return typed.size() == 1 ? typed.front() : kCustomerUnclear;
}

int TOrderForm::WriteCustomerRecord(int found)
{
    // Returns the record it wrote: found when updating, or the new record number after an append.
    TTable* cust = DataModule1->cust;
    if (found) {
        cust->SetRecNo(found);
        cust->Edit();
    } else {
        cust->Append();
    }
    // On an update, a blank detail in the document never clears a stored one, and a number that
    // would be cut never replaces a different stored number; a new record takes every value as
    // typed.
    const auto put = [cust, found](const char* field, const QString& text) {
        TField* f = cust->FieldByName(QString::fromUtf8(field));
        // A detail the document leaves out is not gone: clearing it is the register's job.
        if (found && text.trimmed().isEmpty() && !f->Text().trimmed().isEmpty())
            return;
        if (found && CutOverStoredNumber(f, text, f->Text()))
            return;
        f->SetText(text);
    };
    put("Фирма", Edit1->Text());
    put("Адрес", Edit3->Text());
    put("МОЛ", Edit2->Text());
    put("Идент №", Edit7->Text());
    put("ИН по ЗДДС", Edit6->Text());
    put("Лице", Edit8->Text());
    cust->Post();
    return found ? found : cust->RecNo();
}

namespace {

// What the question about stored customer recNo shows of it.
QString CustomerSeen(TTable* cust, int recNo)
{
    // The record number and four fields, joined by a separator character. Any change to one of
    // them makes an answer keyed by this text stale, so the question comes again.
    QStringList seen{QString::number(recNo)};
    for (const char* field : {"Фирма", "Идент №", "ИН по ЗДДС", "Адрес"})
        seen << cust->FieldByName(QString::fromUtf8(field))->TextAt(recNo);
    return seen.join(QChar(0x1f));
}

}  // namespace

QString TOrderForm::KeptNumbersKey(int recNo) const
{
    // Adds the typed identity and VAT numbers, so a kept-numbers answer lapses when the user
    // changes either number or the stored customer changes.
    return Edit7->Text() + QChar(0x1f) + Edit6->Text() + QChar(0x1f) + CustomerSeen(DataModule1->cust, recNo);
}

// Holds only for the chosen record, with the name unchanged and the key equal to the one saved
// when the long-number question was answered.
bool TOrderForm::NumbersKeptFor(int recNo) const
{
    // Answered at this document's last save, for the numbers it still has.
    return recNo == ChosenCustomer.recNo && !ChosenCustomer.keptNumbers.isEmpty() &&
           ChosenCustomer.name == Edit1->Text() && ChosenCustomer.keptNumbers == KeptNumbersKey(recNo);
}

// found is both input and output: 0 or less passes untouched, and the answer "separate" turns it
// into 0 so that a new customer is appended. The same-name question comes before the long-number
// check.
TOrderForm::TSaveStep TOrderForm::DecideCustomer(const TCustomerAnswers& answers, int& found) const
{
    if (found <= 0)
        return {};
    if (NumbersKeptFor(found))
        return {};
    TTable* cust = DataModule1->cust;
    const QString seen = CustomerSeen(cust, found);
    TField* idField = cust->FieldByName(QStringLiteral("Идент №"));
    const QString storedId = CustomerNumberKey(idField, idField->TextAt(found));
    const QString typedId = CustomerNumberKey(idField, Edit7->Text());
    // One picked from the list (or the reopened document's own) is the one meant.
    const bool picked = !ChosenCustomer.name.isEmpty() && ChosenCustomer.name == Edit1->Text() &&
                        CustomerNumberKey(idField, ChosenCustomer.id) == storedId;
    // Another number under the same name may well be another customer.
    if (!picked && !storedId.isEmpty() && !typedId.isEmpty() && storedId != typedId) {
        if (answers.separate == seen) {
            // The answer was No earlier, so the document's customer is written as a new record.
            found = 0;
            return {};
        }
        if (answers.update != seen) {
            const QString name = Excerpt(cust->FieldByName(QStringLiteral("Фирма"))->TextAt(found));
            const QString address = Excerpt(cust->FieldByName(QStringLiteral("Адрес"))->TextAt(found).trimmed());
            return {TSaveStep::AskSameName,
                    QStringLiteral("В регистъра на клиентите вече има „%1“ с Идент № %2, %3.\n"
                                   "В документа Идент № е %4.\n\n"
                                   "Да – клиентът от регистъра се обновява с данните от документа.\n"
                                   "Не – той остава, а „%1“ с Идент № %4 се записва като отделен клиент.\n"
                                   "Отказ – нищо не се запазва и се връщате към документа.")
                        .arg(name, storedId,
                             address.isEmpty() ? QStringLiteral("без адрес") : QStringLiteral("адрес: %1").arg(address),
                             Excerpt(Edit7->Text().trimmed())),
                    found, seen};
        }
    }
    if (answers.keepNumbers == seen)
        return {};
    QStringList cut;
    const QString name = Excerpt(cust->FieldByName(QStringLiteral("Фирма"))->TextAt(found));
    // Both the identity number and the VAT number are checked, and each one that would be cut adds
    // its own line to the question.
    for (const auto& [field, edit] : {std::pair{"Идент №", Edit7}, std::pair{"ИН по ЗДДС", Edit6}}) {
        TField* f = cust->FieldByName(QString::fromUtf8(field));
        if (CutOverStoredNumber(f, edit->Text(), f->TextAt(found)))
            cut << QStringLiteral("%1 „%2“ има %3 знака, а регистърът на клиентите побира до %4; "
                                  "там „%5“ е записан с %1 %6.")
                       .arg(QString::fromUtf8(field), Excerpt(edit->Text().trimmed()),
                            QString::number(edit->Text().size()), QString::number(f->Size()), name,
                            f->TextAt(found).trimmed());
    }
    // Nothing would be cut, so the customer is written as it is.
    if (cut.isEmpty())
        return {};
    return {TSaveStep::AskLongNumber,
            cut.join(QLatin1Char('\n')) +
                QStringLiteral("\n\nДа – запазвам, като в регистъра остава досегашният номер (документът пази пълния).\n"
                               "Не – нищо не се запазва: съкратете номера в документа или го поправете в „Клиенти“."),
            found, seen};
}

// For the same-name question, Yes records an update and No records a separate customer, both keyed
// by step.seen. For the long-number question only Yes goes on; every other answer ends the save.
bool TOrderForm::AnswerCustomerQuestion(const TSaveStep& step, TCustomerAnswers& answers)
{
    if (step.kind == TSaveStep::AskSameName) {
        switch (MessageBox(this, step.text, QString(), TMsgIcon::Question, TMsgButtons::YesNoCancel)) {
        case mrYes: answers.update = step.seen; return true;
        case mrNo: answers.separate = step.seen; return true;
        default: return false;
        }
    }
    if (MessageBox(this, step.text, QString(), TMsgIcon::Warning, TMsgButtons::YesNo) != mrYes)
        return false;
    answers.keepNumbers = step.seen;
    return true;
}
