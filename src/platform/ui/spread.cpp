/*
 * Implements the Spread grid over a QTableView. SpreadModel keeps the text, one attribute byte per
 * cell, row colours and row heights in 1-based, column-major vectors. SpreadDelegate draws
 * check-box and button cells and turns clicks on them into the grid's signals. Spread's methods
 * edit the storage and ask the model to repaint. With redraw off, edits only mark the model dirty,
 * and the view keeps its old counts until setReDraw(true) syncs it and reapplies the active cell,
 * top row and block selection. Bound rows read their text from a SpreadSource through a block
 * cache.
 */
#include "platform/ui/spread.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <utility>

namespace ui {

namespace {

// One byte of attributes per cell, kept only for columns where a cell has any:
// bits 0-2 the cell type (0 = the column's), bits 3-4 the alignment (0 = the column's,
// 1 left, 2 centre, 3 right), bits 5-6 the lock (0 = the column's, 1 open, 2 locked).
constexpr uint8_t kTypeMask = 0x07;
constexpr uint8_t kAlignMask = 0x18;
constexpr int kAlignShift = 3;
constexpr uint8_t kLockMask = 0x60;
constexpr int kLockShift = 5;

// Centre is tested before right, so an alignment that carries both counts as centred. Any other
// alignment is stored as left (code 1). The code is never 0, so an alignment that has been set
// always overrides the level below it.
int alignCode(Qt::Alignment a) {
    if (a & Qt::AlignHCenter) return 2;
    if (a & Qt::AlignRight) return 3;
    return 1;
}

Qt::Alignment alignFromCode(int code) {
    switch (code) {
        case 2:
            return Qt::AlignHCenter | Qt::AlignVCenter;
        case 3:
            return Qt::AlignRight | Qt::AlignVCenter;
        default:
            return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Bijective base-26 lettering: the decrement before each digit makes 26 give "Z" and 27 give "AA".
// For example, 28 becomes 27, whose remainder 1 gives 'B'; the quotient 1 becomes 0, which gives
// 'A', so the result is "AB". Zero or less gives an empty string.
QString columnLetters(int col) {
    QString s;
    while (col > 0) {
        --col;
        s.prepend(QChar(u'A' + col % 26));
        col /= 26;
    }
    return s;
}

// text always holds exactly `rows` entries. attr is allocated for the whole column only when one
// of its cells first gets its own type, alignment or lock.
struct Column {
    std::vector<QString> text;  // rows 1..n at index 0..n-1
    std::vector<uint8_t> attr;  // empty, or one byte per row
    CellType type = CellType::Text;
    int align = 0;   // 0 = by type
    int locked = 0;  // 0 = the grid's, 1 open, 2 locked
    QString button;  // caption of the column's button cells
    QString header;
    bool headerSet = false;
    // Width is in character units (see unitPixels). Zero or less hides the column.
    double width = 8.0;
};

struct Row {
    QColor back;
    QColor fore;
    // Heights are in points and become pixels at 4/3 per point in applyGeometry.
    double height = -1;  // -1: the grid's default
};

constexpr double kDefaultRowHeight = 12.75;  // points

}  // namespace

// The storage behind the grid and its Qt model. While redraw is off the view keeps the
// row and column counts it last saw; switching redraw on tells it what changed at once.
class SpreadModel : public QAbstractTableModel {
public:
    // The model is a Qt child of the Spread it reports to, so it is deleted with that Spread.
    explicit SpreadModel(Spread* owner) : QAbstractTableModel(owner), owner_(owner) {}

    // ---- storage -------------------------------------------------------------------
    int rows = 0;
    std::vector<Column> cols;                            // index c-1
    std::vector<Row> rowData;                            // index r-1
    std::vector<QString> rowHeaders;                     // index r-1, empty vector until one is set
    std::map<std::pair<int, int>, QString> cellButtons;  // (col,row) -> caption
    // With true, every cell is locked unless its column or the cell itself opens it.
    bool gridLocked = true;
    double defaultHeight = kDefaultRowHeight;
    // A negative width leaves the header at its own width, 0 hides the row-header column, and a
    // positive width is in character units.
    double rowHeaderWidth = -1;
    bool rowHeadersVisible = true;
    bool redraw = true;
    bool dirtyData = false;
    // Starts true so that the first applyGeometry, run from the constructor, does its work.
    bool dirtyGeometry = true;
    // These are the counts the view has been told of through begin/end insert and remove calls.
    // rowCount and columnCount report these counts, not rows and cols, so the view never sees a
    // size it was not notified of.
    int viewRows = 0;
    int viewCols = 0;

    // Data-bound mode.
    std::shared_ptr<SpreadSource> source;
    std::vector<int> fieldOfCol;
    // The number of rows read from the source per fetch. This is also the size of one cache block.
    int block = 100;
    int boundRows = 0;
    int boundMax = 10000;
    // Mutable because it is filled from the const data(). At most kCacheBlocks blocks are kept,
    // and cacheOrder lists them from least to most recently used.
    mutable std::map<int, std::vector<std::vector<QVariant>>> cache;  // block -> rows
    mutable std::vector<int> cacheOrder;
    static constexpr size_t kCacheBlocks = 4;

    bool validCell(int c, int r) const { return c >= 1 && c <= ncols() && r >= 1 && r <= rows; }
    int ncols() const { return static_cast<int>(cols.size()); }

    // Keeps every per-row vector (text, allocated attr, rowData, allocated rowHeaders) at length
    // n. New cells are empty and have attribute 0, so they follow their column. This only marks
    // the geometry dirty; the caller decides when the view learns of it.
    void resizeRows(int n) {
        n = std::max(0, n);
        if (n == rows + 1) {
            // A list filled row by row: one row more, without resize's general path.
            for (auto& c : cols) {
                c.text.emplace_back();
                if (!c.attr.empty()) c.attr.push_back(0);
            }
            rowData.emplace_back();
            if (!rowHeaders.empty()) rowHeaders.emplace_back();
            rows = n;
            dirtyGeometry = true;
            return;
        }
        for (auto& c : cols) {
            c.text.resize(n);
            if (!c.attr.empty()) c.attr.resize(n, 0);
        }
        rowData.resize(n);
        if (!rowHeaders.empty()) rowHeaders.resize(n);
        // Captions of removed rows are dropped, so a later grow does not bring them back.
        if (n < rows) {
            for (auto it = cellButtons.begin(); it != cellButtons.end();) {
                if (it->first.second > n)
                    it = cellButtons.erase(it);
                else
                    ++it;
            }
        }
        rows = n;
        dirtyGeometry = true;
    }

    void resizeCols(int n) {
        n = std::max(0, n);
        const int old = ncols();
        cols.resize(n);
        // New columns get text for every existing row. Their attr stays empty, so they start on
        // the column defaults.
        for (int c = old; c < n; ++c) cols[c].text.resize(rows);
        if (n < old) {
            for (auto it = cellButtons.begin(); it != cellButtons.end();) {
                if (it->first.first > n)
                    it = cellButtons.erase(it);
                else
                    ++it;
            }
        }
        dirtyGeometry = true;
    }

    // A column without attributes reads as all zeros, which means every cell defers to the column.
    // The caller must pass a valid cell.
    uint8_t attr(int c, int r) const {
        const auto& a = cols[c - 1].attr;
        return a.empty() ? 0 : a[r - 1];
    }
    // The first write to any cell allocates the whole column's bytes, all 0. After that,
    // resizeRows keeps them in step with the rows.
    uint8_t& attrRef(int c, int r) {
        auto& a = cols[c - 1].attr;
        if (a.empty()) a.assign(rows, 0);
        return a[r - 1];
    }

    // The stored code is the CellType value plus one, so 0 can mean "the column's type". For
    // example, a stored 3 gives CellType value 2.
    CellType type(int c, int r) const {
        const uint8_t t = attr(c, r) & kTypeMask;
        return t ? static_cast<CellType>(t - 1) : cols[c - 1].type;
    }
    // The lock is resolved from the cell code, then the column code, then the grid flag. At each
    // level, 2 means locked and 1 means open.
    bool locked(int c, int r) const {
        const int l = (attr(c, r) & kLockMask) >> kLockShift;
        if (l) return l == 2;
        if (cols[c - 1].locked) return cols[c - 1].locked == 2;
        return gridLocked;
    }
    Qt::Alignment alignment(int c, int r) const {
        int a = (attr(c, r) & kAlignMask) >> kAlignShift;
        if (!a) a = cols[c - 1].align;
        // With no cell or column alignment, the type decides: integers go right, check boxes and
        // buttons go centre, everything else goes left.
        if (!a) {
            switch (type(c, r)) {
                case CellType::Integer:
                    a = 3;
                    break;
                case CellType::CheckBox:
                case CellType::Button:
                    a = 2;
                    break;
                default:
                    a = 1;
            }
        }
        return alignFromCode(a);
    }
    QString buttonCaption(int c, int r) const {
        auto it = cellButtons.find({c, r});
        // A per-cell caption wins over the column's caption, even when it was set to an empty
        // string.
        return it != cellButtons.end() ? it->second : cols[c - 1].button;
    }

    // Rows up to boundRows come from the source. A column with no field mapping (beyond fieldOfCol
    // or negative) still shows its stored text. A row or field the source did not return, and a
    // null value, show as empty.
    QString cellText(int c, int r) const {
        if (source && r <= boundRows) {
            const int field = c - 1 < static_cast<int>(fieldOfCol.size()) ? fieldOfCol[c - 1] : -1;
            if (field < 0) return cols[c - 1].text[r - 1];
            const auto* row = boundRow(r - 1);
            if (!row || field >= static_cast<int>(row->size())) return QString();
            const QVariant& v = (*row)[field];
            return v.isNull() ? QString() : v.toString();
        }
        return cols[c - 1].text[r - 1];
    }

    // For example, with block 100, index 250 is in block 2: rows 200 to 299 are fetched and offset
    // 50 is returned. A short or failed block returns nullptr past its end. The new block is
    // pushed last in cacheOrder, so evicting the oldest block never removes it, and `it` stays
    // valid.
    const std::vector<QVariant>* boundRow(int index) const {
        const int b = index / block;
        auto it = cache.find(b);
        if (it == cache.end()) {
            // Rows are read while the view paints, where an exception would end the
            // program: a block whose reading fails shows empty until the source is
            // refreshed.
            std::vector<std::vector<QVariant>> rowsRead;
            try {
                rowsRead = source->fetchRows(b * block, block);
            } catch (...) {
                rowsRead.clear();
            }
            it = cache.emplace(b, std::move(rowsRead)).first;
            cacheOrder.push_back(b);
            if (cacheOrder.size() > kCacheBlocks) {
                cache.erase(cacheOrder.front());
                cacheOrder.erase(cacheOrder.begin());
            }
        } else {
            // Most recently used last, so a scroll back and forth keeps its blocks.
            auto pos = std::find(cacheOrder.begin(), cacheOrder.end(), b);
            if (pos != cacheOrder.end()) {
                cacheOrder.erase(pos);
                cacheOrder.push_back(b);
            }
        }
        const int offset = index - b * block;
        if (offset >= static_cast<int>(it->second.size())) return nullptr;
        return &it->second[offset];
    }

    // ---- notification ----------------------------------------------------------------
    void touch(int c, int r) {
        // A cell beyond the counts the view knows, or any cell while redraw is off, is only marked
        // dirty. sync later covers it with one change over the whole grid.
        if (!redraw || r > viewRows || c > viewCols) {
            dirtyData = true;
            return;
        }
        const QModelIndex i = index(r - 1, c - 1);
        emit dataChanged(i, i);
    }
    void touchRow(int r) {
        if (!redraw || r > viewRows) {
            dirtyData = true;
            return;
        }
        emit dataChanged(index(r - 1, 0), index(r - 1, viewCols - 1));
    }
    // The dirty flag is always set, so the next sync, now or when redraw returns, repaints every
    // cell and both headers.
    void touchAll() {
        dirtyData = true;
        if (redraw) sync();
    }
    void touchHeaders() {
        if (!redraw) {
            dirtyData = true;  // shown when redraw is switched on again
            return;
        }
        if (viewCols > 0) emit headerDataChanged(Qt::Horizontal, 0, viewCols - 1);
        if (viewRows > 0) emit headerDataChanged(Qt::Vertical, 0, viewRows - 1);
    }

    // Brings the view up to date with the stored counts and contents.
    void sync() {
        if (rows > viewRows) {
            beginInsertRows(QModelIndex(), viewRows, rows - 1);
            viewRows = rows;
            endInsertRows();
        } else if (rows < viewRows) {
            beginRemoveRows(QModelIndex(), rows, viewRows - 1);
            viewRows = rows;
            endRemoveRows();
        }
        if (ncols() > viewCols) {
            beginInsertColumns(QModelIndex(), viewCols, ncols() - 1);
            viewCols = ncols();
            endInsertColumns();
        } else if (ncols() < viewCols) {
            beginRemoveColumns(QModelIndex(), ncols(), viewCols - 1);
            viewCols = ncols();
            endRemoveColumns();
        }
        if (dirtyData && viewRows > 0 && viewCols > 0) {
            emit dataChanged(index(0, 0), index(viewRows - 1, viewCols - 1));
            emit headerDataChanged(Qt::Horizontal, 0, viewCols - 1);
            emit headerDataChanged(Qt::Vertical, 0, viewRows - 1);
        }
        dirtyData = false;
    }

    // ---- QAbstractTableModel --------------------------------------------------------
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : viewRows;
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : viewCols;
    }

    // A check box has no text, because the delegate draws it. A button shows its caption rather
    // than its stored text. A colour is returned only when one is set, so other rows keep the
    // style's colours.
    QVariant data(const QModelIndex& index, int role) const override {
        const int c = index.column() + 1;
        const int r = index.row() + 1;
        if (!validCell(c, r)) return QVariant();
        switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole: {
                const CellType t = type(c, r);
                if (t == CellType::CheckBox) return QVariant();
                if (t == CellType::Button) return buttonCaption(c, r);
                return cellText(c, r);
            }
            case Qt::TextAlignmentRole:
                return QVariant::fromValue(alignment(c, r));
            case Qt::BackgroundRole: {
                const QColor& b = rowData[r - 1].back;
                return b.isValid() ? QVariant(b) : QVariant();
            }
            case Qt::ForegroundRole: {
                const QColor& f = rowData[r - 1].fore;
                return f.isValid() ? QVariant(f) : QVariant();
            }
            default:
                return QVariant();
        }
    }

    // Only text and integer cells that are open and not source rows are editable. Check boxes and
    // buttons act through the delegate instead.
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        const int c = index.column() + 1;
        const int r = index.row() + 1;
        if (!validCell(c, r)) return f;
        const CellType t = type(c, r);
        if ((t == CellType::Text || t == CellType::Integer) && !locked(c, r) &&
            !(source && r <= boundRows))
            f |= Qt::ItemIsEditable;
        return f;
    }

    // An integer cell accepts empty text, or text that parses as a 64-bit integer after trimming,
    // and stores it trimmed. For example, " 42 " is stored as "42", and "4x" is refused, so the
    // edit is lost. Writing the value a cell already has returns true without signals, so
    // changed() fires only on real edits.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole) return false;
        const int c = index.column() + 1;
        const int r = index.row() + 1;
        if (!validCell(c, r) || locked(c, r)) return false;
        QString s = value.toString();
        if (type(c, r) == CellType::Integer && !s.trimmed().isEmpty()) {
            bool ok = false;
            s.trimmed().toLongLong(&ok);
            if (!ok) return false;  // a number cell keeps numbers only
            s = s.trimmed();
        }
        if (cols[c - 1].text[r - 1] == s) return true;
        cols[c - 1].text[r - 1] = s;
        emit dataChanged(index, index);
        emit owner_->changed(c, r);
        return true;
    }

    // A column header shows its set text, even if empty, and otherwise the column's letters. A row
    // header shows its set text unless that text is null, and otherwise its row number.
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, o, role);
        if (o == Qt::Horizontal) {
            if (section < 0 || section >= ncols()) return QVariant();
            const Column& col = cols[section];
            return col.headerSet ? col.header : columnLetters(section + 1);
        }
        if (section < 0 || section >= rows) return QVariant();
        if (!rowHeaders.empty() && !rowHeaders[section].isNull()) return rowHeaders[section];
        return QString::number(section + 1);
    }

    // Used by the delegate for check boxes and buttons.
    void toggle(int c, int r) {
        QString& t = cols[c - 1].text[r - 1];
        t = (t.trimmed() == QLatin1String("1")) ? QStringLiteral("0") : QStringLiteral("1");
        touch(c, r);
        emit owner_->buttonClicked(c, r);
        emit owner_->changed(c, r);
    }

    Spread* owner_;
};

// Draws check-box and button cells and turns clicks on them into the grid's events.
class SpreadDelegate : public QStyledItemDelegate {
public:
    SpreadDelegate(SpreadModel* model, QObject* parent) : QStyledItemDelegate(parent), m_(model) {}

    // The item panel is drawn with its text cleared, then the check indicator or push button on
    // top. The indicator follows the cell's alignment with a 3-pixel inset and is on when the
    // stored text, trimmed, is "1".
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int c = index.column() + 1;
        const int r = index.row() + 1;
        if (!m_->validCell(c, r)) return;
        const CellType t = m_->type(c, r);
        if (t != CellType::CheckBox && t != CellType::Button) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        opt.text.clear();
        const QWidget* w = opt.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, p, w);
        if (t == CellType::CheckBox) {
            QStyleOptionViewItem box(opt);
            const int size = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w);
            QRect rect(0, 0, size, size);
            const Qt::Alignment a = m_->alignment(c, r);
            int x = opt.rect.left() + 3;
            if (a & Qt::AlignHCenter) x = opt.rect.center().x() - size / 2;
            if (a & Qt::AlignRight) x = opt.rect.right() - size - 3;
            rect.moveTo(x, opt.rect.center().y() - size / 2);
            box.rect = rect;
            const bool on = m_->cols[c - 1].text[r - 1].trimmed() == QLatin1String("1");
            box.state = (opt.state & ~(QStyle::State_On | QStyle::State_Off)) |
                        (on ? QStyle::State_On : QStyle::State_Off);
            style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, p, w);
        } else {
            QStyleOptionButton b;
            b.rect = opt.rect.adjusted(1, 1, -1, -1);
            b.text = m_->buttonCaption(c, r);
            b.state = QStyle::State_Enabled | QStyle::State_Raised;
            b.palette = opt.palette;
            b.fontMetrics = opt.fontMetrics;
            style->drawControl(QStyle::CE_PushButton, &b, p, w);
        }
    }

    // A left-button release inside the cell or the Space key activates the cell. A locked check
    // box ignores the activation, while a button cell signals even when locked. A release returns
    // false, so the view still emits clicked; Space is consumed.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        const int c = index.column() + 1;
        const int r = index.row() + 1;
        if (!m_->validCell(c, r)) return false;
        const CellType t = m_->type(c, r);
        if (t != CellType::CheckBox && t != CellType::Button)
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        bool act = false;
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(event);
            act = me->button() == Qt::LeftButton && option.rect.contains(me->position().toPoint());
        } else if (event->type() == QEvent::KeyPress) {
            act = static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
        }
        if (!act) return false;
        if (t == CellType::CheckBox) {
            if (!m_->locked(c, r)) m_->toggle(c, r);
        } else {
            emit m_->owner_->buttonClicked(c, r);
        }
        return event->type() == QEvent::KeyPress;  // a release still reaches clicked()
    }

private:
    SpreadModel* m_;
};

// ---------------------------------------------------------------------------------------

Spread::Spread(QWidget* parent) : QWidget(parent) {
    // The delegate is parented to the view and reads the model directly.
    model_ = new SpreadModel(this);
    view_ = new QTableView(this);
    view_->setObjectName(QStringLiteral("view"));
    view_->setModel(model_);
    view_->setItemDelegate(new SpreadDelegate(model_, view_));
    view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setWordWrap(false);
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view_->horizontalHeader()->setHighlightSections(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    setFocusProxy(view_);

    connect(view_, &QTableView::clicked, this,
            [this](const QModelIndex& i) { emit clicked(i.column() + 1, i.row() + 1); });
    connect(view_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { emit doubleClicked(i.column() + 1, i.row() + 1); });
    // Header clicks use index 0 for the other coordinate: column headers report row 0 and row
    // headers report column 0, matching the way text() and setText() address headers.
    connect(view_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int s) { emit clicked(s + 1, 0); });
    connect(view_->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int s) { emit doubleClicked(s + 1, 0); });
    connect(view_->verticalHeader(), &QHeaderView::sectionClicked, this,
            [this](int s) { emit clicked(0, s + 1); });
    connect(view_->verticalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int s) { emit doubleClicked(0, s + 1); });
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this]() { onCurrentChanged(); });
    // This runs with dirtyGeometry set but with no columns or rows known to the view yet. Only the
    // row header and the default row height take effect.
    applyGeometry();
}

Spread::~Spread() = default;

// ---- size --------------------------------------------------------------------------
int Spread::maxRows() const { return model_->rows; }

void Spread::setMaxRows(int rows) {
    if (rows == model_->rows) return;
    model_->resizeRows(rows);
    // The active row goes with the rows removed: a list emptied and filled again starts
    // on its first row, not on the row that was active in the old list.
    if (activeRow_ > model_->rows) activeRow_ = std::max(1, model_->rows);
    // A top row requested beyond the new last row is dropped.
    if (pendingTop_ > model_->rows) pendingTop_ = 0;
    // An emptied list shows its first row at the top when it is filled again.
    // (With redraw on the view drops every row and goes back to the top by itself.)
    if (model_->rows == 0 && !model_->redraw) scrollHome_ = true;
    // With redraw on, the view learns the new count at once. Otherwise setReDraw tells it later.
    if (model_->redraw) {
        model_->sync();
        applyGeometry();
    }
}

int Spread::maxCols() const { return model_->ncols(); }

void Spread::setMaxCols(int cols) {
    if (cols == model_->ncols()) return;
    model_->resizeCols(cols);
    if (model_->redraw) {
        model_->sync();
        applyGeometry();
    }
}

// Scans upward for the last row that has text in any column. For example, text only in row 3 of a
// 10-row grid gives 3, and an all-empty grid gives 0. A bound grid reports its bound row count.
int Spread::dataRowCount() const {
    if (model_->source) return model_->boundRows;
    for (int r = model_->rows; r >= 1; --r) {
        for (const auto& c : model_->cols)
            if (!c.text[r - 1].isEmpty()) return r;
    }
    return 0;
}

// ---- redraw --------------------------------------------------------------------------
bool Spread::reDraw() const { return model_->redraw; }

void Spread::setReDraw(bool on) {
    if (on == model_->redraw) return;
    model_->redraw = on;
    // Painting is held back as well, so a batch of edits shows as one repaint.
    view_->setUpdatesEnabled(on);
    if (on) {
        // The view may move its current cell while it drops rows it no longer has; the
        // active cell kept while redraw was off is the one that holds.
        const int col = activeCol_;
        const int row = activeRow_;
        model_->sync();
        applyGeometry();
        setActiveCell(col, row);
        // If the view is hidden, setTopRow keeps the request pending until showEvent.
        if (pendingTop_ > 0) {
            setTopRow(pendingTop_);
        } else if (scrollHome_) {
            view_->scrollToTop();
        }
        scrollHome_ = false;
        // A block chosen while redraw was off is shown now; one already shown is not
        // chosen again over what the user has selected since.
        if (selPending_) selectBlock(-1, selRow1_, -1, selRow2_);
    }
}

// ---- cells -----------------------------------------------------------------------------
QString Spread::text(int col, int row) const {
    if (row == 0) {
        if (col >= 1 && col <= model_->ncols())
            return model_->headerData(col - 1, Qt::Horizontal, Qt::DisplayRole).toString();
        return QString();
    }
    if (col == 0) {
        if (row >= 1 && row <= model_->rows)
            return model_->headerData(row - 1, Qt::Vertical, Qt::DisplayRole).toString();
        return QString();
    }
    if (!model_->validCell(col, row)) return QString();
    return model_->cellText(col, row);
}

void Spread::setText(int col, int row, const QString& text) { setText(col, row, QString(text)); }

// The new text is stored whatever the cell's type or lock. On a bound row with a mapped field, the
// source's value is what gets shown.
void Spread::setText(int col, int row, QString&& text) {
    if (row == 0) {
        if (col < 1 || col > model_->ncols()) return;
        model_->cols[col - 1].header = std::move(text);
        model_->cols[col - 1].headerSet = true;
        model_->touchHeaders();
        return;
    }
    if (col == 0) {
        if (row < 1 || row > model_->rows) return;
        if (model_->rowHeaders.empty()) model_->rowHeaders.resize(model_->rows);
        model_->rowHeaders[row - 1] = std::move(text);
        model_->touchHeaders();
        return;
    }
    if (!model_->validCell(col, row)) return;
    model_->cols[col - 1].text[row - 1] = std::move(text);
    model_->touch(col, row);
}

// Integer and check-box cells give a qint64, or a null variant when their text is not an integer.
// Headers and other cells give their text.
QVariant Spread::value(int col, int row) const {
    const QString t = text(col, row);
    if (row >= 1 && col >= 1 && model_->validCell(col, row)) {
        const CellType type = model_->type(col, row);
        if (type == CellType::Integer || type == CellType::CheckBox) {
            bool ok = false;
            const qint64 v = t.trimmed().toLongLong(&ok);
            return ok ? QVariant(v) : QVariant();
        }
    }
    return t;
}

// A bool is stored as "1" or "0", the form check boxes and toggle use. A null value clears the
// cell.
void Spread::setValue(int col, int row, const QVariant& value) {
    if (value.isNull()) {
        setText(col, row, QString());
        return;
    }
    if (value.typeId() == QMetaType::Bool) {
        setText(col, row, value.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
        return;
    }
    setText(col, row, value.toString());
}

// Anything that does not parse as an integer gives 0, including "1.5" and empty text.
qint64 Spread::intValue(int col, int row) const {
    bool ok = false;
    const qint64 v = text(col, row).trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

// Only text is cleared. Types, attributes, headers, colours and captions stay, and bound rows
// still show the source.
void Spread::clearText() {
    for (auto& c : model_->cols)
        for (auto& t : c.text) t.clear();
    model_->touchAll();
}

// An out-of-range row, such as -1 or 0, reports the column's type. An out-of-range column reports
// Text.
CellType Spread::cellType(int col, int row) const {
    if (col < 1 || col > model_->ncols()) return CellType::Text;
    if (row < 1 || row > model_->rows) return model_->cols[col - 1].type;
    return model_->type(col, row);
}

void Spread::setCellType(int col, int row, CellType type) {
    if (row == -1) {
        setColumnType(col, type);
        return;
    }
    if (!model_->validCell(col, row)) return;
    uint8_t& a = model_->attrRef(col, row);
    // The type is stored as value plus one (see kTypeMask), and the cell's alignment and lock bits
    // are kept.
    a = static_cast<uint8_t>((a & ~kTypeMask) | (static_cast<int>(type) + 1));
    model_->touch(col, row);
}

void Spread::setColumnType(int col, CellType type) {
    if (col < 1 || col > model_->ncols()) return;
    Column& c = model_->cols[col - 1];
    c.type = type;
    for (auto& a : c.attr) a &= ~kTypeMask;  // the column's type replaces the cells'
    model_->touchAll();
}

QString Spread::buttonText(int col, int row) const {
    if (col < 1 || col > model_->ncols()) return QString();
    if (row < 1 || row > model_->rows) return model_->cols[col - 1].button;
    return model_->buttonCaption(col, row);
}

// With row -1 the column's caption is set. Per-cell captions stay and still override it.
void Spread::setButtonText(int col, int row, const QString& caption) {
    if (col < 1 || col > model_->ncols()) return;
    if (row == -1) {
        model_->cols[col - 1].button = caption;
        model_->touchAll();
        return;
    }
    if (row < 1 || row > model_->rows) return;
    model_->cellButtons[{col, row}] = caption;
    model_->touch(col, row);
}

void Spread::setAlignment(int col, int row, Qt::Alignment alignment) {
    if (col < 1 || col > model_->ncols()) return;
    const int code = alignCode(alignment);
    // Cell alignments in the column are cleared so that the column's applies. Because the code is
    // never 0, the type-based fallback does not return.
    if (row == -1) {
        model_->cols[col - 1].align = code;
        for (auto& a : model_->cols[col - 1].attr) a &= ~kAlignMask;
        model_->touchAll();
        return;
    }
    if (row < 1 || row > model_->rows) return;
    uint8_t& a = model_->attrRef(col, row);
    a = static_cast<uint8_t>((a & ~kAlignMask) | (code << kAlignShift));
    model_->touch(col, row);
}

// An out-of-range cell reports its column's lock if the column has one, and otherwise the grid's.
bool Spread::isLocked(int col, int row) const {
    if (!model_->validCell(col, row)) {
        if (col >= 1 && col <= model_->ncols() && model_->cols[col - 1].locked)
            return model_->cols[col - 1].locked == 2;
        return model_->gridLocked;
    }
    return model_->locked(col, row);
}

void Spread::setLocked(int col, int row, bool locked) {
    auto& m = *model_;
    // (-1, -1) sets the grid default and clears every column and cell override. (col, -1) sets one
    // column and clears its cells. (-1, row) locks or opens each cell of that row.
    if (col == -1 && row == -1) {
        m.gridLocked = locked;
        for (auto& c : m.cols) {
            c.locked = 0;
            for (auto& a : c.attr) a &= ~kLockMask;
        }
    } else if (row == -1) {
        if (col < 1 || col > m.ncols()) return;
        m.cols[col - 1].locked = locked ? 2 : 1;
        for (auto& a : m.cols[col - 1].attr) a &= ~kLockMask;
    } else if (col == -1) {
        for (int c = 1; c <= m.ncols(); ++c) setLocked(c, row, locked);
        return;
    } else {
        if (!m.validCell(col, row)) return;
        uint8_t& a = m.attrRef(col, row);
        a = static_cast<uint8_t>((a & ~kLockMask) | ((locked ? 2 : 1) << kLockShift));
    }
    m.touchAll();
}

// ---- columns and rows ----------------------------------------------------------------
int Spread::unitPixels(double units) const {
    if (units <= 0) return 0;
    // One unit is one average character of the grid's font; the digit zero stands for
    // it, as Japanese fonts report a full-width average that would double every column.
    const QFontMetrics fm(view_->font());
    return std::max(
        1, static_cast<int>(std::lround(units * fm.horizontalAdvance(QLatin1Char('0')))) + 4);
}

double Spread::colWidth(int col) const {
    if (col == 0) return model_->rowHeaderWidth;
    if (col < 1 || col > model_->ncols()) return 0;
    return model_->cols[col - 1].width;
}

void Spread::setColWidth(int col, double width) {
    // Column 0 is the row-header column and keeps any value, including -1 and 0. Data columns
    // clamp negative widths to 0, which hides them.
    if (col == 0) {
        model_->rowHeaderWidth = width;
    } else {
        if (col < 1 || col > model_->ncols()) return;
        model_->cols[col - 1].width = std::max(0.0, width);
    }
    model_->dirtyGeometry = true;
    if (model_->redraw) applyGeometry();
}

bool Spread::isColHidden(int col) const {
    // Only a width of exactly 0 hides the row-header column. The -1 default does not hide it.
    if (col == 0) return model_->rowHeaderWidth == 0;
    return col >= 1 && col <= model_->ncols() && model_->cols[col - 1].width <= 0;
}

double Spread::rowHeight(int row) const {
    if (row < 1 || row > model_->rows) return model_->defaultHeight;
    const double h = model_->rowData[row - 1].height;
    return h < 0 ? model_->defaultHeight : h;
}

void Spread::setRowHeight(int row, double height) {
    // Row -1 sets the default height and drops every per-row height, so all rows follow the new
    // default.
    if (row == -1) {
        model_->defaultHeight = height;
        for (auto& r : model_->rowData) r.height = -1;
    } else {
        if (row < 1 || row > model_->rows) return;
        model_->rowData[row - 1].height = height;
    }
    model_->dirtyGeometry = true;
    if (model_->redraw) applyGeometry();
}

// An invalid QColor restores the style's colour, since data() returns nothing for it. Row -1 sets
// every existing row.
void Spread::setRowBackColor(int row, const QColor& color) {
    if (row == -1) {
        for (auto& r : model_->rowData) r.back = color;
        model_->touchAll();
        return;
    }
    if (row < 1 || row > model_->rows) return;
    model_->rowData[row - 1].back = color;
    model_->touchRow(row);
}

void Spread::setRowForeColor(int row, const QColor& color) {
    if (row == -1) {
        for (auto& r : model_->rowData) r.fore = color;
        model_->touchAll();
        return;
    }
    if (row < 1 || row > model_->rows) return;
    model_->rowData[row - 1].fore = color;
    model_->touchRow(row);
}

QColor Spread::rowBackColor(int row) const {
    return row >= 1 && row <= model_->rows ? model_->rowData[row - 1].back : QColor();
}

QColor Spread::rowForeColor(int row) const {
    return row >= 1 && row <= model_->rows ? model_->rowData[row - 1].fore : QColor();
}

void Spread::setColHeadersVisible(bool visible) { view_->horizontalHeader()->setVisible(visible); }

void Spread::setRowHeadersVisible(bool visible) {
    model_->rowHeadersVisible = visible;
    // A row-header width of 0 keeps the column hidden even when visible is true.
    view_->verticalHeader()->setVisible(visible && model_->rowHeaderWidth != 0);
}

void Spread::setRowSelect(bool on) {
    view_->setSelectionBehavior(on ? QAbstractItemView::SelectRows
                                   : QAbstractItemView::SelectItems);
}

void Spread::applyGeometry() {
    auto& m = *model_;
    // Nothing happens while redraw is off or nothing has changed. Only columns and rows the view
    // already knows are sized.
    if (!m.redraw || !m.dirtyGeometry) return;
    m.dirtyGeometry = false;
    QHeaderView* h = view_->horizontalHeader();
    for (int c = 1; c <= m.viewCols; ++c) {
        const int px = unitPixels(m.cols[c - 1].width);
        h->setSectionHidden(c - 1, px == 0);
        if (px > 0) h->resizeSection(c - 1, px);
    }
    QHeaderView* v = view_->verticalHeader();
    // Width 0 hides the row-header column; a width given again shows it again.
    v->setVisible(m.rowHeadersVisible && m.rowHeaderWidth != 0);
    // A negative width leaves the header's fixed width as it was.
    if (m.rowHeaderWidth > 0) v->setFixedWidth(unitPixels(m.rowHeaderWidth));
    // Points to pixels at the screen's 96 dpi. The most common height becomes the default
    // so that a list whose rows all share one height costs one call, not one per row.
    auto px = [](double pt) { return std::max(1, static_cast<int>(std::lround(pt * 4.0 / 3.0))); };
    const int defaultPx = px(m.defaultHeight);
    QHash<int, int> counts;
    for (int r = 0; r < m.viewRows; ++r)
        if (m.rowData[r].height >= 0) ++counts[px(m.rowData[r].height)];
    int common = defaultPx;
    int commonCount = m.viewRows;
    for (int r = 0; r < m.viewRows; ++r)
        if (m.rowData[r].height >= 0) --commonCount;  // rows on the default height
    // For example, with 100 rows where 60 are set to 15 points (20 pixels) and 40 use the default,
    // 60 is more than 40. The default section becomes 20, and only the 40 default rows are resized
    // to 17. A tie keeps the default.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > commonCount) {
            common = it.key();
            commonCount = it.value();
        }
    v->setMinimumSectionSize(1);
    v->setDefaultSectionSize(common);
    for (int r = 0; r < m.viewRows; ++r) {
        const int want = m.rowData[r].height >= 0 ? px(m.rowData[r].height) : defaultPx;
        if (want != common) v->resizeSection(r, want);
    }
}

// A top row requested while hidden is applied at the first show.
void Spread::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (pendingTop_ > 0) setTopRow(pendingTop_);
}

void Spread::changeEvent(QEvent* event) {
    // The font is passed to the view so that unitPixels measures it, and widths and heights are
    // recomputed. While redraw is off, the dirty flag waits for setReDraw.
    if (event->type() == QEvent::FontChange) {
        view_->setFont(font());
        model_->dirtyGeometry = true;
        applyGeometry();
    }
    QWidget::changeEvent(event);
}

// ---- active cell and scrolling -------------------------------------------------------
int Spread::activeCol() const {
    // With no rows, this gives 1 if there are columns and 0 otherwise. The stored column is
    // clamped, so a value kept from a larger grid reads in range.
    if (model_->rows == 0 || model_->ncols() == 0) return model_->ncols() ? 1 : 0;
    return std::clamp(activeCol_, 1, model_->ncols());
}

int Spread::activeRow() const {
    if (model_->rows == 0) return 0;
    return std::clamp(activeRow_, 1, model_->rows);
}

// The cell is stored even when it lies outside the grid or redraw is off, so setReDraw can apply
// it later. The view's current index moves only within known cells. It selects that cell, or its
// whole row in row-select mode.
void Spread::setActiveCell(int col, int row) {
    activeCol_ = std::max(1, col);
    activeRow_ = std::max(1, row);
    if (!model_->redraw) return;
    if (row >= 1 && row <= model_->viewRows && col >= 1 && col <= model_->viewCols) {
        const QModelIndex i = model_->index(row - 1, col - 1);
        if (view_->currentIndex() != i)
            view_->selectionModel()->setCurrentIndex(
                i, QItemSelectionModel::ClearAndSelect |
                       (view_->selectionBehavior() == QAbstractItemView::SelectRows
                            ? QItemSelectionModel::Rows
                            : QItemSelectionModel::NoUpdate));
    }
}

void Spread::onCurrentChanged() {
    const QModelIndex i = view_->currentIndex();
    if (!i.isValid()) return;
    // setActiveCell stores the cell before moving the view, so moves made in code do not emit
    // activeCellChanged; only moves by the user do.
    if (activeCol_ == i.column() + 1 && activeRow_ == i.row() + 1) return;
    activeCol_ = i.column() + 1;
    activeRow_ = i.row() + 1;
    emit activeCellChanged(activeCol_, activeRow_);
}

// A pending request is reported as the top row. Otherwise the row at the top edge is used. If
// there is none, the scroll bar value is taken as a 0-based row.
int Spread::topRow() const {
    if (pendingTop_ > 0) return pendingTop_;
    const int r = view_->rowAt(0);
    if (r >= 0) return r + 1;
    return model_->rows > 0 ? view_->verticalScrollBar()->value() + 1 : 0;
}

void Spread::setTopRow(int row) {
    // An out-of-range row is ignored and leaves any earlier request pending.
    if (row < 1 || row > model_->rows) return;
    pendingTop_ = row;
    scrollHome_ = false;
    if (!model_->redraw || !view_->isVisible()) return;  // applied when shown or redrawn
    // The scroll range must know the rows just added before the scroll can reach them.
    view_->doItemsLayout();
    view_->scrollTo(model_->index(row - 1, 0), QAbstractItemView::PositionAtTop);
    // The scroll bar is also set to the 0-based row, after scrollTo.
    view_->verticalScrollBar()->setValue(row - 1);
    // Done, even where the last rows cannot be scrolled to the top: a request kept
    // pending would hide the real top row and pull the view back on every redraw.
    pendingTop_ = 0;
}

// ---- selection and sorting -----------------------------------------------------------
void Spread::selectBlock(int col1, int row1, int col2, int row2) {
    // Column -1 (or any value below 1) means from the first column or to the last. Row -1 means to
    // the last row. The rows are kept for selBlockRow even when nothing is shown. For example,
    // selectBlock(-1, 3, -1, -1) on a 10-row, 4-column grid selects rows 3 to 10 across all 4
    // columns. A pending block is replayed by setReDraw with columns -1, which clears selPending_.
    if (row2 == -1) row2 = model_->rows;
    row1 = std::max(1, row1);
    selRow1_ = row1;
    selRow2_ = row2;
    selPending_ = !model_->redraw;
    if (!model_->redraw || row1 > row2 || row2 > model_->viewRows || model_->viewCols == 0) return;
    const int c1 = col1 < 1 ? 1 : col1;
    const int c2 = col2 < 1 ? model_->viewCols : std::min(col2, model_->viewCols);
    QItemSelection sel(model_->index(row1 - 1, c1 - 1), model_->index(row2 - 1, c2 - 1));
    view_->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
}

int Spread::selBlockRow() const { return selRow1_; }
int Spread::selBlockRow2() const { return selRow2_; }

void Spread::sortRows(int row1, int row2, const std::vector<SortKey>& keys) {
    auto& m = *model_;
    if (row2 == -1) row2 = m.rows;
    row1 = std::max(1, row1);
    row2 = std::min(row2, m.rows);
    // Bound grids are not sorted, and a range of one row or less is left as it is.
    if (row1 >= row2 || m.source) return;
    const int n = row2 - row1 + 1;
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), row1);  // 1-based rows

    struct Key {
        int col;
        bool desc;
        bool number;
    };
    std::vector<Key> use;
    for (const SortKey& k : keys) {
        // At most three keys are used. Keys with an out-of-range column are skipped and do not
        // count toward the three.
        if (use.size() == 3) break;
        if (k.col < 1 || k.col > m.ncols()) continue;
        bool number = k.compare == SortCompare::Number;
        if (k.compare == SortCompare::ByCellType) {
            const CellType t = m.cols[k.col - 1].type;
            number = t == CellType::Integer || t == CellType::CheckBox;
        }
        use.push_back({k.col, k.order == SortOrder::Descending, number});
    }
    // Numbers parsed once per key, so a long list does not parse on every comparison.
    std::vector<std::vector<std::pair<bool, double>>> nums(use.size());
    for (size_t k = 0; k < use.size(); ++k) {
        if (!use[k].number) continue;
        nums[k].resize(n);
        for (int i = 0; i < n; ++i) {
            bool ok = false;
            const double v = m.cols[use[k].col - 1].text[row1 - 1 + i].trimmed().toDouble(&ok);
            nums[k][i] = {ok, ok ? v : 0.0};
        }
    }
    // A stable sort, so rows equal on every key keep their order. Text uses QString::compare,
    // which is case-sensitive. In numeric keys, rows that do not parse come before numbers;
    // descending reverses both parts.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (size_t k = 0; k < use.size(); ++k) {
            int cmp = 0;
            if (use[k].number) {
                const auto& x = nums[k][a - row1];
                const auto& y = nums[k][b - row1];
                if (x.first != y.first)
                    cmp = x.first ? 1 : -1;  // non-numbers first
                else if (x.second != y.second)
                    cmp = x.second < y.second ? -1 : 1;
            } else {
                cmp = QString::compare(m.cols[use[k].col - 1].text[a - 1],
                                       m.cols[use[k].col - 1].text[b - 1]);
                cmp = cmp < 0 ? -1 : (cmp > 0 ? 1 : 0);
            }
            if (cmp != 0) return use[k].desc ? cmp > 0 : cmp < 0;
        }
        return false;
    });
    // order[i] is the old row that goes to row row1+i.
    for (auto& c : m.cols) {
        std::vector<QString> t(n);
        for (int i = 0; i < n; ++i) t[i] = std::move(c.text[order[i] - 1]);
        std::move(t.begin(), t.end(), c.text.begin() + (row1 - 1));
        if (!c.attr.empty()) {
            std::vector<uint8_t> a(n);
            for (int i = 0; i < n; ++i) a[i] = c.attr[order[i] - 1];
            std::copy(a.begin(), a.end(), c.attr.begin() + (row1 - 1));
        }
    }
    {
        std::vector<Row> rd(n);
        for (int i = 0; i < n; ++i) rd[i] = m.rowData[order[i] - 1];
        std::copy(rd.begin(), rd.end(), m.rowData.begin() + (row1 - 1));
    }
    if (!m.cellButtons.empty()) {
        std::vector<int> newRow(n);
        // newRow maps an old row to its new position. For example, rows 1 to 3 with order {3, 1,
        // 2} give old 3 to 1, old 1 to 2 and old 2 to 3.
        for (int i = 0; i < n; ++i) newRow[order[i] - row1] = row1 + i;
        std::map<std::pair<int, int>, QString> moved;
        for (auto& [key, caption] : m.cellButtons) {
            const int r = key.second;
            moved[{key.first, (r >= row1 && r <= row2) ? newRow[r - row1] : r}] = caption;
        }
        m.cellButtons = std::move(moved);
    }
    m.dirtyGeometry = true;
    m.touchAll();
    if (m.redraw) applyGeometry();
}

// ---- data-bound mode -----------------------------------------------------------------
void Spread::bindSource(std::shared_ptr<SpreadSource> source, std::vector<int> fieldOfCol,
                        int blockRows, int maxRows) {
    // Cached blocks are cleared so no rows of a previous source show. The row count becomes the
    // source's count capped at maxRows. A null source leaves the grid unbound with 0 rows. Columns
    // without a field keep their stored text.
    auto& m = *model_;
    m.source = std::move(source);
    m.fieldOfCol = std::move(fieldOfCol);
    m.block = std::max(1, blockRows);
    m.cache.clear();
    m.cacheOrder.clear();
    m.boundMax = std::max(0, maxRows);
    m.boundRows = m.source ? std::clamp(m.source->rowCount(), 0, m.boundMax) : 0;
    activeRow_ = 1;
    m.resizeRows(m.boundRows);
    m.touchAll();
    if (m.redraw) {
        applyGeometry();
        // A new result starts on its first row, in the view as well: a highlight left on
        // a row of the previous result would not be the row a choice takes, and a click
        // on it would change nothing.
        setActiveCell(activeCol_, 1);
        view_->scrollToTop();
    }
}

// The row count stays, and those rows now show their stored column text.
void Spread::unbindSource() {
    auto& m = *model_;
    m.source.reset();
    m.cache.clear();
    m.cacheOrder.clear();
    m.boundRows = 0;
    m.touchAll();
}

bool Spread::isBound() const { return static_cast<bool>(model_->source); }

// The count is read again and every cached block is dropped, including blocks whose reading failed
// and showed empty.
void Spread::refreshSource() {
    auto& m = *model_;
    if (!m.source) return;
    m.cache.clear();
    m.cacheOrder.clear();
    m.boundRows = std::clamp(m.source->rowCount(), 0, m.boundMax);
    m.resizeRows(m.boundRows);
    m.touchAll();
    if (m.redraw) applyGeometry();
}

QTableView* Spread::view() const { return view_; }

// Headers give an empty rect. A cell the view does not know gives an invalid index and so an empty
// rect. The rect is in the coordinates of the view's viewport.
QRect Spread::cellRect(int col, int row) const {
    if (row == 0 || col == 0) return QRect();
    return view_->visualRect(model_->index(row - 1, col - 1));
}

}  // namespace ui
