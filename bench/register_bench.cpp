// Times the document register and the statistics over a full register: opening
// the register window, a search by number, one year's chart (with the current
// month's extracts) and one month's extracts.
//
//   register_bench [documents]    (100,000 by default, over 10 own companies)
//
// Runs offscreen with the program's windows over a temporary data folder.

#include "bench_support.h"

#include "app/startup.h"
#include "data/datamodule.h"
#include "data/tables.h"
#include "editor/calc.h"
#include "platform/application.h"
#include "platform/locale.h"
#include "platform/qtapp.h"
#include "registers/sort.h"
#include "registers/statform.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Each document's own company is i % kCompanies + 1, so it lies in 1 to 10. Firm.db and ae.db both
// get exactly kCompanies records, in the same order.
constexpr int kCompanies = 10;

QString CompanyName(int i) { return QStringLiteral("Фирма %1 ООД").arg(i); }
// English documents carry the company's English name.
QString EnglishName(int i) { return QStringLiteral("Firma %1 Ltd").arg(i); }

// All appends go through one transaction that is committed at the end. The ae.db file is first
// created from the "Tableae" definition and then opened.
void FillRegister(const QString& folder, int count)
{
    TTable store, firm, ae;
    OpenIn(store, folder, QStringLiteral("Store.DB"));
    OpenIn(firm, folder, QStringLiteral("Firm.db"));
    CreateTableFile(folder, TableDefinitionOf(QStringLiteral("Tableae")));
    OpenIn(ae, folder, QStringLiteral("ae.db"));
    TDatabaseTransaction tx({&store, &firm, &ae});
    // Company c is appended to Firm.db and its English name to ae.db in the same pass, so record c
    // of both tables describes the same company.
    for (int c = 1; c <= kCompanies; ++c) {
        firm.Append();
        Put(firm, "ДОСТАВЧИК", CompanyName(c));
        firm.Post();
        ae.Append();
        Put(ae, "Supplier", EnglishName(c));
        ae.Post();
    }
    const char* kinds[] = {"ФАКТУРА", "ФАКТУРА", "ФАКТУРА", "INVOICE", "ПРОФОРМА ФАКТУРА", "Кредитно известие"};
    for (int i = 1; i <= count; ++i) {
        // For example, i = 1 gives company 2, i = 9 gives 10 and i = 10 gives 1.
        const int company = i % kCompanies + 1;
        store.Append();
        Put(store, "Документ", QString::fromUtf8(kinds[i % 6]));
        Put(store, "Статус", QStringLiteral("True"));
        // For a fixed company i % 10 is fixed and i / 10 differs, so no company gets the same
        // number twice. For example, i = 10 to 19 give each company the number 2.
        Put(store, "Num", Number(i / kCompanies + 1));
        // The day is i % 28 + 1, so it never exceeds 28 and fits every month. The month is i / 7 %
        // 12 + 1 and the year runs from 2024 to 2026.
        Put(store, "От дата", QStringLiteral("%1.%2.%3 г.")
                            .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                            .arg(i / 7 % 12 + 1, 2, 10, QLatin1Char('0'))
                            .arg(2024 + i / 13 % 3));
        // Two documents in three are paid (i % 3 not zero), and one in 17 is annulled.
        Put(store, "Paid?", i % 3 ? QStringLiteral("True") : QStringLiteral("False"));
        Put(store, "Anulirana", i % 17 ? QStringLiteral("False") : QStringLiteral("True"));
        Put(store, "Клиент", QStringLiteral("Клиент %1 ООД").arg(i % 10000));
        Put(store, "Доставчик", i % 6 == 3 ? EnglishName(company) : CompanyName(company));
        Put(store, "Данъчна ставка", QStringLiteral("20%"));
        // The value is 100 + i % 900, a comma, and i % 100 in two digits: i = 1234 gives "434,34".
        Put(store, "Стойност /общо/", QStringLiteral("%1,%2").arg(100 + i % 900).arg(i % 100, 2, 10, QLatin1Char('0')));
        Put(store, "Firm.db index", QString::number(company));
        store.Post();
    }
    tx.Commit();
}

// Runs the step seven times and prints the median and the worst time in milliseconds. The goal is
// only printed, never checked.
void Report(const char* what, const std::function<void()>& run, double goal)
{
    std::vector<double> times;
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("%-28s median %7.1f ms, max %7.1f ms (goal < %.0f ms)\n", what, Median(times),
                *std::max_element(times.begin(), times.end()), goal);
}

}  // namespace

int main(int argc, char** argv)
{
    // Set before the application object exists, because Qt reads the platform name when that
    // object is built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TQtApplication app(argc, argv);
    // A non-numeric or zero argument makes toInt give 0, which std::max raises to 1.
    const int count = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 100000;
    BenchProgram program("register_bench", [&](const QString& folder) { FillRegister(folder, count); });
    std::printf("register of %d documents over %d own companies\n", DataModule1->store->RecordCount(), kCompanies);

    // Each run hides the register window and shows it again on the middle record, so every run
    // times a fresh opening. processEvents makes the paint part of the time.
    Report("open the register window", [] {
        Sort->Hide();
        DataModule1->store->SetRecNo(DataModule1->store->RecordCount() / 2);
        Sort->Show();
        Sort->repaint();
        QCoreApplication::processEvents();
    }, 200);
    // Another workplace's connection to the same file.
    TTable elsewhere;
    // A second table on the same Store.DB, so records posted through it do not come from the
    // window's own table.
    OpenIn(elsewhere, DataModule1->Folder(), QStringLiteral("Store.DB"));
    const auto activate = [] {
        Sort->FormActivate(nullptr);
        Sort->repaint();
        QCoreApplication::processEvents();
    };
    // Nothing has been appended through the second table yet.
    Report("activate it, nothing new", activate, 20);
    std::vector<double> times;
    // Each run posts one record with a new number, 900000 + i, outside the timer, and then times
    // only the activation. This is why the loop is written out here instead of using Report.
    for (int i = 0; i < 7; ++i) {
        elsewhere.Append();
        Put(elsewhere, "Num", Number(900000 + i));
        elsewhere.Post();
        QElapsedTimer t;
        t.start();
        activate();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("%-28s median %7.1f ms, max %7.1f ms (goal < 200 ms)\n", "activate it after a new one", Median(times),
                Max(times));
    Report("search for a number", [] {
        Sort->Edit1->SetText(QStringLiteral("4321"));
        Sort->SpeedButton1Click(nullptr);
    }, 100);
    // This is the hit count of the last timed search.
    std::printf("  (%d hits)\n", Sort->ListBox1->count());

    // The form is set up once before timing, so every chart run uses the same choice and year.
    StatForm->Show();
    StatForm->DBComboBox1DropDown(nullptr);
    StatForm->DBComboBox1->SetItemIndex(3);
    StatForm->Edit1->SetText(QStringLiteral("2025"));
    Report("one year's chart", [] {
        Sort->CalcStatistics();
        QCoreApplication::processEvents();
    }, 300);
    Report("one month's extracts", [] {
        StatForm->ComboBox1->SetText(QStringLiteral("Май"));
        StatForm->ComboBox1Change(nullptr);
    }, 100);
    // These are the counts left by the last timed run.
    std::printf("  (%d paid and %d unpaid lines)\n", StatForm->PaidLines, StatForm->UnpaidLines);

    return 0;
}
