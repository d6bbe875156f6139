/*
 * Translates Qt key events into the forms the program's handlers expect: a virtual-key number, a
 * shift state and a typed character. It also builds a replacement key event when a key-press
 * handler swaps the character. FireUserKeyDown ties the key and shift translations to a user
 * handler and reports whether the key is used up, so callers can skip the widget's own handling.
 * The Ctrl+Y helpers give line edits and text boxes redo on Ctrl+Y, either by recognising the key
 * or by redoing directly.
 */
#include "platform/keys.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

WORD VirtualKeyFromQt(int qtKey)
{
    // Qt numbers digits, letters and F1 to F24 consecutively, as the virtual keys here do, so each
    // range maps by offset: Qt::Key_C is Key_A + 2, giving 'A' + 2, which is 'C'.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return static_cast<WORD>('0' + (qtKey - Qt::Key_0));
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return static_cast<WORD>('A' + (qtKey - Qt::Key_A));
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return static_cast<WORD>(VK_F1 + (qtKey - Qt::Key_F1));
    switch (qtKey) {
    case Qt::Key_Backspace: return VK_BACK;
    // Qt reports Shift+Tab as Backtab; it maps to the plain Tab key, and the Shift arrives
    // separately through ShiftFromQt.
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Print: return 44;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Asterisk: return 106;
    case Qt::Key_Plus: return 187;
    case Qt::Key_Comma: return 188;
    case Qt::Key_Minus: return 189;
    case Qt::Key_Period: return 190;
    case Qt::Key_Slash: return 191;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    case Qt::Key_Semicolon: return 186;
    case Qt::Key_Equal: return 187;
    case Qt::Key_QuoteLeft: return 192;
    case Qt::Key_BracketLeft: return 219;
    case Qt::Key_Backslash: return 220;
    case Qt::Key_BracketRight: return 221;
    case Qt::Key_Apostrophe: return 222;
    default: return 0;
    }
}

TShiftState ShiftFromQt(Qt::KeyboardModifiers modifiers)
{
    // Only Shift, Alt and Ctrl carry over; Meta and the keypad flag are dropped.
    TShiftState s = 0;
    if (modifiers & Qt::ShiftModifier)
        s |= ssShift;
    if (modifiers & Qt::AltModifier)
        s |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        s |= ssCtrl;
    return s;
}

char16_t TypedChar(const QKeyEvent* e)
{
    // Keys with fixed control characters answer by key, so Enter gives 13 whatever text the
    // platform attached to it. Any other key gives the first UTF-16 unit of the event's text, or 0
    // when the text is empty.
    switch (e->key()) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Delete: return 0;  // an editing key; some platforms give it text
    default: break;
    }
    const QString t = e->text();
    return t.isEmpty() ? char16_t(0) : t.at(0).unicode();
}

QKeyEvent KeyEventForChar(const QKeyEvent* e, char16_t ch)
{
    // Backspace and Return are rebuilt as the real keys with no modifiers, so the edit performs
    // their editing action. Any other character becomes a Key_unknown press whose text is ch and
    // which keeps only Shift: a handler turning 'a' into 'A' yields text "A".
    switch (ch) {
    case 8: return QKeyEvent(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    case 13: return QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    default:
        return QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, e->modifiers() & Qt::ShiftModifier,
                         QString(QChar(ch)));
    }
}

bool FireUserKeyDown(const TKeyEvent& handler, TObject* sender, const QKeyEvent* e)
{
    if (!handler)
        return false;
    WORD key = VirtualKeyFromQt(e->key());
    // Keys without a virtual-key number never reach the handler and are left to the widget.
    if (key == 0)
        return false;
    bool done = false;
    SafeCall([&] {
        handler(sender, key, ShiftFromQt(e->modifiers()));
        done = true;
    });
    // The handler receives key by reference. Setting it to 0 uses the key up, and so does an
    // exception, which leaves done false.
    return !done || key == 0;
}

namespace {
bool IsCtrlY(const QKeyEvent* e)
{
    // The keypad flag is masked off, so only Ctrl on its own counts; Ctrl+Shift+Y is not a match.
    return e->key() == Qt::Key_Y && (e->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}
}  // namespace

bool IsRedoKey(const QKeyEvent* e) { return IsCtrlY(e) || e->matches(QKeySequence::Redo); }

bool RedoOnCtrlY(QObject* w, QKeyEvent* e)
{
    // A read-only edit still uses up Ctrl+Y without redoing. QPlainTextEdit does not derive from
    // QTextEdit, so both are checked.
    if (e->type() != QEvent::KeyPress || !IsCtrlY(e))
        return false;
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        if (!edit->isReadOnly())
            edit->redo();
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(w)) {
        if (!text->isReadOnly())
            text->redo();
    } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
        if (!rich->isReadOnly())
            rich->redo();
    } else {
        return false;
    }
    e->accept();
    return true;
}
