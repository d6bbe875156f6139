/*
 * Asks the update server for its version and acts on TUpdateI's Status: -1 means no usable answer,
 * 0 means up to date, 1 means newer, and 1 starts the install. An interactive call shows a
 * progress window and refuses to start while another window is running. A silent call shows no
 * message except at start-up, where the splash gauge shows the install.
 */
#include "app/mainform.h"
#include "app/splash.h"
#include "platform/dialogs.h"
#include "update/updatei.h"

#include <memory>

void TMain::CheckForUpdate(bool interactive)
{
    std::unique_ptr<TUpdateProgress> progress;
    if (interactive) {
        if (UpdateI->Progress)
            return;  // one is running already
        // The window answers while the server is asked and the program downloaded.
        progress = std::make_unique<TUpdateProgress>();
        progress->Show();
    }
    // Declared after progress, so it is destroyed first: UpdateI->Progress is cleared on every
    // return before the window itself is deleted.
    struct Showing {
        TUpdateProgress*& slot;
        ~Showing() { slot = nullptr; }
    } showing{UpdateI->Progress};
    UpdateI->Progress = progress.get();

    UpdateI->CheckVersion(interactive ? 0 : TUpdateI::SilentCheckLimitMs);
    if (progress && progress->Cancelled)
        return;
    // With Status 1 the window stays up, because the install that follows uses it for its gauge
    // and its "Отказ" button.
    if (progress && UpdateI->Status != 1)
        progress->Hide();
    switch (UpdateI->Status) {
    case -1:
        // A silent check that gets no answer tells nobody.
        if (!interactive)
            break;
        if (UpdateI->Fault == TUpdateI::NoAnswer::NotAVersion)
            MessageBox(this,
                       QStringLiteral("Сървърът не върна номер на версия.\nОпитайте отново по-късно; ако това се "
                                      "повтаря, обърнете се към доставчика на програмата."),
                       QString(), TMsgIcon::Warning);
        else if (UpdateI->Fault == TUpdateI::NoAnswer::CutShort)
            MessageBox(this,
                       QStringLiteral("Връзката със сървъра прекъсна, преди да се получи номерът на версията.\n"
                                      "Опитайте отново по-късно с бутона „Обновяване“."),
                       QString(), TMsgIcon::Warning);
        else
            MessageBox(this, QStringLiteral("Няма връзка със сървъра!"), QString(), TMsgIcon::Warning);
        break;
    case 0:
        if (interactive)
            MessageBox(this, QStringLiteral("Вашата версия на програмата е актуална!"), QString(), TMsgIcon::Warning);
        break;
    case 1:
        // The gauge shows only while the splash window is up, at start-up.
        if (SplashForm) {
            SplashForm->CGauge1->SetVisible(true);
            SplashForm->Label1->SetCaption(QStringLiteral("Обновяване..."));
        }
        {
            // StartingUp is true only during this click and only for a silent check, so a later
            // press of the button counts as interactive again.
            struct StartUp {
                bool& flag;
                ~StartUp() { flag = false; }
            } startUp{UpdateI->StartingUp};
            UpdateI->StartingUp = !interactive;
            UpdateI->SpeedButton1->Click();
        }
        break;
    }
}
