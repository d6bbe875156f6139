/*
 * Main window of the program: it lays out its widgets, builds the menu and ties every button and
 * menu item to a handler. Menu items reuse the buttons' handlers, so both ways lead to the same
 * code. Most handlers open a register window only after DataModule1 reports all tables open.
 * Closing asks SettlePendingWork, which checks the document editor, then every other form, then
 * any table still editing. The first refusal stops the close, and an accepted close ends the
 * application.
 */
#include "app/mainform.h"

#include "data/datamodule.h"
#include "editor/orderform.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/shell.h"
#include "registers/custform.h"
#include "registers/emp.h"
#include "registers/fillfirm.h"
#include "registers/sort.h"
#include "registers/stocks.h"

#include <QApplication>

// Null until the main window is built; other code reaches the main window through this pointer.
TMain* Main = nullptr;

// setupUi comes first because the buttons given handlers below are among the widgets it sets up.
TMain::TMain(TComponent* owner) : TForm(owner)
{
    setupUi(this);
    Loaded();
    BuildMenu();
    OnCreate = Handler(this, &TMain::FormCreate);
    OnClose = Handler(this, &TMain::FormClose);
    OnCloseQuery = Handler(this, &TMain::FormCloseQuery);
    OrderBtn->OnClick = Handler(this, &TMain::OrderBtnClick);
    ReportBtn->OnClick = Handler(this, &TMain::ReportBtnClick);
    SpeedButton7->OnClick = Handler(this, &TMain::SpeedButton7Click);
    SpeedButton3->OnClick = Handler(this, &TMain::SpeedButton3Click);
    SpeedButton1->OnClick = Handler(this, &TMain::SpeedButton1Click);
    SpeedButton5->OnClick = Handler(this, &TMain::SpeedButton5Click);
    SpeedButton9->OnClick = Handler(this, &TMain::SpeedButton9Click);
    SpeedButton4->OnClick = Handler(this, &TMain::SpeedButton4Click);
    SpeedButton2->OnClick = Handler(this, &TMain::SpeedButton2Click);
}

void TMain::BuildMenu()
{
    MainMenu = new TMainMenu(this);
    TMenuItem* docs = MainMenu->Items()->Add(QStringLiteral("Документи"));
    docs->Add(QStringLiteral("Нов документ"), Handler(this, &TMain::OrderBtnClick));
    docs->Add(QStringLiteral("-"));
    docs->Add(QStringLiteral("Печат на документ"), Handler(this, &TMain::ReportBtnClick));
    docs->Add(QStringLiteral("Настройки на принтера"), Handler(this, &TMain::FilePrinterSetupClick));
    TMenuItem* view = MainMenu->Items()->Add(QStringLiteral("Изглед"));
    view->Add(QStringLiteral("Клиенти"), Handler(this, &TMain::SpeedButton7Click));
    view->Add(QStringLiteral("Стоки и Услуги"), Handler(this, &TMain::SpeedButton3Click));
    view->Add(QStringLiteral("Служители"), Handler(this, &TMain::SpeedButton1Click));
    view->Add(QStringLiteral("Моите фирмени детайли"), Handler(this, &TMain::SpeedButton5Click));
    view->Add(QStringLiteral("-"));
    // Statistics has no button; it goes through N9Click to the register window's Button1Click.
    view->Add(QStringLiteral("Статистика"), Handler(this, &TMain::N9Click));
    view->Add(QStringLiteral("-"));
    TMenuItem* help = MainMenu->Items()->Add(QStringLiteral("Помощ"));
    help->Add(QStringLiteral("Обновяване"), Handler(this, &TMain::SpeedButton9Click));
    help->Add(QStringLiteral("-"));
    help->Add(QStringLiteral("Ръководство"), Handler(this, &TMain::N8Click));
    MainMenu->AttachTo(this);
}

// With a 1920-pixel screen and an 801-pixel window, the left edge is 960 − 400 = 560.
void TMain::FormCreate(TObject*)
{
    // Centred horizontally at the top; both halves truncate toward zero.
    SetLeft(Screen->Width() / 2 - Width() / 2);
    SetTop(2);
}

void TMain::FormClose(TObject*, TCloseAction&)
{
    // Closing the main window ends the whole application, whatever other windows are open.
    Application->Terminate();
}

void TMain::FormCloseQuery(TObject*, bool& CanClose)
{
    // CanClose is only ever cleared, so when everything is settled it keeps the value it came
    // with.
    if (!SettlePendingWork())
        CanClose = false;
}

// Returns false at the first refusal; the forms after it are not asked.
bool TMain::SettlePendingWork()
{
    // The open document's question comes first.
    if (OrderForm && !OrderForm->ConfirmLeaveDocument())
        return false;
    // Every window, shown or not, stores or refuses what is typed in it.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Top-level widgets that are not forms are skipped, as are this window and the editor,
        // which was already asked above.
        auto* form = dynamic_cast<TForm*>(w);
        if (!form || form == this || form == OrderForm)
            continue;
        if (!form->CloseQuery())
            return false;
    }
    // What no window took care of (the editor's currency row among them): a
    // record still being edited is stored, a new one nothing was typed into
    // is dropped.
    if (!DataModule1)
        return true;
    for (TTable* t : DataModule1->Tables()) {
        if (!t->Editing())
            continue;
        try {
            // An exception is shown and stops the close, so the program stays open on that table.
            t->Refresh();
        } catch (const Exception& e) {
            MessageBox(this, e.Message, QString(), TMsgIcon::Error, TMsgButtons::Ok);
            return false;
        }
    }
    return true;
}

void TMain::ReportBtnClick(TObject*)
{
    // An empty register would look like a folder without documents.
    if (DataModule1->CheckTablesOpen())
        Sort->Show();
}

void TMain::SpeedButton7Click(TObject*)
{
    if (!DataModule1->CheckTablesOpen())
        return;  // every customer would seem to have no documents
    CustForm->Show();
    // The customers are refreshed after the window is shown.
    DataModule1->cust->Refresh();
}

void TMain::SpeedButton3Click(TObject*)
{
    if (!DataModule1->CheckTablesOpen())
        return;  // an empty window would look like an empty folder
    DataModule1->RefreshStockGrid();
    Stocks->Show();
}

void TMain::SpeedButton1Click(TObject*)
{
    if (DataModule1->CheckTablesOpen())
        Emp->Show();
}

void TMain::SpeedButton5Click(TObject*)
{
    if (DataModule1->CheckTablesOpen())
        FillFirm->Show();
}
// The start-up check in DataModule1 passes false and ignores any error; the button and the menu
// pass true.
void TMain::SpeedButton9Click(TObject*) { CheckForUpdate(true); }
void TMain::SpeedButton2Click(TObject*) { Close(); }

void TMain::FilePrinterSetupClick(TObject*) { Dialogs()->PrinterSetup(this); }

void TMain::N9Click(TObject* Sender)
{
    // The sender is passed on to the register window's handler.
    if (DataModule1->CheckTablesOpen())
        Sort->Button1Click(Sender);
}

// Help.pdf is looked up beside the installed program and opened by the system shell.
void TMain::N8Click(TObject*) { ShellOpen(InstallPath(QStringLiteral("Help.pdf"))); }
