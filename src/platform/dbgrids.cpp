/*
 * Shows a table's records in two kinds of data-aware grid. TDBGrid is a table view over a model
 * that reads cells on demand. Its columns are built from the table's visible fields until custom
 * columns are added. The view's current row follows the table's record number, and a plain record
 * move is applied lazily through behind_ and CatchUp. Cell edits travel from the delegate's editor
 * through the model's setData to WriteCell and PutCell, and a refused value keeps the editor open.
 * TDBCtrlGrid stacks fixed-size panels: the real child controls sit in the current record's panel,
 * and every other panel gets painted copies of them from a captured template of positions.
 */
#include "platform/dbgrids.h"

#include "platform/dbctrls.h"
#include "platform/dialogs.h"
#include "platform/keys.h"
#include "platform/stdctrls_internal.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QChildEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include <algorithm>

using namespace stdctrls;

namespace {


// Accepts null, so a grid without an active table counts as not editing.
bool TableEditing(const TTable* t)
{
    return t && t->Editing();
}

// A design colour: a TColor number or one of the class library's names.

bool IsNumeric(const TField* f)
{
    // Float and currency fields count as numeric; the model right-aligns those cells and
    // left-aligns every other type.
    return f->DataType() == TFieldType::ftFloat || f->DataType() == TFieldType::ftCurrency;
}

}  // namespace

// ---- Columns ----

void TColumn::SetFieldName(const QString& name)
{
    // Every column change goes through ColumnsChanged, which resets the model and reapplies all
    // header widths.
    fieldName_ = name;
    grid_->ColumnsChanged();
}

// Looked up by name through the grid's link on each call, so the column follows whatever fields
// the linked table has at that moment.
TField* TColumn::Field() const { return grid_->link_.Field(fieldName_); }

void TColumn::SetTitle(const QString& title)
{
    // Only the header is repainted: headerData reads the title at each paint, so no model reset is
    // needed.
    title_ = title;
    grid_->horizontalHeader()->viewport()->update();
}

void TColumn::SetWidth(int width)
{
    // Negative widths are stored as 0.
    width_ = std::max(0, width);
    // Only a column that already has a header section is resized; the syncing_ guard keeps the
    // sectionResized handler from writing the width back.
    if (index_ < grid_->horizontalHeader()->count()) {
        const Depth guard(grid_->syncing_);
        grid_->horizontalHeader()->resizeSection(index_, width_);
    }
}

void TColumn::SetReadOnly(bool on) { readOnly_ = on; }

TColumn* TDBGridColumns::Items(int index) const
{
    // Out-of-range indexes throw, so internal callers check Count first.
    if (index < 0 || index >= Count())
        throw EListError(ListIndexText(index));
    return items_[size_t(index)].get();
}

TColumn* TDBGridColumns::Add()
{
    // The first Add drops the field-derived columns and switches to custom ones; from then on
    // ColumnsChanged no longer rebuilds columns from the table.
    if (!custom_) {
        items_.clear();
        custom_ = true;
    }
    items_.push_back(std::unique_ptr<TColumn>(new TColumn(grid_)));
    TColumn* c = items_.back().get();
    // index_ is the column's position, which SetWidth uses to find its header section.
    c->index_ = Count() - 1;
    grid_->ColumnsChanged();
    return c;
}

void TDBGridColumns::Clear()
{
    // Clear returns to default columns: ColumnsChanged then rebuilds them from the table's visible
    // fields.
    items_.clear();
    custom_ = false;
    grid_->ColumnsChanged();
}

// ---- The grid's model and delegate ----

// Reads the table on demand: only the cells the view paints are read.
class TDBGridModel : public QAbstractTableModel {
public:
    // View row r stands for table record r + 1, because model rows start at 0 and record numbers
    // at 1.
    explicit TDBGridModel(TDBGrid* grid) : QAbstractTableModel(grid), grid_(grid) {}

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // shownRows_ can be -1 after RebuildDefaultColumns; the max reports 0 rows until the next
        // reset sets a real count.
        return parent.isValid() ? 0 : std::max(0, grid_->shownRows_);
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : grid_->columns_.Count();
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // A column index past the list, such as one left over during a reset, yields no data.
        if (!index.isValid() || index.column() >= grid_->columns_.Count())
            return {};
        TField* f = grid_->columns_.Items(index.column())->Field();
        if (!f)
            return {};
        try {
            switch (role) {
            // The cell shows the field's display text, while the editor opens on its plain text.
            case Qt::DisplayRole: return f->DisplayTextAt(index.row() + 1);
            case Qt::EditRole: return f->TextAt(index.row() + 1);
            case Qt::TextAlignmentRole:
                return int((IsNumeric(f) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            default: return {};
            }
        } catch (const Exception&) {
            return {};  // painting never throws; a closed table shows nothing
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= grid_->columns_.Count())
            return {};
        return grid_->columns_.Items(section)->Title();
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        // Every valid cell is enabled and selectable; only columns that pass CanEditColumn get
        // ItemIsEditable, so read-only, memo and graphic columns never open an editor.
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (grid_->CanEditColumn(index.column()))
            f |= Qt::ItemIsEditable;
        return f;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole || !index.isValid())
            return false;
        // WriteCell decides the result; false tells the view the value was not stored.
        return grid_->WriteCell(index.row(), index.column(), value.toString());
    }

    // A reset with nothing in between makes attached views drop their rows, columns and editors
    // and query rowCount again, which then reads the updated shownRows_.
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }

private:
    TDBGrid* grid_;
};

// Draws the chosen grid lines and starts the record's edit at the first
// keystroke in a cell editor.
class TDBGridDelegate : public QStyledItemDelegate {
public:
    explicit TDBGridDelegate(TDBGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // For a string field with a positive size, the line edit's maximum length is that size, so
        // longer text cannot be typed.
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            if (index.column() < grid_->columns_.Count())
                if (TField* f = grid_->columns_.Items(index.column())->Field();
                    f && f->DataType() == TFieldType::ftString && f->Size() > 0)
                    edit->setMaxLength(f->Size());
            // textEdited fires only on user typing, not on the editor's initial setText, so the
            // record enters edit state at the first real keystroke.
            QObject::connect(edit, &QLineEdit::textEdited, grid_, [g = grid_] { g->EditorTyped(); });
        }
        // The open editor and its cell are kept so that UpdateData and CellModified can read text
        // that is not yet committed.
        grid_->cellEditor_ = w;
        grid_->cellEditorIndex_ = index;
        return w;
    }

    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        // Only clears the record when it is the editor being destroyed; a newer editor may already
        // have replaced it.
        if (grid_->cellEditor_ == editor)
            grid_->cellEditor_ = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }

protected:
    bool eventFilter(QObject* editor, QEvent* e) override
    {
        // When RedoOnCtrlY reports it handled the key press, the event is consumed before the base
        // filter sees it.
        if (e->type() == QEvent::KeyPress && RedoOnCtrlY(editor, static_cast<QKeyEvent*>(e)))
            return true;
        // A message box or another window taking the focus leaves the cell
        // open: the post takes what it shows.
        if (e->type() == QEvent::FocusOut) {
            const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
            // Returning false here skips QStyledItemDelegate's filter, which would otherwise
            // commit and close the editor on this focus loss.
            if (why == Qt::ActiveWindowFocusReason || why == Qt::PopupFocusReason)
                return false;
        }
        return QStyledItemDelegate::eventFilter(editor, e);
    }

public:

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base paints the cell first, and the lines go over it on the right and bottom edges,
        // so neighbouring cells share a single line.
        QStyledItemDelegate::paint(p, option, index);
        const TDBGridOptions o = grid_->Options();
        if (!(o & (dgColLines | dgRowLines)))
            return;
        p->save();
        p->setPen(QColor(192, 192, 192));
        const QRect r = option.rect;
        if (o & dgColLines)
            p->drawLine(r.topRight(), r.bottomRight());
        if (o & dgRowLines)
            p->drawLine(r.bottomLeft(), r.bottomRight());
        p->restore();
    }

private:
    TDBGrid* grid_;
};

// ---- TDBGrid ----

TDBGrid::TDBGrid(QWidget* parent)
    : QTableView(parent), TControl(this), link_(this), columns_(this), model_(new TDBGridModel(this))
{
    // The model is set before the delegate and header settings, which act on the model's sections.
    setModel(model_);
    setItemDelegate(new TDBGridDelegate(this));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height of the font height plus 5 pixels; FontChanged recomputes it with
    // the same formula.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 5);
    horizontalHeader()->setHighlightSections(false);
    // Header sections are not clickable, so clicking a title does not select or sort.
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setMinimumSectionSize(4);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    setShowGrid(false);  // the delegate draws the chosen lines
    // A user's drag of a header section is stored as the column's width; the grid's own resizes
    // run with syncing_ set and are not stored.
    QObject::connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int i, int, int size) {
        if (!syncing_ && i < columns_.Count())
            columns_.items_[size_t(i)]->width_ = size;
    });
    ApplyOptions();
    ApplyFixedColor();
    // With zero rows shown, the first DataChanged fails the same-rows test and goes through
    // FollowTable.
    shownRows_ = 0;
}

// With behind_ false, event() and viewportEvent() skip CatchUp, so late events during destruction
// never reach the link, columns or model.
TDBGrid::~TDBGrid()
{
    // The control base still sends the widget events after the members are gone.
    behind_ = false;
}

// Null whenever the link is inactive; every table-facing method here goes through this.
TTable* TDBGrid::Table() const { return link_.Active() ? link_.DataSet() : nullptr; }

bool TDBGrid::Editing() const { return TableEditing(Table()); }

void TDBGrid::SetDataSource(TDataSource* source) { link_.SetDataSource(source); }

bool TDBGrid::CanModify() const
{
    const TTable* t = Table();
    if (!t || (options_ & dgReadOnly))
        return false;
    // Editing is possible when a record is already being edited, or when AutoEdit can start an
    // edit on a non-empty table; dgReadOnly blocks both cases.
    return Editing() || (DataSource()->AutoEdit && !t->IsEmpty());
}

bool TDBGrid::CanEditColumn(int column) const
{
    // dgEditing must be set and dgReadOnly and dgRowSelect clear, matching the edit triggers that
    // ApplyOptions chooses.
    if (!(options_ & dgEditing) || (options_ & (dgReadOnly | dgRowSelect)) || column < 0 || column >= columns_.Count())
        return false;
    const TColumn* c = columns_.Items(column);
    const TField* f = c->Field();
    return !c->ReadOnly() && f && f->DataType() != TFieldType::ftMemo && f->DataType() != TFieldType::ftGraphic;
}

int TDBGrid::RowCount() const
{
    const TTable* t = Table();
    if (!t)
        return 0;
    // An inserted record that is not yet posted adds one row; for example, 10 records during an
    // insert give 11 rows.
    return t->RecordCount() + (t->State() == TDataSetState::dsInsert ? 1 : 0);
}

int TDBGrid::CurrentRow() const
{
    // CatchUp applies a pending move first, so the answer is the table's current row, 1-based, or
    // 0 with no current cell.
    CatchUp();
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

QString TDBGrid::CellText(int row, int column) const
{
    CatchUp();
    // Takes a 1-based row and reads through the model, so the text matches what the cell displays.
    return model_->data(model_->index(row - 1, column), Qt::DisplayRole).toString();
}

int TDBGrid::SelectedIndex() const
{
    CatchUp();
    const QModelIndex i = currentIndex();
    // With no current cell the answer is 0, the same as the first column.
    return i.isValid() ? i.column() : 0;
}

void TDBGrid::SetSelectedIndex(int column)
{
    CatchUp();
    // Ignored for out-of-range columns or an empty grid; the syncing_ guard keeps currentChanged
    // from moving the table, and the row stays where it is, or row 0 if there is none.
    if (column < 0 || column >= columns_.Count() || shownRows_ <= 0)
        return;
    const Depth guard(syncing_);
    const int row = std::max(0, currentIndex().row());
    selectionModel()->setCurrentIndex(model_->index(row, column), QItemSelectionModel::ClearAndSelect);
}

void TDBGrid::SetOptions(TDBGridOptions options)
{
    options_ = options;
    ApplyOptions();
}

void TDBGrid::ApplyOptions()
{
    horizontalHeader()->setVisible(options_ & dgTitles);
    horizontalHeader()->setSectionResizeMode(options_ & dgColumnResize ? QHeaderView::Interactive : QHeaderView::Fixed);
    // dgRowSelect makes clicks select whole rows; SyncCurrent then adds the Rows flag to match.
    setSelectionBehavior(options_ & dgRowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    setSelectionMode(options_ & dgMultiSelect ? QAbstractItemView::ExtendedSelection
                                              : QAbstractItemView::SingleSelection);
    setTabKeyNavigation(options_ & dgTabs);
    const bool editable = (options_ & dgEditing) && !(options_ & (dgReadOnly | dgRowSelect));
    // AnyKeyPressed lets typing in a cell open its editor at once; with editing off, no trigger
    // opens one.
    setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed
                             : QAbstractItemView::NoEditTriggers);
    // Without dgAlwaysShowSelection the selection shows only while the grid has the focus.
    QPalette p = palette();
    const bool always = options_ & dgAlwaysShowSelection;
    // When the grid loses focus, the inactive highlight copies either the active highlight (always
    // shown) or the base and text colours, which makes the selection invisible.
    p.setColor(QPalette::Inactive, QPalette::Highlight,
               p.color(QPalette::Active, always ? QPalette::Highlight : QPalette::Base));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               p.color(QPalette::Active, always ? QPalette::HighlightedText : QPalette::Text));
    setPalette(p);
    viewport()->update();
}

void TDBGrid::SetFixedColor(TColor c)
{
    fixedColor_ = c;
    ApplyFixedColor();
}

void TDBGrid::ApplyFixedColor()
{
    QColor c = ColorToQColor(fixedColor_);
    // A colour that maps to no valid QColor falls back to clBtnFace.
    if (!c.isValid())
        c = ColorToQColor(clBtnFace);
    // The stylesheet sets only the header's sections, giving each a right and bottom border line.
    horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; padding: 1px 3px; border: none;"
                       " border-right: 1px solid #a0a0a0; border-bottom: 1px solid #a0a0a0; }")
            .arg(c.name()));
}

void TDBGrid::SetColor(TColor c)
{
    TControl::SetColor(c);
    ApplyOptions();  // the hidden selection takes the new background
}

void TDBGrid::FontChanged()
{
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 5);
    TControl::FontChanged();
}

void TDBGrid::SetBorderStyle(TBorderStyle s)
{
    borderStyle_ = s;
    // bsNone removes the frame; every other style gets a styled panel.
    setFrameShape(s == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

void TDBGrid::RebuildDefaultColumns()
{
    QStringList names;
    // Collects the visible fields' names in table order; with no active table the list is empty
    // and every column goes.
    if (const TTable* t = Table())
        for (int i = 0; i < t->FieldCount(); ++i)
            if (t->Fields(i)->Visible())
                names << t->Fields(i)->FieldName();
    QStringList shown;
    for (const auto& c : columns_.items_)
        shown << c->fieldName_;
    // When the names match the columns already shown, nothing is rebuilt, so widths the user
    // dragged survive.
    if (names == shown)
        return;
    columns_.items_.clear();
    const int charWidth = fontMetrics().averageCharWidth();
    for (const QString& n : names) {
        columns_.items_.push_back(std::unique_ptr<TColumn>(new TColumn(this)));
        TColumn* c = columns_.items_.back().get();
        c->index_ = columns_.Count() - 1;
        c->fieldName_ = n;
        const TField* f = Table()->FindField(n);
        // String columns get room for their size clamped to 4 to 30 characters: a size of 50 with
        // a 7-pixel average character gives 30 * 7 + 8 = 218 pixels; other types get 80.
        c->width_ = f && f->DataType() == TFieldType::ftString ? std::clamp(f->Size(), 4, 30) * charWidth + 8 : 80;
    }
    // No RowCount is negative, so the next comparison in FollowTable always differs.
    shownRows_ = -1;  // forces a reset
}

void TDBGrid::ColumnsChanged()
{
    // After a rebuild or Clear, indexes are renumbered so each column's index_ matches its header
    // section again.
    if (!columns_.custom_)
        RebuildDefaultColumns();
    for (int i = 0; i < columns_.Count(); ++i)
        columns_.items_[size_t(i)]->index_ = i;
    // The shown state is recorded before the reset, so the model reads the new row count and
    // DataChanged compares against it.
    shownRows_ = RowCount();
    shownActive_ = link_.Active();
    ResetModel();
    SyncCurrent();
}

void TDBGrid::ResetModel()
{
    // The guard keeps the resets and resizes below from moving the table or storing widths as user
    // drags.
    const Depth guard(syncing_);
    // A reset forgets the current cell: the column the user is in must survive it.
    if (const QModelIndex now = currentIndex(); now.isValid())
        keptColumn_ = now.column();
    model_->Reset();
    // After each reset, the header sections take their widths from the columns.
    for (int i = 0; i < columns_.Count(); ++i)
        horizontalHeader()->resizeSection(i, columns_.items_[size_t(i)]->width_);
}

void TDBGrid::DataChanged()
{
    // A move among the same rows is shown when the grid is painted or asked:
    // a walk of the table costs nothing here.
    if (link_.Active() && shownActive_ && RowCount() == shownRows_ && shownRows_ > 0) {
        if (!behind_) {
            behind_ = true;
            if (isVisible())
                viewport()->update();
        }
        return;
    }
    // A change in row count or link activity is applied at once.
    behind_ = false;
    FollowTable();
}

void TDBGrid::CatchUp() const
{
    if (!behind_)
        return;
    // behind_ is cleared before FollowTable, so events raised during the update do not call it
    // again.
    behind_ = false;
    // CatchUp is const so const getters can call it; the update itself needs a non-const grid.
    const_cast<TDBGrid*>(this)->FollowTable();
}

bool TDBGrid::event(QEvent* e)
{
    // Any event on the widget, or on the viewport below, applies a pending move first, so painting
    // and input see the table's current record.
    if (behind_)
        SafeCall([this] { CatchUp(); });
    return QTableView::event(e);
}

bool TDBGrid::viewportEvent(QEvent* e)
{
    if (behind_)
        SafeCall([this] { CatchUp(); });
    return QTableView::viewportEvent(e);
}

void TDBGrid::FollowTable()
{
    if (!columns_.custom_)
        RebuildDefaultColumns();
    const bool active = link_.Active();
    const int rows = RowCount();
    // The model is reset only when the row count or link activity changed; otherwise a repaint is
    // enough.
    if (rows != shownRows_ || active != shownActive_) {
        shownRows_ = rows;
        shownActive_ = active;
        ResetModel();
    } else {
        viewport()->update();  // values may have changed anywhere (post, refresh)
    }
    SyncCurrent();
}

void TDBGrid::StateChanged()
{
    // A pending move is applied before the state check, so SyncCurrent below sees the right row.
    CatchUp();
    // Leaving edit state (cancel, post by others) closes an open cell editor.
    if (!Editing() && state() == QAbstractItemView::EditingState) {
        // The model reset drops the open editor without committing it, and SyncCurrent puts the
        // current cell back on the table's record.
        ResetModel();
        SyncCurrent();
    }
    viewport()->update();
}

void TDBGrid::SyncCurrent()
{
    // The guard keeps currentChanged from treating this as a user move and moving the table back.
    const Depth guard(syncing_);
    const TTable* t = Table();
    if (!t || shownRows_ <= 0 || columns_.Count() == 0)
        return;
    // Record numbers are clamped to the shown rows: RecNo 0 gives row 0, and a RecNo past the end
    // gives the last row.
    const int row = std::clamp(t->RecNo() - 1, 0, shownRows_ - 1);
    const QModelIndex now = currentIndex();
    // The current column is kept; after a reset has cleared it, keptColumn_ is used, clamped to
    // the existing columns.
    const int column = now.isValid() && now.column() < columns_.Count() ? now.column()
                                                                        : std::clamp(keptColumn_, 0, columns_.Count() - 1);
    const QModelIndex target = model_->index(row, column);
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
    if (options_ & dgRowSelect)
        flags |= QItemSelectionModel::Rows;
    if (target != now)  // a user's multi-row selection around the current row stays
        selectionModel()->setCurrentIndex(target, flags);
    // A hidden grid cannot scroll correctly, so the scroll waits for showEvent.
    if (isVisible())
        scrollTo(target);
    else
        scrollPending_ = true;
}

void TDBGrid::MoveToRow(int row)
{
    SafeCall([&] {
        TTable* t = Table();
        // Only records that already exist are targets; the insert row beyond RecordCount is never
        // one.
        if (t && row + 1 != t->RecNo() && row + 1 <= t->RecordCount())
            t->SetRecNo(row + 1);  // posts a pending edit first
    });
    const TTable* t = Table();
    // If the table stays on another record, for example because posting a pending edit failed, the
    // refusal is flagged for ShowRefusedMove.
    if (t && t->RecNo() != row + 1)
        moveRefused_ = true;
    SyncCurrent();  // also when the move was refused
}

void TDBGrid::ShowRefusedMove()
{
    // Runs after the base handler of a click or key, which selects its own row after MoveToRow's
    // SyncCurrent.
    if (!moveRefused_)
        return;
    moveRefused_ = false;
    // The click or key that asked for the move selects its own row after us.
    const Depth guard(syncing_);
    if (const QModelIndex now = currentIndex(); now.isValid())
        keptColumn_ = now.column();
    // Clearing the current index makes SyncCurrent's target differ from it, so SyncCurrent selects
    // the table's real row again.
    selectionModel()->clearSelection();
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    SyncCurrent();
}

bool TDBGrid::CellModified() const
{
    auto* edit = qobject_cast<QLineEdit*>(cellEditor_.data());
    if (!edit || !cellEditorIndex_.isValid() || state() != QAbstractItemView::EditingState)
        return false;
    const int column = cellEditorIndex_.column();
    const TField* f = column < columns_.Count() ? columns_.Items(column)->Field() : nullptr;
    // True only when an editor is open on a cell whose field text differs from the editor's text.
    return f && f->Text() != edit->text();
}

QModelIndex TDBGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex now = currentIndex();
    const int lastColumn = columns_.Count() - 1;
    // Only Tab and Shift+Tab with dgTabs and a current cell get the handling below; every other
    // move is the view's own.
    if (!(options_ & dgTabs) || !now.isValid() || (action != MoveNext && action != MovePrevious))
        return QTableView::moveCursor(action, modifiers);
    if (action == MovePrevious)
        return now.row() == 0 && now.column() == 0 ? now : QTableView::moveCursor(action, modifiers);
    if (now.row() < shownRows_ - 1 || now.column() < lastColumn)
        return QTableView::moveCursor(action, modifiers);
    // Past the last cell: a new row, never back to the first record.
    TTable* t = Table();
    const bool mayChange = (options_ & dgEditing) && !(options_ & dgReadOnly);
    // No new row without a table or with changes disallowed, and none while an untouched inserted
    // row is already open; the cursor stays on the current cell.
    if (!t || !mayChange || (t->State() == TDataSetState::dsInsert && !t->Modified() && !CellModified()))
        return now;
    bool appended = false;
    SafeCall([&] {
        t->Append();  // posts the row first
        appended = true;
    });
    // Applies any move still pending, so shownRows_ and the current index match the table before
    // the target is chosen.
    CatchUp();
    if (!appended || t->State() != TDataSetState::dsInsert)
        return currentIndex();
    // After a successful append the cursor goes to the first cell of the new last row.
    return model_->index(shownRows_ - 1, 0);
}

void TDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // Cleared before the base commits the open editor; closeEditor sets it again if the field
    // refused the text.
    keptOpen_ = false;
    QTableView::currentChanged(current, previous);  // commits an open cell editor
    if (keptOpen_ && previous.isValid()) {
        // The cell's text was refused: stay on it.
        keptOpen_ = false;
        const Depth guard(syncing_);
        // The guard keeps this return to the previous cell from moving the table record.
        selectionModel()->setCurrentIndex(previous, QItemSelectionModel::ClearAndSelect);
        return;
    }
    // Moves made by the grid itself (syncing_) and column-only moves leave the table alone.
    if (syncing_ || !current.isValid())
        return;
    if (previous.isValid() && current.row() == previous.row())
        return;
    MoveToRow(current.row());
}

bool TDBGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Opening a new editor on an editable cell needs CanModify; with AutoEdit off and no edit
    // running, or an empty table, no editor opens.
    if (state() != QAbstractItemView::EditingState && index.isValid() && (model_->flags(index) & Qt::ItemIsEditable) &&
        !CanModify())
        return false;
    return QTableView::edit(index, trigger, event);
}

void TDBGrid::EditorTyped()
{
    // The first keystroke in a cell puts the record in edit state, so the field's validation and
    // post rules apply from then on.
    SafeCall([this] { link_.Edit(); });
}

bool TDBGrid::PutCell(int row, int column, const QString& text)
{
    TTable* t = Table();
    TField* f = column < columns_.Count() ? columns_.Items(column)->Field() : nullptr;
    // Writes only into the table's current record; a mismatched row is refused.
    if (!t || !f || row + 1 != t->RecNo())
        return false;
    // An unchanged text succeeds without starting an edit, so leaving a cell untouched never
    // modifies the record.
    if (f->Text() == text)
        return true;  // an editor closed without a change writes nothing
    if (!link_.Edit())
        return false;
    // SetText can throw; WriteCell watches for that.
    f->SetText(text);
    return true;
}

bool TDBGrid::WriteCell(int row, int column, const QString& text)
{
    bool ok = false;
    // threw stays true only when the lambda stops before its last line, which means PutCell threw.
    bool threw = true;
    SafeCall([&] {
        ok = PutCell(row, column, text);
        threw = false;
    });
    // refused_ tells closeEditor to keep the cell open.
    if (threw)
        refused_ = true;
    return ok;
}

void TDBGrid::UpdateData()
{
    auto* edit = qobject_cast<QLineEdit*>(cellEditor_.data());
    if (!edit || !cellEditorIndex_.isValid() || state() != QAbstractItemView::EditingState)
        return;
    // Pushes the editor's current text into the field without closing the editor; the result is
    // ignored.
    PutCell(cellEditorIndex_.row(), cellEditorIndex_.column(), edit->text());
}

void TDBGrid::commitData(QWidget* editor)
{
    // A refusal's message box can take the focus and trigger another commit while the first one is
    // still running.
    if (committing_)
        return;  // the refusal's message box took the focus from the editor
    const Depth guard(committing_);
    // Each commit starts unrefused, so only this commit's failure can keep the editor open.
    refused_ = false;
    QTableView::commitData(editor);
}

void TDBGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Close requests that arrive during a commit are ignored; the commit's outcome decides.
    if (committing_)
        return;
    // A revert, as from Escape, always closes the editor, even after a refusal.
    if (refused_ && hint != QAbstractItemDelegate::RevertModelCache) {
        // The field refused the text: the cell stays open to be corrected.
        refused_ = false;
        // currentChanged reads keptOpen_ to return to the previous cell.
        keptOpen_ = true;
        editor->setFocus();
        return;
    }
    refused_ = false;
    QTableView::closeEditor(editor, hint);
}

bool TDBGrid::HandleKey(QKeyEvent* e)
{
    TTable* t = Table();
    if (!t)
        return false;
    // The keypad modifier is dropped, so keypad Delete and Insert act like the main keys.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const bool mayChange = (options_ & dgEditing) && !(options_ & dgReadOnly);
    switch (e->key()) {
    case Qt::Key_Delete:
        // Only Ctrl+Delete deletes, and it is consumed even when deleting is not allowed or the
        // table is empty.
        if (mods != Qt::ControlModifier)
            return false;
        if (mayChange && !t->IsEmpty())
            SafeCall([&] {
                // With dgConfirmDelete, the record is deleted only after a Yes; the question uses
                // OnRecordName's text when that handler is set.
                if (!(options_ & dgConfirmDelete) ||
                    MessageBox(this, DeleteQuestion(OnRecordName ? OnRecordName() : QString()),
                               QStringLiteral("Потвърждение"), TMsgIcon::Question, TMsgButtons::YesNo) == mrYes)
                    t->Delete();
            });
        return true;
    case Qt::Key_Insert:
        // Plain Insert starts a new record when changes are allowed.
        if (mods != Qt::NoModifier || !mayChange)
            return false;
        SafeCall([&] { t->Insert(); });
        return true;
    case Qt::Key_Down:
        // Down appends only on the last record, and only when no insert is already open; elsewhere
        // the view moves as usual.
        if (mods != Qt::NoModifier || !mayChange || t->State() == TDataSetState::dsInsert ||
            t->RecNo() < t->RecordCount())
            return false;
        SafeCall([&] { t->Append(); });  // Down on the last row adds one
        return true;
    case Qt::Key_Escape:
        // Escape cancels only while the record is being edited; otherwise the view gets it.
        if (!Editing())
            return false;
        SafeCall([&] { t->Cancel(); });
        return true;
    default:
        return false;
    }
}

void TDBGrid::keyPressEvent(QKeyEvent* e)
{
    // A user handler that takes the key comes first, then the grid's own keys, then the view.
    if (FireUserKeyDown(OnKeyDown, this, e)) {
        e->accept();
        return;
    }
    if (HandleKey(e)) {
        e->accept();
        return;
    }
    // Reset before the base handler, so ShowRefusedMove reacts only to a move this key caused.
    moveRefused_ = false;
    QTableView::keyPressEvent(e);
    ShowRefusedMove();
}

void TDBGrid::mousePressEvent(QMouseEvent* e)
{
    const QModelIndex at = indexAt(e->position().toPoint());
    // The pressed cell is kept so that the release can tell whether a click began and ended on the
    // same cell.
    pressRow_ = at.isValid() ? at.row() : -1;
    pressColumn_ = at.isValid() ? at.column() : -1;
    moveRefused_ = false;
    QTableView::mousePressEvent(e);
    ShowRefusedMove();
}

void TDBGrid::mouseMoveEvent(QMouseEvent* e)
{
    moveRefused_ = false;
    QTableView::mouseMoveEvent(e);
    ShowRefusedMove();
}

void TDBGrid::mouseReleaseEvent(QMouseEvent* e)
{
    moveRefused_ = false;
    QTableView::mouseReleaseEvent(e);
    ShowRefusedMove();
    if (e->button() != Qt::LeftButton)
        return;
    const QModelIndex at = indexAt(e->position().toPoint());
    const int column = pressColumn_;
    // A click counts only when press and release fall on the same valid cell; a press outside any
    // cell leaves -1 and never matches.
    const bool same = at.isValid() && at.row() == pressRow_ && at.column() == column;
    pressRow_ = pressColumn_ = -1;
    // The column can be out of range if the columns changed between press and release.
    if (!same || column >= columns_.Count() || !OnCellClick)
        return;
    TColumn* c = columns_.Items(column);
    SafeCall([&] { OnCellClick(c); });
}

void TDBGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    QTableView::mouseDoubleClickEvent(e);
    FireUser(OnDblClick, this);
}

void TDBGrid::focusOutEvent(QFocusEvent* e)
{
    QTableView::focusOutEvent(e);
    // With dgCancelOnExit, an inserted record with no changes is cancelled when the focus leaves
    // the grid.
    if (!(options_ & dgCancelOnExit))
        return;
    // Moving the focus into the grid's own cell editor is not leaving.
    if (QWidget* f = QApplication::focusWidget(); f && isAncestorOf(f))
        return;  // into the grid's own cell editor
    TTable* t = Table();
    if (t && t->State() == TDataSetState::dsInsert && !t->Modified())
        SafeCall([t] { t->Cancel(); });
}

void TDBGrid::showEvent(QShowEvent* e)
{
    QTableView::showEvent(e);
    // Finishes a scroll that SyncCurrent deferred while the grid was hidden.
    if (scrollPending_ && currentIndex().isValid()) {
        scrollPending_ = false;
        scrollTo(currentIndex());
    }
}

void TDBGrid::resizeEvent(QResizeEvent* e)
{
    QTableView::resizeEvent(e);
    // CheckResize runs after the base has laid out the view.
    SafeCall([this] { CheckResize(); });
}

void TDBGrid::LoadDesignProperties()
{
    TControl::LoadDesignProperties();
    BindDesignDataSource(this, [this](TDataSource* ds) { SetDataSource(ds); });
    const QVariant options = property("Options");
    // A present Options property replaces every option: "dgTitles | dgTabs" sets exactly those
    // two, case-insensitively, and unknown names are skipped.
    if (options.isValid()) {
        static const std::pair<const char*, TDBGridOption> names[] = {
            {"dgEditing", dgEditing},           {"dgTitles", dgTitles},
            {"dgColumnResize", dgColumnResize}, {"dgColLines", dgColLines},
            {"dgRowLines", dgRowLines},         {"dgTabs", dgTabs},
            {"dgRowSelect", dgRowSelect},       {"dgAlwaysShowSelection", dgAlwaysShowSelection},
            {"dgConfirmDelete", dgConfirmDelete}, {"dgCancelOnExit", dgCancelOnExit},
            {"dgMultiSelect", dgMultiSelect},   {"dgReadOnly", dgReadOnly}};
        TDBGridOptions set = 0;
        for (const QString& part : options.toString().split(QLatin1Char('|'), Qt::SkipEmptyParts))
            for (const auto& [n, flag] : names)
                if (part.trimmed().compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
                    set |= flag;
        SetOptions(set);
    }
    TColor fixed = fixedColor_;
    // FixedColor changes only when the design holds a value DesignColor accepts.
    if (DesignColor(this, "FixedColor", fixed))
        SetFixedColor(fixed);
    // The border style comes from the names bsNone and bsSingle, keeping the current style by
    // default.
    SetBorderStyle(static_cast<TBorderStyle>(DesignEnum(this, "BorderStyle", {"bsNone", "bsSingle"}, borderStyle_)));
    const QVariant columns = property("Columns");
    // Columns are entries separated by ";", each "field|title|width|ReadOnly", for example
    // "Name|Full name|120|ReadOnly"; a present property means custom columns even if every entry
    // is skipped.
    if (columns.isValid()) {
        columns_.items_.clear();
        columns_.custom_ = true;
        for (const QString& entry : columns.toString().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList parts = entry.split(QLatin1Char('|'));
            // Entries without a field name are skipped.
            if (parts.value(0).trimmed().isEmpty())
                continue;
            columns_.items_.push_back(std::unique_ptr<TColumn>(new TColumn(this)));
            TColumn* c = columns_.items_.back().get();
            c->fieldName_ = parts.value(0).trimmed();
            c->title_ = parts.value(1);
            bool ok = false;
            // A width that does not parse keeps the column's default width.
            const int width = parts.value(2).trimmed().toInt(&ok);
            if (ok)
                c->width_ = width;
            c->readOnly_ = parts.value(3).trimmed().compare(QLatin1String("ReadOnly"), Qt::CaseInsensitive) == 0;
        }
        // ColumnsChanged numbers the loaded columns and shows them.
        ColumnsChanged();
    }
}

// ---- TDBCtrlGrid ----

TDBCtrlGrid::TDBCtrlGrid(QWidget* parent)
    : QWidget(parent), TControl(this), link_(this), scrollBar_(new QScrollBar(Qt::Vertical, this))
{
    // The grid takes keyboard focus itself; the scroll bar never does, so arrow keys reach
    // keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    scrollBar_->setFocusPolicy(Qt::NoFocus);
    // A single-value range stays until DataChanged sees records.
    scrollBar_->setRange(1, 1);
    scrollBar_->setEnabled(false);
    // Only user scrolling reaches MoveTo, because DataChanged blocks this signal while it sets the
    // bar.
    QObject::connect(scrollBar_, &QScrollBar::valueChanged, this,
                     [this](int value) { SafeCall([this, value] { MoveTo(value); }); });
}

TDBCtrlGrid::~TDBCtrlGrid() = default;

TTable* TDBCtrlGrid::Table() const { return link_.Active() ? link_.DataSet() : nullptr; }

int TDBCtrlGrid::RecordRows() const
{
    const TTable* t = Table();
    if (!t)
        return 0;
    // Counts an unposted inserted record as one more row, as TDBGrid::RowCount does.
    return t->RecordCount() + (t->State() == TDataSetState::dsInsert ? 1 : 0);
}

void TDBCtrlGrid::SetDataSource(TDataSource* source)
{
    // Every data field control in the template shares the grid's data source, so the real controls
    // show the current record.
    CaptureTemplate();
    for (auto& entry : template_)
        if (auto* c = dynamic_cast<TDBFieldControl*>(entry.first.data()))
            c->SetDataSource(source);
    link_.SetDataSource(source);
}

void TDBCtrlGrid::SetRowCount(int rows)
{
    // Fewer than one row is stored as one; the size is refitted and DataChanged recomputes top_
    // for the new row count.
    rowCount_ = std::max(1, rows);
    FitSize();
    DataChanged();
}

void TDBCtrlGrid::SetPanelWidth(int width)
{
    // Width affects only layout and painting, so a repaint is enough.
    panelWidth_ = std::max(1, width);
    FitSize();
    update();
}

void TDBCtrlGrid::SetPanelHeight(int height)
{
    panelHeight_ = std::max(1, height);
    FitSize();
    DataChanged();
}

void TDBCtrlGrid::SetSelectedColor(TColor c)
{
    selectedColor_ = c;
    update();
}

void TDBCtrlGrid::FitSize()
{
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // The grid is sized to its panels plus the scroll bar: 3 rows of 40 pixels give a height of
    // 120.
    SetBounds(Left(), Top(), panelWidth_ + bar, rowCount_ * panelHeight_);
    // The scroll bar sits right of the panels, over the full panel height.
    scrollBar_->setGeometry(panelWidth_, 0, bar, rowCount_ * panelHeight_);
}

int TDBCtrlGrid::PanelRecord(int panel) const
{
    // Returns the record shown in a panel, or 0 for no record: with top_ 5, panel 2 shows record 7
    // if that many rows exist.
    if (top_ < 1 || panel < 0 || panel >= rowCount_)
        return 0;
    const int rec = top_ + panel;
    return rec <= RecordRows() ? rec : 0;
}

int TDBCtrlGrid::PanelIndex() const
{
    const TTable* t = Table();
    if (!t || top_ < 1)
        return -1;
    // The current record's panel: RecNo 7 with top_ 5 gives panel 2, and -1 with no table or no
    // top row.
    return t->RecNo() - top_;
}

void TDBCtrlGrid::CaptureTemplate()
{
    templateStale_ = false;
    // Entries for destroyed widgets are dropped first.
    template_.erase(std::remove_if(template_.begin(), template_.end(), [](const auto& e) { return e.first.isNull(); }),
                    template_.end());
    for (QObject* o : children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // Only child controls count: the scroll bar, separate windows and widgets that AsControl
        // rejects are left out.
        if (!w || w == scrollBar_ || w->isWindow() || !AsControl(w))
            continue;
        // A known widget keeps its first position, so moves made by PlaceControls never overwrite
        // its template position.
        const bool known = std::any_of(template_.begin(), template_.end(), [w](const auto& e) { return e.first == w; });
        if (!known)
            template_.emplace_back(w, w->pos());  // still where its creator placed it
    }
}

void TDBCtrlGrid::PlaceControls(int panel)
{
    for (auto& [w, pos] : template_)
        if (w)
            w->move(pos + QPoint(0, panel * panelHeight_));
}

void TDBCtrlGrid::DataChanged()
{
    // Not at every move: a walk of the table runs this for every record.
    if (templateStale_)
        CaptureTemplate();
    const TTable* t = Table();
    const int total = RecordRows();
    // With no rows, the controls return to the first panel and the scroll bar is disabled without
    // emitting a move.
    if (total == 0) {
        top_ = 0;
        PlaceControls(0);
        const QSignalBlocker block(scrollBar_);
        scrollBar_->setRange(1, 1);
        scrollBar_->setEnabled(false);
        update();
        return;
    }
    const int current = std::clamp(t->RecNo(), 1, total);
    if (top_ < 1)
        top_ = 1;
    // top_ moves only as far as needed to keep the current record visible: with 3 rows and top_ 1,
    // record 5 sets top_ to 3.
    if (current < top_)
        top_ = current;
    else if (current >= top_ + rowCount_)
        top_ = current - rowCount_ + 1;
    top_ = std::clamp(top_, 1, std::max(1, total - rowCount_ + 1));  // keep the panels filled
    // The real controls go to the current record's panel.
    PlaceControls(current - top_);
    {
        const QSignalBlocker block(scrollBar_);
        // The bar's value is a record number, so dragging it moves the record through MoveTo.
        scrollBar_->setRange(1, total);
        scrollBar_->setPageStep(rowCount_);
        scrollBar_->setValue(current);
        scrollBar_->setEnabled(total > 1);
    }
    update();
}

void TDBCtrlGrid::MoveTo(int recNo)
{
    TTable* t = Table();
    // Out-of-range targets, the unposted insert row and the current record are ignored.
    if (!t || recNo < 1 || recNo > t->RecordCount() || recNo == t->RecNo())
        return;
    t->SetRecNo(recNo);  // posts a pending change first
}

void TDBCtrlGrid::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QColor base = ColorToQColor(Color());
    // An invalid background becomes white, and an invalid selected colour uses the background.
    if (!base.isValid())
        base = Qt::white;
    QColor selected = ColorToQColor(selectedColor_);
    if (!selected.isValid())
        selected = base;
    const int current = PanelIndex();
    for (int i = 0; i < rowCount_; ++i) {
        const int rec = PanelRecord(i);
        // With no table or top row, panel 0 counts as current and is still drawn, so an empty grid
        // shows one blank panel.
        const bool isCurrent = current < 0 ? i == 0 : i == current;
        if (rec == 0 && !(isCurrent && current < 0))
            continue;
        const QRect r(0, i * panelHeight_, panelWidth_, panelHeight_);
        p.fillRect(r, isCurrent ? selected : base);
        p.setPen(QColor(255, 255, 255));
        // White top and left edges and grey bottom and right edges give each panel a raised look.
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(QColor(160, 160, 160));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        // The current panel holds the real controls, so only the other panels get painted copies.
        if (!isCurrent && rec > 0)
            PaintCopies(p, r.topLeft(), rec);
    }
}

void TDBCtrlGrid::PaintCopies(QPainter& p, const QPoint& origin, int recNo)
{
    for (auto& [w, pos] : template_) {
        // Controls hidden inside the grid get no copy, and each copy is clipped to its control's
        // rectangle.
        if (!w || !w->isVisibleTo(this))
            continue;
        const QRect r(origin + pos, w->size());
        p.save();
        p.setClipRect(r);
        if (auto* box = dynamic_cast<TCheckBox*>(w.data())) {
            bool on = box->Checked();
            // A data check box shows the given record's state, not the state of the real control.
            if (auto* db = dynamic_cast<TDBCheckBox*>(box))
                on = db->IsCheckedText(db->DisplayTextAt(recNo));
            QStyleOptionButton opt;
            opt.initFrom(box);
            opt.rect = r;
            opt.text = box->text();
            opt.iconSize = box->iconSize();
            opt.state &= ~(QStyle::State_HasFocus | QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange |
                           QStyle::State_MouseOver);
            opt.state |= on ? QStyle::State_On : QStyle::State_Off;
            p.setFont(box->font());
            box->style()->drawControl(QStyle::CE_CheckBox, &opt, &p, box);
        } else if (auto* label = dynamic_cast<TLabel*>(w.data())) {
            QString text = label->Caption();
            if (auto* db = dynamic_cast<TDBText*>(label))
                text = db->DisplayTextAt(recNo);
            // The label's alignment, layout, wrapping and accelerator settings become text flags,
            // so the copy lays out like the real label.
            int flags = label->Alignment() == taRightJustify ? Qt::AlignRight
                        : label->Alignment() == taCenter     ? Qt::AlignHCenter
                                                             : Qt::AlignLeft;
            flags |= label->Layout() == tlCenter ? Qt::AlignVCenter : label->Layout() == tlBottom ? Qt::AlignBottom
                                                                                                 : Qt::AlignTop;
            flags |= label->WordWrap() ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine);
            if (label->ShowAccelChar())
                flags |= Qt::TextShowMnemonic;
            p.setFont(label->font());
            p.setPen(label->palette().color(QPalette::WindowText));
            p.drawText(r, flags, text);
        } else if (auto* db = dynamic_cast<TDBFieldControl*>(w.data())) {
            p.setFont(w->font());
            p.setPen(w->palette().color(QPalette::Text));
            // Other data field controls show the record's display text, inset by 3 pixels on each
            // side; other widget types leave their area empty.
            p.drawText(r.adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       db->DisplayTextAt(recNo));
        }
        p.restore();
    }
}

void TDBCtrlGrid::mousePressEvent(QMouseEvent* e)
{
    QWidget::mousePressEvent(e);
    if (e->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    const QPoint at = e->position().toPoint();
    // Clicks outside the panel column, such as those left of or above it, select nothing.
    if (at.x() < 0 || at.x() >= panelWidth_ || at.y() < 0)
        return;
    // The panel is the click height divided by the panel height: y 95 with 40-pixel panels gives
    // panel 2.
    const int rec = PanelRecord(at.y() / panelHeight_);
    if (rec > 0)
        SafeCall([this, rec] { MoveTo(rec); });
}

void TDBCtrlGrid::mouseReleaseEvent(QMouseEvent* e)
{
    QWidget::mouseReleaseEvent(e);
    ReleaseToClick(e);
}

void TDBCtrlGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    QWidget::mouseDoubleClickEvent(e);
    DoubleClickToDblClick();
}

void TDBCtrlGrid::keyPressEvent(QKeyEvent* e)
{
    TTable* t = Table();
    if (!t) {
        QWidget::keyPressEvent(e);
        return;
    }
    const int current = t->RecNo();
    int target = 0;
    switch (e->key()) {
    case Qt::Key_Up: target = current - 1; break;
    case Qt::Key_Down: target = current + 1; break;
    // Page keys move by one screen of panels.
    case Qt::Key_PageUp: target = current - rowCount_; break;
    case Qt::Key_PageDown: target = current + rowCount_; break;
    case Qt::Key_Home: target = 1; break;
    case Qt::Key_End: target = t->RecordCount(); break;
    case Qt::Key_Delete:
        if (!(e->modifiers() & Qt::ControlModifier)) {
            QWidget::keyPressEvent(e);
            return;
        }
        // Ctrl+Delete deletes without asking when AllowDelete is set; the key is consumed either
        // way.
        if (AllowDelete && !t->IsEmpty())
            SafeCall([t] { t->Delete(); });
        e->accept();
        return;
    default: QWidget::keyPressEvent(e); return;
    }
    // Targets are clamped to the records: PageUp from record 2 with 3 rows gives -1, then record
    // 1.
    target = std::clamp(target, 1, std::max(1, t->RecordCount()));
    SafeCall([this, target] { MoveTo(target); });
    e->accept();
}

void TDBCtrlGrid::wheelEvent(QWheelEvent* e)
{
    TTable* t = Table();
    // One notch is 120 units; smaller deltas give 0 steps and are dropped.
    const int steps = e->angleDelta().y() / 120;
    if (t && steps != 0) {
        // Scrolling up moves to earlier records.
        const int target = std::clamp(t->RecNo() - steps, 1, std::max(1, t->RecordCount()));
        SafeCall([this, target] { MoveTo(target); });
    }
    // The wheel event is always accepted, so a parent widget does not scroll as well.
    e->accept();
}

void TDBCtrlGrid::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // The bar is kept at the panels' right edge when the grid's size changes.
    scrollBar_->setGeometry(panelWidth_, 0, bar, rowCount_ * panelHeight_);
    SafeCall([this] { CheckResize(); });
}

void TDBCtrlGrid::childEvent(QChildEvent* e)
{
    QWidget::childEvent(e);
    // DataChanged recaptures the template at its next call instead of at every move.
    if (e->added() || e->removed())
        templateStale_ = true;
}

void TDBCtrlGrid::LoadDesignProperties()
{
    CaptureTemplate();  // the controls are still where the design put them
    BindDesignDataSource(this, [this](TDataSource* ds) { SetDataSource(ds); });
    const QVariant rows = property("RowCount");
    if (rows.isValid())
        rowCount_ = std::max(1, rows.toInt());
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const QVariant ph = property("PanelHeight");
    // Without a PanelHeight, the design height is split between the rows: 300 pixels over 3 rows
    // gives 100.
    panelHeight_ = std::max(1, ph.isValid() ? ph.toInt() : height() / rowCount_);
    const QVariant pw = property("PanelWidth");
    // Without a PanelWidth, the panels take the design width minus the scroll bar.
    panelWidth_ = std::max(1, pw.isValid() ? pw.toInt() : width() - bar);
    FitSize();  // before the base, which takes the design size as seen: no OnResize
    TControl::LoadDesignProperties();
    TColor selected = selectedColor_;
    if (DesignColor(this, "SelectedColor", selected))
        selectedColor_ = selected;
    DesignBool(this, "AllowDelete", AllowDelete);
    // Places the controls and sets the scroll bar for the bound data.
    DataChanged();
}
