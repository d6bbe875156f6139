/*
 * Implements the window class on top of QWidget. Loaded applies the window's design values once.
 * Show places and raises the window, and fires OnShow only when a hidden window becomes shown.
 * Close runs OnCloseQuery and then OnClose before it hides the window, or ends the application if
 * the window is the main form. The close box, resizes, clicks and activation from Qt are routed
 * into the same code through SafeCall. A single global TScreen object reports the size of the
 * primary screen.
 */
#include "platform/forms.h"

#include "platform/application.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

TForm::TForm(TComponent* owner) : QWidget(nullptr), TControl(this)
{
    (void)owner;  // the application adopts its forms in CreateForm
    // Qt must not delete the window when it closes, so that a closed form can be shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void TForm::Loaded()
{
    ::LoadDesignProperties(this);
    // Only a non-negative result is used, as an index into the listed names; those names follow
    // the order of TPosition.
    if (const int p = DesignEnum(this, "Position", {"poDesigned", "poScreenCenter"}); p >= 0)
        Position = TPosition(p);
    DesignBool(this, "StayOnTop", StayOnTop);
    if (StayOnTop)
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

void TForm::SetBounds(int left, int top, int width, int height)
{
    move(left, top);
    resize(std::max(0, width), std::max(0, height));
    CheckResize();
}

void TForm::SetClientSize(int width, int height)
{
    resize(width, height);
    CheckResize();
}

void TForm::Show()
{
    const bool wasHidden = !isVisible();
    if (wasHidden && Position == TPosition::poScreenCenter) {
        // Before the first show the frame geometry can still be empty, so the client size is used
        // instead. For example, a 400x300 window on a 1920x1080 screen moves to (760, 390).
        const QSize s = frameGeometry().size().isEmpty() ? size() : frameGeometry().size();
        move((Screen->Width() - s.width()) / 2, (Screen->Height() - s.height()) / 2);
    }
    if (WindowState == TWindowState::wsMaximized)
        QWidget::showMaximized();
    else
        QWidget::show();
    raise();
    activateWindow();
    if (wasHidden && OnShow)
        OnShow(this);
}

void TForm::Hide() { QWidget::hide(); }

void TForm::SetVisible(bool v)
{
    if (v)
        Show();
    else
        Hide();
}

void TForm::Close()
{
    if (closing_)
        return;  // Close() from inside OnClose must not recurse
    closing_ = true;
    // This guard clears closing_ on every return path, including the early returns when the close
    // is refused or cancelled.
    struct Reset {
        bool& f;
        ~Reset() { f = false; }
    } reset{closing_};

    if (!CloseQuery())
        return;
    TCloseAction action = TCloseAction::caHide;
    if (OnClose)
        OnClose(this, action);
    if (action == TCloseAction::caNone)
        return;
    QWidget::hide();
    if (Application && Application->MainForm() == this)
        Application->Terminate();
}

bool TForm::CloseQuery()
{
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

void TForm::Update()
{
    repaint();
    // Only user input is held back, so timers and other queued events can still run during this
    // call.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

TControl* TForm::FindControl(const QString& name) const
{
    // Searches all descendants, not only direct children, and returns the first widget that is a
    // control and whose name matches ignoring case.
    for (QWidget* w : findChildren<QWidget*>())
        if (w->objectName().compare(name, Qt::CaseInsensitive) == 0)
            if (TControl* c = AsControl(w))
                return c;
    return nullptr;
}

void TForm::closeEvent(QCloseEvent* e)
{
    // The close box: run the class library's close sequence; we hide ourselves.
    e->ignore();
    SafeCall([this] { Close(); });
}

void TForm::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    SafeCall([this] { CheckResize(); });
}

void TForm::mousePressEvent(QMouseEvent* e)
{
    QWidget::mousePressEvent(e);
    if (OnClick)
        SafeCall([this] { OnClick(this); });
}

bool TForm::event(QEvent* e)
{
    const bool handled = QWidget::event(e);
    if (e->type() == QEvent::WindowActivate && OnActivate)
        SafeCall([this] { OnActivate(this); });
    return handled;
}

// ---- TScreen ----

int TScreen::Width() const
{
    QScreen* s = QGuiApplication::primaryScreen();
    // With no primary screen the size falls back to 1024 by 768.
    return s ? s->geometry().width() : 1024;
}

int TScreen::Height() const
{
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 768;
}

QPoint TScreen::CursorPos() const { return QCursor::pos(); }

static TScreen screenInstance;
TScreen* Screen = &screenInstance;
