// Times the customer register and the goods list over full tables: opening
// "Клиенти", moving to another customer (its document list is rebuilt) and
// opening "Стоки и Услуги".
//
//   registers_bench [documents] [customers] [goods]   (100,000 / 10,000 / 10,000 by default)
//
// Runs offscreen with the program's windows over a temporary data folder.

#include "bench_support.h"

#include "app/mainform.h"
#include "app/startup.h"
#include "data/datamodule.h"
#include "data/tables.h"
#include "editor/calc.h"
#include "platform/application.h"
#include "platform/locale.h"
#include "platform/qtapp.h"
#include "registers/custform.h"
#include "registers/stocks.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The table is allocated on the heap; the caller deletes it, as Fill does.
TTable* OpenTable(const QString& folder, const char* file)
{
    auto* t = new TTable;
    OpenIn(*t, folder, QString::fromUtf8(file));
    return t;
}

// The inner block ends the transaction, which holds the three table pointers, before those tables
// are deleted.
void Fill(const QString& folder, int documents, int customers, int goods)
{
    TTable* store = OpenTable(folder, "Store.DB");
    TTable* cust = OpenTable(folder, "customer.db");
    TTable* stock = OpenTable(folder, "stock.db");
    {
        TDatabaseTransaction tx({store, cust, stock});
        const auto put = [](TTable* t, const char* f, const QString& v) { t->FieldByName(QString::fromUtf8(f))->SetText(v); };
        for (int i = 1; i <= customers; ++i) {
            cust->Append();
            put(cust, "Клиент №", QString::number(i));
            put(cust, "Фирма", QStringLiteral("Клиент %1 ООД").arg(i));
            put(cust, "Телефон", QStringLiteral("02 %1").arg(i));
            cust->Post();
        }
        for (int i = 1; i <= documents; ++i) {
            store->Append();
            put(store, "Документ", i % 10 == 0 ? QStringLiteral("Кредитно известие") : QStringLiteral("ФАКТУРА"));
            // The number is zero-padded to ten digits: i = 42 gives "0000000042".
            put(store, "Num", QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')));
            // The day is i % 28 + 1 and the month i % 12 + 1, all in 2025.
            put(store, "От дата", QStringLiteral("%1.%2.2025 г.").arg(i % 28 + 1, 2, 10, QLatin1Char('0')).arg(i % 12 + 1, 2, 10, QLatin1Char('0')));
            put(store, "Anulirana", QStringLiteral("False"));
            // Customer i % customers + 1, so with the defaults each of the 10,000 customers gets
            // 10 documents; i = 1 goes to customer 2.
            put(store, "Клиент", QStringLiteral("Клиент %1 ООД").arg(i % customers + 1));
            put(store, "Доставчик", QStringLiteral("Алфа ООД"));
            put(store, "Firm.db index", QStringLiteral("1"));
            put(store, "Стойност /общо/", QStringLiteral("144,00"));
            store->Post();
        }
        for (int i = 1; i <= goods; ++i) {
            stock->Append();
            put(stock, "Пор. №", QString::number(i));
            // The description is a two-line memo joined by CR LF.
            stock->FieldByName(QStringLiteral("Описание на стока/услуга"))->SetAsMemo(QStringLiteral("Стока %1\r\nвтори ред").arg(i));
            put(stock, "Мярка", QStringLiteral("бр."));
            put(stock, "К-во", QString::number(i % 100));
            put(stock, "Продажна цена", QStringLiteral("12,50"));
            stock->Post();
        }
        tx.Commit();
    }
    delete store;
    delete cust;
    delete stock;
}

// The processEvents call after f is inside the timed span.
template <class F>
double Time(F f)
{
    QElapsedTimer t;
    t.start();
    f();
    QCoreApplication::processEvents();  // what is painted on showing counts too
    return t.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TQtApplication app(argc, argv);
    // Argument i as a number of at least 1, or the fallback when it is absent. Keeping customers
    // at 1 or more matters because it is used as a modulus in Fill and in the loop below.
    const auto arg = [&](int i, int fallback) { return argc > i ? std::max(1, QString::fromLocal8Bit(argv[i]).toInt()) : fallback; };
    const int documents = arg(1, 100000), customers = arg(2, 10000), goods = arg(3, 10000);
    BenchProgram program("registers_bench", [&](const QString& folder) { Fill(folder, documents, customers, goods); });

    // Each run adds five entries to moves and lists and one to every other vector, so those two
    // hold 35 entries and the rest 7.
    std::vector<double> opens, moves, keys, stocks, lists, activations, idle;
    for (int run = 0; run < 7; ++run) {
        // The click runs TMain::SpeedButton7Click, which checks the tables, shows the customer
        // window and refreshes the customers.
        opens.push_back(Time([] { Main->SpeedButton7->Click(); }));
        for (int k = 0; k < 5; ++k) {
            // The record number is (run * 997 + k * 1999) % customers + 1, which is always between
            // 1 and customers. With 10,000 customers, run 0 and k 1 give 2000, and run 1 and k 0
            // give 998.
            DataModule1->cust->SetRecNo(1 + (run * 997 + k * 1999) % customers);
            moves.push_back(Time([] { CustForm->DBGrid1CellClick(nullptr); }));
            // The same customer's list is rebuilt once more and timed on its own.
            lists.push_back(Time([] { CustForm->RebuildDocumentList(); }));
        }
        keys.push_back(Time([] {
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            // sendEvent delivers the key at once, so the timer covers its handling.
            QCoreApplication::sendEvent(CustForm->DBGrid1, &down);
        }));
        // A document stored at another workplace: the list is made anew on activation.
        {
            // The new document carries only the current customer's name, so it belongs to the list
            // that window shows.
            TTable elsewhere;
            OpenIn(elsewhere, DataModule1->Folder(), QStringLiteral("Store.DB"));
            elsewhere.Append();
            elsewhere.FieldByName(QStringLiteral("Клиент"))->SetText(DataModule1->cust->FieldByName(QStringLiteral("Фирма"))->Text());
            elsewhere.Post();
        }
        // The first activation finds the new document; the second, with nothing new, is the idle
        // case.
        activations.push_back(Time([] { CustForm->FormActivate(nullptr); }));
        idle.push_back(Time([] { CustForm->FormActivate(nullptr); }));
        // Closing the window makes the next run's click open it again.
        CustForm->Close();

        // This runs TMain::SpeedButton3Click, which announces the goods change before showing the
        // window.
        stocks.push_back(Time([] { Main->SpeedButton3->Click(); }));
        Stocks->Close();
    }
    // The documents counted here include the seven posted from the second table.
    std::printf("%d documents, %d customers, %d goods, %zu runs\n", DataModule1->store->RecordCount(),
                DataModule1->cust->RecordCount(), DataModule1->stock->RecordCount(), opens.size());
    std::printf("open \"Клиенти\":              median %6.1f ms, max %6.1f ms (goal < 200 ms)\n", Median(opens), Max(opens));
    std::printf("click another customer:       median %6.1f ms, max %6.1f ms (goal < 100 ms)\n", Median(moves), Max(moves));
    std::printf("  of which the list alone:    median %6.1f ms, max %6.1f ms\n", Median(lists), Max(lists));
    std::printf("Down key in the customer grid: median %6.1f ms, max %6.1f ms (goal < 100 ms)\n", Median(keys), Max(keys));
    std::printf("activate, a document elsewhere: median %6.1f ms, max %6.1f ms (goal < 100 ms)\n", Median(activations), Max(activations));
    std::printf("activate, nothing new:        median %6.1f ms, max %6.1f ms\n", Median(idle), Max(idle));
    std::printf("open \"Стоки и Услуги\":        median %6.1f ms, max %6.1f ms (goal < 200 ms)\n", Median(stocks), Max(stocks));
    return 0;
}
