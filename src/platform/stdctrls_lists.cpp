// Memos, the combo box and the list box: the controls whose content is a list
// of lines kept in step with a TStrings view.
#include "platform/stdctrls.h"

#include "platform/printer.h"
#include "platform/stdctrls_internal.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPrinter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

using namespace stdctrls;

namespace {

// The document's text with LF line breaks and no-break spaces kept.
QString RawText(const QTextDocument* doc)
{
    // toRawText, unlike toPlainText, keeps no-break spaces as they are, but it marks each block
    // break with U+2029 and a soft break with U+2028. The loop turns both into '\n', so the result
    // compares directly with the LF text that TMemoLines caches and joins.
    QString t = doc->toRawText();
    for (QChar& c : t)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = QLatin1Char('\n');
    return t;
}

// The text as the printer gets it. A font set in pixels (a design's font
// height) is turned into points at the screen's resolution: pixels would be
// printer pixels and the text would shrink to a dot.
std::unique_ptr<QTextDocument> PrintableCopy(const QTextDocument* doc, qreal screenDpi)
{
    // There are 72 points to an inch, so 16 pixels at a 96 dpi screen gives 16 * 72 / 96 = 12
    // points.
    const auto points = [screenDpi](int pixels) { return pixels * 72.0 / screenDpi; };
    // The clone gets the converted fonts, so the document on screen keeps its pixel sizes.
    std::unique_ptr<QTextDocument> copy(doc->clone());
    QFont font = doc->defaultFont();
    // pixelSize() is -1 for a font sized in points, so only a font set in pixels is converted.
    if (font.pixelSize() > 0)
        font.setPointSizeF(points(font.pixelSize()));
    copy->setDefaultFont(font);
    QTextCursor cursor(copy.get());
    for (QTextBlock block = copy->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            // Fragments sized in points, or not sized at all, are left as they are.
            if (!format.hasProperty(QTextFormat::FontPixelSize))
                continue;
            const int pixels = format.intProperty(QTextFormat::FontPixelSize);
            // The pixel size is removed before the point size is set, so that only the point size
            // stays on the fragment. A size of 0 or less is just dropped, and the fragment then
            // falls back to the default font.
            format.clearProperty(QTextFormat::FontPixelSize);
            if (pixels > 0)
                format.setFontPointSize(points(pixels));
            // The cursor selects exactly this fragment, and setCharFormat replaces its whole
            // format with the edited copy.
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
    return copy;
}

// A final line break shows no extra line.
QStringList SplitLines(const QString& text)
{
    // An empty text is no lines at all, not one empty line.
    if (text.isEmpty())
        return {};
    // "a\n\n" splits into ["a", "", ""], and dropping the last entry gives ["a", ""]: one empty
    // line that is really there.
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// CR LF must be replaced before a lone CR. Done the other way round, "\r\n" would become "\n\n",
// which is two line breaks.
QString ToLf(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Expects LF-only text, as ToLf and RawText produce. Each LF becomes CR LF, so "a\nb" gives
// "a\r\nb".
QString ToCrLf(QString text)
{
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

// Sets the flag for the guard's scope and clears it on exit, also when an exception leaves the
// scope. It always resets to false rather than to the value it found, so guards must not nest on
// one flag.
struct FlagGuard {
    bool& flag;
    explicit FlagGuard(bool& f) : flag(f) { flag = true; }
    ~FlagGuard() { flag = false; }
};

// There is no as-needed policy here: ssNone hides both bars even when the text overflows, and
// ssBoth shows both even when nothing overflows.
void ApplyScrollBars(QAbstractScrollArea* area, TScrollStyle s)
{
    area->setHorizontalScrollBarPolicy(s == ssHorizontal || s == ssBoth ? Qt::ScrollBarAlwaysOn
                                                                       : Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(s == ssVertical || s == ssBoth ? Qt::ScrollBarAlwaysOn
                                                                   : Qt::ScrollBarAlwaysOff);
}

// The names are listed in the order of the TScrollStyle values, ssNone to ssBoth, and the cast
// relies on DesignEnum returning a position in that list or the fallback.
TScrollStyle ReadScrollBars(const QWidget* w, TScrollStyle fallback)
{
    return static_cast<TScrollStyle>(
        DesignEnum(w, "ScrollBars", {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"}, fallback));
}

}  // namespace

// ---- TMemoLines ----

TMemoLines::TMemoLines(QTextDocument* doc, std::function<void()> codeChange,
                       std::function<void()> userChange)
    : doc_(doc), codeChange_(std::move(codeChange)), userChange_(std::move(userChange))
{
    // text_ caches the document's text and items_ its lines. Reload and Apply compare against
    // text_ to tell a real text change from a format change.
    text_ = RawText(doc_);
    items_ = SplitLines(text_);
    // contentsChanged also fires for Apply's own edits. pushing_ is true during those edits, so an
    // edit made by code is never reported as a user's edit. The document is the connection's
    // context, so the connection ends if the document goes first.
    connection_ = QObject::connect(doc_, &QTextDocument::contentsChanged, doc_, [this] {
        if (!pushing_)
            Reload();
    });
}

// The lambda captures this, so the connection must end with this object even while the document
// lives on.
TMemoLines::~TMemoLines() { QObject::disconnect(connection_); }

// Runs after every document change that is not Apply's. Only a changed text splits the lines again
// and fires userChange_.
void TMemoLines::Reload()
{
    const QString now = RawText(doc_);
    if (now == text_)
        return;  // a format change, not a text change
    text_ = now;
    items_ = SplitLines(now);
    if (userChange_)
        userChange_();
}

// TStrings calls this after each edit of items_. The lines are joined with LF and no final break,
// so ["a", "b"] goes to the document as "a\nb".
void TMemoLines::Changed() { Apply(items_.join(QLatin1Char('\n'))); }

// items_ is set from the text before Apply, so "a\n" gives the lines ["a"] while the document
// keeps "a\n" with its final break.
void TMemoLines::SetDocText(const QString& text)
{
    items_ = SplitLines(text);
    Apply(text);
}

// When the text is unchanged, only the cache is updated and no change is reported. Otherwise just
// the differing middle is replaced. For example, old "ab\ncd" and new "ab\ncXd": the prefix is 4,
// the suffix is 1, and "X" is inserted at 4. The limit common - prefix keeps the suffix from
// overlapping the prefix: for "aa" to "aaa" the prefix is 2, the suffix 0, and one "a" is inserted
// at 2.
void TMemoLines::Apply(const QString& text)
{
    const QString old = RawText(doc_);
    if (old == text) {
        text_ = text;
        return;
    }
    {
        // Replace only what differs, so that adding a line to a long text stays cheap.
        const FlagGuard guard(pushing_);
        const qsizetype common = std::min(old.size(), text.size());
        qsizetype prefix = 0;
        while (prefix < common && old[prefix] == text[prefix])
            ++prefix;
        qsizetype suffix = 0;
        while (suffix < common - prefix && old[old.size() - 1 - suffix] == text[text.size() - 1 - suffix])
            ++suffix;
        QTextCursor c(doc_);
        c.setPosition(static_cast<int>(prefix));
        c.setPosition(static_cast<int>(old.size() - suffix), QTextCursor::KeepAnchor);
        // A selection is replaced by the text, an empty selection takes the text as an insert, and
        // an empty text is a pure deletion.
        c.insertText(text.mid(prefix, text.size() - prefix - suffix));
    }
    // The cache is updated after the guard ends. The contentsChanged signal raised during the edit
    // was already ignored, so Reload will not fire for it later.
    text_ = text;
    if (codeChange_)
        codeChange_();
}

// ---- TCustomMemo / TMemo ----

namespace {
// Lines kept in step with a memo's document; a change made by code fires
// onChange directly, a user's edit through SafeCall.
TMemoLines* NewMemoLines(QTextDocument* doc, TControl* self, const TNotifyEvent& onChange)
{
    // onChange is captured by reference to the control's OnChange member, so a handler assigned
    // later is still called. The reference stays valid because each control deletes its lines
    // object in its own destructor. A change made by code calls the handler directly, so an
    // exception from it reaches the code that changed the lines.
    return new TMemoLines(
        doc,
        [self, &onChange] {
            if (onChange)
                onChange(self);
        },
        [self, &onChange] { FireUser(onChange, self); });
}
}  // namespace

// lines_ is built on document(), which already exists once the QPlainTextEdit base is constructed.
// Then the default scrollBars_ is applied.
TCustomMemo::TCustomMemo(QWidget* parent) : QPlainTextEdit(parent), TControl(this)
{
    lines_ = NewMemoLines(document(), this, OnChange);
    ApplyScrollBars(this, scrollBars_);
}

// The derived destructor runs before the base destructors, so the document is still alive while
// the lines object disconnects from it.
TCustomMemo::~TCustomMemo() { delete lines_; }

TMemo::TMemo(QWidget* parent) : TCustomMemo(parent) {}

// The memo's text has CR LF breaks and no final break unless the document ends with one: "a\nb"
// gives "a\r\nb".
QString TCustomMemo::Text() const { return ToCrLf(lines_->DocText()); }
// Breaks are turned into LF before the lines are split, so "a\r\nb\r\n" becomes the document
// "a\nb\n" with the lines ["a", "b"].
void TCustomMemo::SetText(const QString& text) { lines_->SetDocText(ToLf(text)); }

void TCustomMemo::SetWordWrap(bool on)
{
    setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TCustomMemo::SetScrollBars(TScrollStyle s)
{
    scrollBars_ = s;
    ApplyScrollBars(this, s);
}

// The base properties load first. WordWrap and ReadOnly change only when DesignBool returns true,
// while the scroll bars are always set again, falling back to the current style.
void TCustomMemo::LoadDesignProperties()
{
    TControl::LoadDesignProperties();
    bool on = false;
    if (DesignBool(this, "WordWrap", on))
        SetWordWrap(on);
    if (DesignBool(this, "ReadOnly", on))
        setReadOnly(on);
    SetScrollBars(ReadScrollBars(this, scrollBars_));
}

// When RedoOnCtrlY reports the key as handled, the base editor never receives it.
void TCustomMemo::keyPressEvent(QKeyEvent* e)
{
    if (!RedoOnCtrlY(this, e))
        QPlainTextEdit::keyPressEvent(e);
}

void TCustomMemo::mouseReleaseEvent(QMouseEvent* e)
{
    // The base handles the release first, so selection and cursor are updated before the click is
    // reported.
    QPlainTextEdit::mouseReleaseEvent(e);
    ReleaseToClick(e, false);
}

void TCustomMemo::mouseDoubleClickEvent(QMouseEvent* e)
{
    QPlainTextEdit::mouseDoubleClickEvent(e);
    DoubleClickToDblClick();
}

// ---- TRichEdit ----

TRichEdit::TRichEdit(QWidget* parent) : QTextEdit(parent), TControl(this)
{
    // Pasted or dropped content is taken as plain text. The rich edit also starts without
    // wrapping.
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::NoWrap);
    // This is the same line mirroring as in TCustomMemo, so Lines, Text and OnChange behave the
    // same way.
    lines_ = NewMemoLines(document(), this, OnChange);
    ApplyScrollBars(this, scrollBars_);
}

TRichEdit::~TRichEdit() { delete lines_; }

QString TRichEdit::Text() const { return ToCrLf(lines_->DocText()); }
void TRichEdit::SetText(const QString& text) { lines_->SetDocText(ToLf(text)); }

void TRichEdit::SetWordWrap(bool on) { setLineWrapMode(on ? QTextEdit::WidgetWidth : QTextEdit::NoWrap); }

void TRichEdit::SetScrollBars(TScrollStyle s)
{
    scrollBars_ = s;
    ApplyScrollBars(this, s);
}

// The title becomes the print job's document name. A copy of the document is printed, with pixel
// fonts turned into points at this widget's vertical dpi. QTextDocument::print returns nothing, so
// the printer's error state is the only failure signal, and it raises EPrinter.
void TRichEdit::Print(const QString& title)
{
    Printer()->CheckTarget();
    QPrinter* printer = Printer()->QtPrinter();
    printer->setDocName(title);
    PrintableCopy(document(), logicalDpiY())->print(printer);
    if (printer->printerState() == QPrinter::Error)
        throw EPrinter(PrintFailedText());
}

void TRichEdit::CopyToClipboard()
{
    // Without a selection nothing is copied, and the clipboard keeps what it held.
    if (textCursor().hasSelection())
        copy();
}

QString TRichEdit::SelText() const
{
    // selectedText marks paragraph breaks with U+2029. These become LF and then CR LF, so a
    // two-line selection reads "a\r\nb".
    return ToCrLf(textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')));
}

void TRichEdit::LoadDesignProperties()
{
    // This loads the design properties the same way as TCustomMemo::LoadDesignProperties.
    TControl::LoadDesignProperties();
    bool on = false;
    if (DesignBool(this, "WordWrap", on))
        SetWordWrap(on);
    if (DesignBool(this, "ReadOnly", on))
        setReadOnly(on);
    SetScrollBars(ReadScrollBars(this, scrollBars_));
}

// ---- TWidgetItems ----

TWidgetItems::~TWidgetItems()
{
    // Each connection's lambda captures this, so all of them are cut before the object goes.
    for (const auto& c : connections_)
        QObject::disconnect(c);
}

// Every model signal that can add, drop, move or rename rows refreshes items_, unless pushing_
// shows that the change comes from EditWidget. The final Reload takes over the rows the widget
// already holds.
void TWidgetItems::Follow(QAbstractItemModel* model)
{
    auto reload = [this] {
        if (!pushing_)
            Reload();
    };
    connections_.push_back(QObject::connect(model, &QAbstractItemModel::rowsInserted, model, reload));
    connections_.push_back(QObject::connect(model, &QAbstractItemModel::rowsRemoved, model, reload));
    connections_.push_back(QObject::connect(model, &QAbstractItemModel::rowsMoved, model, reload));
    connections_.push_back(QObject::connect(model, &QAbstractItemModel::dataChanged, model, reload));
    connections_.push_back(QObject::connect(model, &QAbstractItemModel::modelReset, model, reload));
    connections_.push_back(QObject::connect(model, &QAbstractItemModel::layoutChanged, model, reload));
    Reload();
}

// The cached list is replaced without any event firing, so changes the widget makes by itself
// never run Changed back into it.
void TWidgetItems::Reload() { items_ = WidgetItems(); }

// Pushes items_ into the widget by replacing only the middle range that differs. For example,
// shown [a,b,c,d] against items_ [a,x,d] gives prefix 1 and suffix 1, so 2 rows (b, c) are removed
// and 1 (x) is inserted at row 1.
void TWidgetItems::Changed()
{
    const QStringList shown = WidgetItems();
    if (shown == items_)
        return;
    const qsizetype common = std::min(shown.size(), items_.size());
    qsizetype prefix = 0;
    while (prefix < common && shown[prefix] == items_[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < common - prefix && shown[shown.size() - 1 - suffix] == items_[items_.size() - 1 - suffix])
        ++suffix;
    const qsizetype removed = shown.size() - prefix - suffix;
    const qsizetype inserted = items_.size() - prefix - suffix;

    // The selection follows its item, or is lost with it; the shown text stays.
    const int index = WidgetIndex();
    const QString text = WidgetText();
    // A selection before the changed range keeps its row, and one after it shifts by inserted -
    // removed. One inside the range is lost (-1). With the example above, d selected at row 3
    // moves to 3 - 2 + 1 = 2.
    int newIndex = -1;
    if (index >= 0 && index < prefix)
        newIndex = index;
    else if (index >= prefix + removed)
        newIndex = static_cast<int>(index - removed + inserted);

    // The model still signals during the edit, and the guard makes those signals skip Reload,
    // since items_ already holds the target list.
    const FlagGuard guard(pushing_);
    EditWidget(static_cast<int>(prefix), static_cast<int>(removed), items_.mid(prefix, inserted));
    Restore(newIndex, text);
}

// ---- TComboBox ----

TComboItems::TComboItems(TComboBox* combo) : combo_(combo) { Follow(combo->model()); }

QStringList TComboItems::WidgetItems() const
{
    QStringList out;
    out.reserve(combo_->count());
    for (int i = 0; i < combo_->count(); ++i)
        out << combo_->itemText(i);
    return out;
}

int TComboItems::WidgetIndex() const { return combo_->ItemIndex(); }
QString TComboItems::WidgetText() const { return combo_->currentText(); }

// QSignalBlocker silences the combo's own signals, but not its model's. Removing at the same row
// count times works because each removal moves the following rows up.
void TComboItems::EditWidget(int row, int count, const QStringList& items)
{
    const QSignalBlocker block(combo_);
    for (int i = 0; i < count; ++i)
        combo_->removeItem(row);
    combo_->insertItems(row, items);
}

// setCurrentIndex puts the chosen item's text into the edit field. The text shown before the edit
// is then written back, so the list edit does not change what the user sees.
void TComboItems::Restore(int index, const QString& text)
{
    const QSignalBlocker block(combo_);
    combo_->typedOver_ = false;
    combo_->setCurrentIndex(index);
    if (combo_->isEditable() && combo_->currentText() != text)
        combo_->setEditText(text);
}

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent), TControl(this)
{
    // The combo starts as csDropDown. Its items are built after the base, so the model they follow
    // already exists.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);  // Enter adds nothing by itself
    items_ = new TComboItems(this);
    HookLineEdit();
    // activated is emitted only for a choice the user makes, never for setCurrentIndex, so code
    // that sets the index fires no OnSelect.
    QObject::connect(this, &QComboBox::activated, this, [this](int index) { UserChose(index); });
}

TComboBox::~TComboBox() { delete items_; }

// editable combos get a new line edit each time editability changes. hooked_ remembers the one
// already set up, so repeated calls neither filter nor connect twice, and it is null while the
// combo is not editable.
void TComboBox::HookLineEdit()
{
    QLineEdit* edit = lineEdit();
    if (edit == hooked_)
        return;
    hooked_ = edit;
    if (!edit)
        return;
    edit->setCompleter(nullptr);  // the text is what the user types, nothing completed
    // Qt picks the item matching the text when the focus leaves and reports it
    // as chosen: leaving the box is no choice of the user's.
    QObject::disconnect(edit, SIGNAL(editingFinished()), this, nullptr);
    // The filter gives eventFilter each key before the line edit sees it.
    edit->installEventFilter(this);
    // textEdited fires only for typing, not for setEditText, so code that sets the text never
    // counts as the user typing.
    QObject::connect(edit, &QLineEdit::textEdited, this, [this] { UserTyped(); });
}

// setEditable creates or drops the line edit, so it is hooked again afterwards.
void TComboBox::SetStyle(TComboBoxStyle style)
{
    setEditable(style == csDropDown);
    HookLineEdit();
}

// An index outside 0..count-1 means no selection rather than an error: with 3 items,
// SetItemIndex(5) selects nothing and clears the edit text. Signals are blocked, so no handler
// runs.
void TComboBox::SetItemIndex(int index)
{
    if (index < 0 || index >= count())
        index = -1;
    const QSignalBlocker block(this);
    typedOver_ = false;
    setCurrentIndex(index);
    if (isEditable())
        setEditText(index >= 0 ? itemText(index) : QString());
}

// Returns the first item whose text matches exactly, letter case included; -1 when none does.
int TComboBox::ItemOfText(const QString& text) const
{
    for (int i = 0; i < count(); ++i)
        if (itemText(i) == text)
            return i;
    return -1;
}

// An editable combo shows any text and selects the exactly matching item, or none. A non-editable
// one selects the first item matching regardless of case, and keeps its selection when nothing
// matches.
void TComboBox::SetText(const QString& text)
{
    const QSignalBlocker block(this);
    typedOver_ = false;
    if (isEditable()) {
        // The item of that text is the one selected (or none), not the one before.
        setCurrentIndex(ItemOfText(text));
        setEditText(text);
    } else {
        const int i = FindExact(text);
        if (i >= 0)
            setCurrentIndex(i);
    }
}

QString TComboBox::SelectedText() const
{
    const int i = ItemIndex();
    return i >= 0 ? itemText(i) : QString();
}

// Returns the first item equal to the text regardless of case, so "ABC" finds "abc"; -1 when none
// does.
int TComboBox::FindExact(const QString& text) const
{
    for (int i = 0; i < count(); ++i)
        if (itemText(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TComboBox::LoadDesignProperties()
{
    TControl::LoadDesignProperties();
    // Any style name containing "List", in any case, gives csDropDownList; every other name gives
    // csDropDown.
    const QVariant style = property("Style");
    if (style.isValid())
        SetStyle(style.toString().contains(QLatin1String("List"), Qt::CaseInsensitive) ? csDropDownList
                                                                                        : csDropDown);
    // The combo is hooked again whichever branch ran. ItemIndex is applied after the style, so the
    // edit text follows the final editability.
    HookLineEdit();
    const QVariant index = property("ItemIndex");
    if (index.isValid())
        SetItemIndex(index.toInt());
}

void TComboBox::showPopup()
{
    // OnDropDown runs before the list opens, so its handler can fill the items that are about to
    // be shown.
    FireUser(OnDropDown, this);
    QComboBox::showPopup();
}

void TComboBox::UserTyped()
{
    // Typing leaves no item selected, even when the text matches one.
    typedOver_ = true;
    FireUser(OnChange, this);
}

void TComboBox::UserChose(int)
{
    // Both handlers run inside one SafeCall. OnChange is the fallback only when no OnSelect is
    // set, so a choice never fires both.
    typedOver_ = false;
    SafeCall([this] {
        if (OnClick)
            OnClick(this);
        if (OnSelect)
            OnSelect(this);
        else if (OnChange)
            OnChange(this);
    });
}

// Returns false when the key is used up and true when the widget should handle it. OnKeyPress gets
// the character by reference: 0 swallows the key, and a handler that throws swallows it too, since
// done stays false.
bool TComboBox::KeyHandlers(QKeyEvent* e)
{
    if (FireUserKeyDown(OnKeyDown, this, e))
        return false;
    // TypedChar gives 0 for a key that types no character, and editing shortcuts are kept from
    // OnKeyPress as well.
    const char16_t typed = TypedChar(e);
    if (typed != 0 && OnKeyPress && !IsEditingShortcut(e)) {
        char16_t key = typed;
        bool done = false;
        SafeCall([&] {
            OnKeyPress(this, key);
            done = true;
        });
        if (!done || key == 0)
            return false;
        if (key != typed && hooked_) {
            // The handler typed another character instead.
            QKeyEvent other = KeyEventForChar(e, key);
            // The filter is removed while the new character goes to the line edit, so the key
            // handlers do not run a second time for the replacement.
            hooked_->removeEventFilter(this);
            QCoreApplication::sendEvent(hooked_, &other);
            hooked_->installEventFilter(this);
            return false;
        }
    }
    return true;
}

bool TComboBox::eventFilter(QObject* watched, QEvent* e)
{
    // Only key presses meant for the hooked line edit are handled here; all other events go to
    // QComboBox.
    if (watched == hooked_ && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (!KeyHandlers(key)) {
            key->accept();
            return true;
        }
        if (RedoOnCtrlY(hooked_, key))
            return true;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Not the combo's: Qt would select a matching item; the window may use it.
            key->ignore();
            return true;
        }
    }
    return QComboBox::eventFilter(watched, e);
}

void TComboBox::keyPressEvent(QKeyEvent* e)
{
    // A non-editable combo has no line edit and no filter, so its key handlers run here. An
    // editable one has already run them in eventFilter.
    if (!isEditable() && !KeyHandlers(e)) {
        e->accept();
        return;
    }
    if (hooked_ && RedoOnCtrlY(hooked_, e))
        return;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // An ignored key event travels on to the parent widget, so Enter is left for the window.
        e->ignore();
        return;
    }
    QComboBox::keyPressEvent(e);
}

// ---- TListBox ----

namespace {
// Gives every row the list's ItemHeight while keeping the width the default delegate computes.
class ItemHeightDelegate : public QStyledItemDelegate {
public:
    explicit ItemHeightDelegate(TListBox* list) : QStyledItemDelegate(list), list_(list) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), list_->ItemHeight());
    }

private:
    TListBox* list_;
};
}  // namespace

namespace {
// Above this many rows to remove, EditWidget builds the whole list anew.
constexpr int kRowByRowLimit = 64;
}

TListItems::TListItems(TListBox* list) : list_(list) { Follow(list->model()); }

QStringList TListItems::WidgetItems() const
{
    QStringList out;
    out.reserve(list_->count());
    for (int i = 0; i < list_->count(); ++i)
        out << list_->item(i)->text();
    return out;
}

int TListItems::WidgetIndex() const { return list_->ItemIndex(); }

// Signals are blocked here as in the combo. For example, with row 10, count 100 and 2 items, the
// 100 rows are cut from a copy, the 2 items go in at row 10, and the widget is refilled from the
// copy. takeItem hands the item over to the caller, so it is deleted here.
void TListItems::EditWidget(int row, int count, const QStringList& items)
{
    const QSignalBlocker block(list_);
    if (count > kRowByRowLimit) {
        // The view handles every removed row on its own: a long list is
        // cheaper to build anew than to take apart row by row.
        QStringList all = WidgetItems();
        all.remove(row, count);
        for (qsizetype i = 0; i < items.size(); ++i)
            all.insert(row + i, items[i]);
        list_->clear();
        list_->insertItems(0, all);
        return;
    }
    for (int i = 0; i < count; ++i)
        delete list_->takeItem(row);
    list_->insertItems(row, items);
}

void TListItems::Restore(int index, const QString&)
{
    const QSignalBlocker block(list_);
    list_->SetItemIndex(index);
}

TListBox::TListBox(QWidget* parent) : QListWidget(parent), TControl(this)
{
    setFrameShape(QFrame::NoFrame);
    // With single selection, ItemIndex's first selected row is the only one. Uniform item sizes
    // let the view measure a single row, which agrees with the delegate's fixed height.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    setItemDelegate(new ItemHeightDelegate(this));
    items_ = new TListItems(this);
    // itemClicked fires only for a click on an item, not for a click on the empty area below the
    // items.
    QObject::connect(this, &QListWidget::itemClicked, this, [this] { FireUser(OnClick, this); });
}

TListBox::~TListBox() { delete items_; }

// The index comes from the selection, not from currentRow, because a current row can exist without
// being selected. It is -1 when nothing is selected.
int TListBox::ItemIndex() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TListBox::SetItemIndex(int index)
{
    const QSignalBlocker block(this);
    // An out-of-range index clears both the selection and the current row, and signals are blocked
    // so no handler runs.
    if (index < 0 || index >= count()) {
        clearSelection();
        setCurrentRow(-1);
        return;
    }
    setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

void TListBox::SetItemHeight(int h)
{
    itemHeight_ = h;
    // doItemsLayout makes the view ask the delegate for sizes again, so the new height shows at
    // once.
    doItemsLayout();
}

void TListBox::LoadDesignProperties()
{
    TControl::LoadDesignProperties();
    const QVariant h = property("ItemHeight");
    if (h.isValid())
        SetItemHeight(h.toInt());
}
