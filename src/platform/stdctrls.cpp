/*
 * Wraps Qt widgets as the class library's label, edit, masked edit, up-down and date-picker
 * controls, routing Qt's events to the user handlers OnChange, OnKeyDown, OnKeyPress, OnEnter and
 * OnExit. Each control's LoadDesignProperties reads designer values from dynamic properties and
 * then applies them through the same setters the program calls. The label draws its caption itself
 * and, with AutoSize on, re-measures its bounds after every change that affects size. The edits
 * fire OnChange for user edits and for a SetText that changes the text, but never for the silent
 * writes used internally. An up-down steps a clamped position and shows it in an associated edit
 * whose Up and Down keys it intercepts.
 */
#include "platform/stdctrls.h"

#include "platform/locale.h"
#include "platform/stdctrls_internal.h"
#include "platform/sysutils.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVariant>

#include <climits>

using namespace stdctrls;

// The edit keeps these keys from OnKeyPress. Shortcuts such as Ctrl+C carry a control character as
// text, so without this check they would reach the handler as typed characters.
bool stdctrls::IsEditingShortcut(const QKeyEvent* e)
{
    for (QKeySequence::StandardKey k : {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Paste,
                                        QKeySequence::Cut, QKeySequence::Undo})
        if (e->matches(k))
            return true;
    return IsRedoKey(e);
}

namespace {

// The characters the label draws on one line: with accelerators on, a single
// '&' is a mark (not drawn) and "&&" draws one '&'.
QString VisibleText(const QString& line, bool accel)
{
    if (!accel)
        return line;
    QString out;
    out.reserve(line.size());
    // Tracing "a&&b&c": the doubled '&' emits one '&', and the single '&' is skipped so 'c'
    // follows directly, giving "a&bc". A trailing lone '&' adds nothing.
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == QLatin1Char('&')) {
            if (i + 1 < line.size() && line[i + 1] == QLatin1Char('&'))
                out += QLatin1Char('&');
            ++i;
            if (i < line.size() && line[i] != QLatin1Char('&'))
                out += line[i];
            continue;
        }
        out += line[i];
    }
    return out;
}

QStringList CaptionLines(const QString& caption)
{
    // Trailing '\r' is chopped so CRLF captions measure and draw like LF ones. An empty caption
    // yields a single empty line.
    QStringList lines = caption.split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return lines;
}

}  // namespace

// ---- TLabel ----

TLabel::TLabel(QWidget* parent) : QLabel(parent), TControl(this) {}

void TLabel::SetCaption(const QString& caption)
{
    // An unchanged caption returns early, sparing a re-measure and a repaint.
    if (caption == QLabel::text())
        return;
    QLabel::setText(caption);
    AdjustBounds();
    update();
}

void TLabel::SetAutoSize(bool on)
{
    // Turning AutoSize off keeps the current bounds, since AdjustBounds then returns at once.
    autoSize_ = on;
    AdjustBounds();
}

void TLabel::SetShowAccelChar(bool on)
{
    showAccelChar_ = on;
    AdjustBounds();
    update();
}

void TLabel::SetAlignment(TAlignment a)
{
    alignment_ = a;
    update();
}

void TLabel::SetLayout(TTextLayout l)
{
    layout_ = l;
    update();
}

void TLabel::SetWordWrap(bool on)
{
    wordWrap_ = on;
    AdjustBounds();
    update();
}

void TLabel::SetTransparent(bool on)
{
    transparent_ = on;
    // The background is filled only when the label is opaque and its color maps to a valid QColor.
    setAutoFillBackground(!on && ColorToQColor(Color()).isValid());
    update();
}

void TLabel::SetColor(TColor c)
{
    TControl::SetColor(c);
    // A transparent label keeps its background unfilled whatever color is set.
    if (transparent_)
        setAutoFillBackground(false);
}

void TLabel::FontChanged()
{
    // The label is re-measured with the new font before the base handler runs.
    AdjustBounds();
    TControl::FontChanged();
}

void TLabel::LoadDesignProperties()
{
    // Read before the base applies the design font, which re-measures a label.
    DesignBool(this, "AutoSize", autoSize_);
    DesignBool(this, "ShowAccelChar", showAccelChar_);
    // Without a designed WordWrap value, the flag follows the QLabel's own setting.
    if (!DesignBool(this, "WordWrap", wordWrap_))
        wordWrap_ = QLabel::wordWrap();
    // The default alignment comes from the Qt alignment: right wins over horizontal centre, and
    // anything else is left-justified.
    const Qt::Alignment qt = QLabel::alignment();
    const int fromQt = qt & Qt::AlignRight ? taRightJustify : qt & Qt::AlignHCenter ? taCenter : taLeftJustify;
    alignment_ = static_cast<TAlignment>(
        DesignEnum(this, "Alignment", {"taLeftJustify", "taRightJustify", "taCenter"}, fromQt));
    layout_ = static_cast<TTextLayout>(DesignEnum(this, "Layout", {"tlTop", "tlCenter", "tlBottom"}, layout_));
    TControl::LoadDesignProperties();
    // Transparent is applied after the base has loaded its properties, so SetTransparent tests the
    // color as it stands by then.
    bool transparent = transparent_;
    if (DesignBool(this, "Transparent", transparent))
        SetTransparent(transparent);
    // The label is re-measured once every size-affecting value has been read, and then checked for
    // resize.
    AdjustBounds();
    CheckResize();
}

// Only horizontal placement lives in these flags; vertical layout is done by shifting the drawing
// area in paintEvent.
int TLabel::DrawFlags() const
{
    int flags = alignment_ == taRightJustify ? Qt::AlignRight
                : alignment_ == taCenter     ? Qt::AlignHCenter
                                             : Qt::AlignLeft;
    if (showAccelChar_)
        flags |= Qt::TextShowMnemonic;
    if (wordWrap_)
        flags |= Qt::TextWordWrap;
    return flags;
}

void TLabel::AdjustBounds()
{
    if (!autoSize_)
        return;
    const QFontMetrics fm(font());
    int w = width();
    int h = 0;
    // With wrapping, the width is kept and only the height is measured, inside a rect at least 1
    // wide and nearly unbounded in height. An empty caption is measured as a blank so the height
    // stays one line.
    if (wordWrap_) {
        const QString text = CaptionLines(Caption()).join(QLatin1Char('\n'));
        h = fm.boundingRect(QRect(0, 0, std::max(1, w), INT_MAX / 2), DrawFlags() | Qt::AlignTop,
                            text.isEmpty() ? QStringLiteral(" ") : text)
                .height();
    } else {
        QStringList lines = CaptionLines(Caption());
        // An empty caption still measures one line, as wide as a blank.
        if (lines.size() == 1 && VisibleText(lines[0], showAccelChar_).isEmpty())
            lines[0] = QStringLiteral(" ");
        // Without wrapping, the width is the widest visible line and the height is lines times the
        // font height: "Name\nA&ddress" with accelerators on is "Address" wide and two lines high.
        w = 0;
        for (const QString& l : lines)
            w = std::max(w, fm.horizontalAdvance(VisibleText(l, showAccelChar_)));
        h = static_cast<int>(lines.size()) * fm.height();
    }
    int left = Left();
    if (alignment_ == taRightJustify)
        left += Width() - w;  // a right-aligned label keeps its right edge
    SetBounds(left, Top(), w, h);
}

void TLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const QStringList lines = CaptionLines(Caption());
    const QFontMetrics fm(font());
    const int flags = DrawFlags();
    QRect area = rect();
    if (wordWrap_) {
        const QString text = lines.join(QLatin1Char('\n'));
        // Centring puts the text top at (height − textHeight) / 2: a height of 40 and text of 20
        // give 10. Text taller than the label gives a negative top.
        const int textHeight = fm.boundingRect(area, flags, text).height();
        if (layout_ == tlCenter)
            area.setTop((height() - textHeight) / 2);
        else if (layout_ == tlBottom)
            area.setTop(height() - textHeight);
        p.drawText(area, flags | Qt::AlignTop, text);
        return;
    }
    const int lineHeight = fm.height();
    const int textHeight = static_cast<int>(lines.size()) * lineHeight;
    int y = layout_ == tlCenter ? (height() - textHeight) / 2 : layout_ == tlBottom ? height() - textHeight : 0;
    for (const QString& line : lines) {
        // Each line is drawn in its own one-line rect, so the line count and height match what
        // AdjustBounds measured.
        p.drawText(QRect(0, y, width(), lineHeight), flags | Qt::AlignTop | Qt::TextSingleLine, line);
        y += lineHeight;
    }
}

void TLabel::mousePressEvent(QMouseEvent* e)
{
    QLabel::mousePressEvent(e);
    e->accept();  // the click is the label's, not the panel's or window's below it
}

void TLabel::mouseReleaseEvent(QMouseEvent* e)
{
    QLabel::mouseReleaseEvent(e);
    ReleaseToClick(e);
}

void TLabel::mouseDoubleClickEvent(QMouseEvent* e)
{
    QLabel::mouseDoubleClickEvent(e);
    DoubleClickToDblClick();
}

// ---- TCustomEdit ----

TCustomEdit::TCustomEdit(QWidget* parent) : QLineEdit(parent), TControl(this)
{
    // textEdited fires only for user edits; programmatic changes reach OnChange through SetText
    // instead.
    QObject::connect(this, &QLineEdit::textEdited, this, [this] { FireUser(OnChange, this); });
}

TEdit::TEdit(QWidget* parent) : TCustomEdit(parent) {}

void TCustomEdit::SetText(const QString& text)
{
    const QString before = QLineEdit::text();
    QLineEdit::setText(text);  // textChanged is not ours: nothing fires twice
    // Comparing with the earlier text means setting an identical text fires nothing, and a text
    // truncated by MaxLength fires only if it differs.
    if (QLineEdit::text() != before && OnChange)
        OnChange(this);
}

void TCustomEdit::SetTextSilently(const QString& text) { QLineEdit::setText(text); }

int TCustomEdit::MaxLength() const
{
    const int n = QLineEdit::maxLength();
    // 32767 is QLineEdit's default limit and stands for "no limit" here, so SetMaxLength(0) stores
    // 32767 and MaxLength() then reports 0.
    return n >= 32767 ? 0 : n;
}

void TCustomEdit::SetMaxLength(int n) { setMaxLength(n <= 0 ? 32767 : n); }

void TCustomEdit::LoadDesignProperties()
{
    TControl::LoadDesignProperties();
    const QVariant max = property("MaxLength");
    if (max.isValid())
        SetMaxLength(max.toInt());
    bool readOnly = false;
    // Read-only changes only when the design names it; otherwise the widget keeps its current
    // state.
    if (DesignBool(this, "ReadOnly", readOnly))
        setReadOnly(readOnly);
}

void TCustomEdit::keyPressEvent(QKeyEvent* e)
{
    // The order matters: OnKeyDown sees the key first and can use it up before redo, OnKeyPress or
    // the edit see it.
    if (FireUserKeyDown(OnKeyDown, this, e)) {
        e->accept();
        return;
    }
    if (RedoOnCtrlY(this, e))
        return;
    const char16_t typed = TypedChar(e);
    // Only keys that type a character and are not editing shortcuts reach OnKeyPress.
    if (typed != 0 && OnKeyPress && !IsEditingShortcut(e)) {
        char16_t key = typed;
        bool done = false;
        SafeCall([&] {
            OnKeyPress(this, key);
            done = true;
        });
        // An exception in the handler, or a key set to 0, swallows the key so the edit never types
        // it.
        if (!done || key == 0) {
            e->accept();
            return;
        }
        if (key != typed) {
            // A replaced character is typed through a synthesized event, for example 'a' changed
            // to 'A'. The original event takes that event's accepted state.
            QKeyEvent other = KeyEventForChar(e, key);
            QLineEdit::keyPressEvent(&other);
            e->setAccepted(other.isAccepted());
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
}

void TCustomEdit::mouseReleaseEvent(QMouseEvent* e)
{
    QLineEdit::mouseReleaseEvent(e);
    ReleaseToClick(e);
}

void TCustomEdit::mouseDoubleClickEvent(QMouseEvent* e)
{
    QLineEdit::mouseDoubleClickEvent(e);
    DoubleClickToDblClick();
}

void TCustomEdit::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    // OnEnter runs after Qt has finished its own focus handling, and OnExit likewise after focus
    // has gone.
    FireUser(OnEnter, this);
}

void TCustomEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    FireUser(OnExit, this);
}

// ---- TMaskEdit ----

namespace {
// The class library's mask characters as Qt's; other characters are literals.
QString MaskToQt(const QString& mask)
{
    // Tracing "(999) 000": '9' becomes Qt's optional digit '0' and '0' becomes its required digit
    // '9', while the parentheses and space pass through, giving "(000) 999".
    QString out;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        switch (c.unicode()) {
        case '0': out += QLatin1Char('9'); break;  // digit required
        case '9': out += QLatin1Char('0'); break;  // digit optional
        case '#': out += QLatin1Char('#'); break;
        case 'L': out += QLatin1Char('A'); break;
        case 'l': out += QLatin1Char('a'); break;
        case 'A': out += QLatin1Char('N'); break;
        case 'a': out += QLatin1Char('n'); break;
        case 'C': out += QLatin1Char('X'); break;
        case 'c': out += QLatin1Char('x'); break;
        case '>': out += QLatin1Char('>'); break;
        case '<':
            // The pair "<>" turns case conversion off, which Qt writes as '!'; a lone '<' stays
            // lowercase conversion.
            if (i + 1 < mask.size() && mask[i + 1] == QLatin1Char('>')) {
                out += QLatin1Char('!');
                ++i;
            } else {
                out += QLatin1Char('<');
            }
            break;
        case '!': break;  // blank trimming: no counterpart, not needed
        case '\\':
            // An escaped character is copied with its backslash; a backslash at the very end is
            // dropped.
            if (i + 1 < mask.size()) {
                out += QLatin1Char('\\');
                out += mask[++i];
            }
            break;
        default:
            // A literal that Qt would read as a mask character is escaped: 'H' becomes "\H".
            if (QStringLiteral("9aANXxHhBbDd<>!;[]{}").contains(c))
                out += QLatin1Char('\\');
            out += c;
        }
    }
    return out;
}
}  // namespace

TMaskEdit::TMaskEdit(QWidget* parent) : TCustomEdit(parent) {}

void TMaskEdit::SetEditMask(const QString& mask)
{
    editMask_ = mask;
    // The mask has the form mask;save;blank. Only the first and third parts are read, and the
    // blank defaults to '_' when the third part is missing or empty.
    const QStringList parts = mask.split(QLatin1Char(';'));
    blank_ = parts.size() >= 3 && !parts[2].isEmpty() ? parts[2].at(0) : QChar(QLatin1Char('_'));
    // setInputMask rewrites the text, so the shown text is captured first and written back without
    // firing OnChange. An empty first part removes the input mask.
    const QString shown = QLineEdit::text();
    if (parts[0].isEmpty())
        setInputMask(QString());
    else
        setInputMask(MaskToQt(parts[0]) + QLatin1Char(';') + blank_);
    SetTextSilently(shown);
}

QString TMaskEdit::Text() const
{
    if (editMask_.isEmpty())
        return QLineEdit::text();
    // With a mask, the text includes literals and blank characters as displayed.
    return displayText();
}

void TMaskEdit::SetText(const QString& text)
{
    // Change is judged on the displayed form, so a text that formats to the same display fires
    // nothing.
    const QString before = displayText();
    QLineEdit::setText(text);
    if (displayText() != before && OnChange)
        OnChange(this);
}

void TMaskEdit::LoadDesignProperties()
{
    TCustomEdit::LoadDesignProperties();
    const QVariant mask = property("EditMask");
    if (mask.isValid())
        SetEditMask(mask.toString());
}

// ---- TUpDown ----

TUpDown::TUpDown(QWidget* parent)
    : QWidget(parent), TControl(this), up_(new QToolButton(this)), down_(new QToolButton(this))
{
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    // Auto-repeat lets a held button keep stepping, and NoFocus leaves the keyboard focus in the
    // edit.
    for (QToolButton* b : {up_, down_}) {
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
    }
    QObject::connect(up_, &QToolButton::clicked, this, [this] { Click(true); });
    QObject::connect(down_, &QToolButton::clicked, this, [this] { Click(false); });
}

TCustomEdit* TUpDown::Associate() const
{
    return associate_ ? static_cast<TCustomEdit*>(associate_.data()) : nullptr;
}

void TUpDown::SetAssociate(TCustomEdit* edit)
{
    // The event filter moves from the old edit to the new one. The position is then written
    // without firing OnChange.
    if (associate_)
        associate_->removeEventFilter(this);
    associate_ = edit;
    if (edit)
        edit->installEventFilter(this);  // Up and Down in the edit step too
    WriteSilently();
}

void TUpDown::WriteSilently()
{
    if (TCustomEdit* e = Associate())
        e->QLineEdit::setText(FormatPosition(position_));
}

QString TUpDown::FormatPosition(int v) const
{
    // The value is widened before abs so INT_MIN's magnitude fits. With thousands on and ',' as
    // separator, -1234567 gives "1234567", then "1234,567", then "1,234,567", and finally
    // "-1,234,567".
    QString digits = QString::number(std::abs(static_cast<long long>(v)));
    const QChar sep = FormatSettings().ThousandSeparator;
    if (thousands_ && !sep.isNull())
        for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
            digits.insert(i, sep);
    return v < 0 ? QLatin1Char('-') + digits : digits;
}

void TUpDown::SetPosition(int v)
{
    // Clamping uses the smaller and larger of min and max, so reversed bounds such as 10 and 0
    // still clamp to 0..10.
    position_ = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
    if (TCustomEdit* e = Associate())
        e->SetText(FormatPosition(position_));
}

void TUpDown::Step(int delta)
{
    // Start from what the edit shows, as the user may have typed another value.
    if (TCustomEdit* e = Associate()) {
        QString t = e->Text();
        // Separators, spaces and no-break spaces are stripped before parsing: "1 200" with
        // increment 1 steps to 1201. An unparsable text keeps the stored position.
        t.remove(FormatSettings().ThousandSeparator);
        t.remove(QLatin1Char(' '));
        t.remove(QChar(0x00A0));
        bool ok = false;
        const int shown = t.toInt(&ok);
        if (ok)
            position_ = shown;
    }
    SetPosition(position_ + delta);
}

void TUpDown::Click(bool up)
{
    // Step can reach OnChange through the edit's SetText, so it runs inside SafeCall.
    SafeCall([&] { Step(up ? increment_ : -increment_); });
}

void TUpDown::LoadDesignProperties()
{
    // Min and Max are read before Position so the designed position is clamped to the designed
    // range, without firing OnChange. The associate is found by object name in the window; a
    // missing or non-edit widget leaves none.
    TControl::LoadDesignProperties();
    const QVariant mn = property("Min");
    if (mn.isValid())
        min_ = mn.toInt();
    const QVariant mx = property("Max");
    if (mx.isValid())
        max_ = mx.toInt();
    const QVariant inc = property("Increment");
    if (inc.isValid())
        increment_ = inc.toInt();
    DesignBool(this, "Thousands", thousands_);
    const QVariant pos = property("Position");
    if (pos.isValid())
        position_ = std::clamp(pos.toInt(), std::min(min_, max_), std::max(min_, max_));
    const QVariant assoc = property("Associate");
    if (assoc.isValid()) {
        auto* edit = dynamic_cast<TCustomEdit*>(window()->findChild<QWidget*>(assoc.toString()));
        SetAssociate(edit);
    } else {
        WriteSilently();
    }
}

void TUpDown::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The lower button takes the odd pixel: a height of 21 splits into 10 and 11.
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    down_->setGeometry(0, half, width(), height() - half);
    SafeCall([this] { CheckResize(); });
}

bool TUpDown::eventFilter(QObject* watched, QEvent* e)
{
    // Type first: events of an edit being destroyed come here too, and comparing
    // with associate_ casts to the edit's type.
    if (e->type() == QEvent::KeyPress && watched == associate_) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Up and Down are consumed so the edit never sees them; other keys pass on to the edit.
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Click(key == Qt::Key_Up);
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

// ---- TDateTimePicker ----

QString DisplayFormatToQt(const QString& format)
{
    QString out;
    // Literal text is wrapped in single quotes, with any quote inside doubled, as Qt's formats
    // expect.
    auto quoted = [&out](const QString& lit) {
        if (lit.isEmpty())
            return;
        QString q = lit;
        q.replace(QLatin1Char('\''), QStringLiteral("''"));
        out += QLatin1Char('\'') + q + QLatin1Char('\'');
    };
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format[i];
        // Both quote kinds are accepted but always emitted single-quoted. An unterminated quote
        // runs to the end of the format.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quoted text; a doubled quote inside stands for the quote itself.
            QString lit;
            ++i;
            while (i < format.size()) {
                if (format[i] == c) {
                    if (i + 1 < format.size() && format[i + 1] == c) {
                        lit += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                lit += format[i++];
            }
            quoted(lit);
            continue;
        }
        // A format is read in runs of one repeated character: "dd/MM/yy 'at' h" comes out
        // unchanged. Any single 'y', or a pair, becomes "yy"; three or more become "yyyy". A 't'
        // run becomes "AP", and any other letter is quoted.
        qsizetype n = 1;
        while (i + n < format.size() && format[i + n] == c)
            ++n;
        const QString run(n, c);
        switch (c.unicode()) {
        case 'd': out += QString(std::min<qsizetype>(n, 4), QLatin1Char('d')); break;
        case 'M': out += QString(std::min<qsizetype>(n, 4), QLatin1Char('M')); break;
        case 'y': out += n <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy"); break;
        case 'h':
        case 'H':
        case 'm':
        case 's': out += QString(std::min<qsizetype>(n, 2), c); break;
        case 't': out += QStringLiteral("AP"); break;
        default:
            if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
                quoted(run);  // a letter Qt would read as a field
            else
                out += run;
        }
        i += n;
    }
    return out;
}

TDateTimePicker::TDateTimePicker(QWidget* parent) : QDateEdit(parent), TControl(this)
{
    setCalendarPopup(true);
    // This lowers QDateEdit's default minimum date. SetFormat with an empty string selects the
    // short date format.
    setMinimumDate(QDate(100, 1, 1));
    SetFormat(QString());
    // dateChanged fires for every change, including programmatic ones, so SetDate blocks it and
    // fires OnChange itself.
    QObject::connect(this, &QDateEdit::dateChanged, this, [this] { FireUser(OnChange, this); });
}

void TDateTimePicker::SetDate(const QDate& d)
{
    // An invalid date throws, and an unchanged date does nothing, so OnChange fires exactly once
    // per real change.
    if (!d.isValid())
        throw EConvertError(InvalidDateText());
    if (d == date())
        return;
    {
        const QSignalBlocker block(this);
        setDate(d);
    }
    if (OnChange)
        OnChange(this);
}

void TDateTimePicker::SetFormat(const QString& format)
{
    format_ = format;
    // An empty format uses the locale's short date format as given, without translation.
    setDisplayFormat(format.isEmpty() ? FormatSettings().ShortDateFormat : DisplayFormatToQt(format));
}

void TDateTimePicker::LoadDesignProperties()
{
    TControl::LoadDesignProperties();
    const QVariant f = property("Format");
    if (f.isValid())
        SetFormat(f.toString());
}
