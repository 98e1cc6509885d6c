#pragma once
// The spreadsheet grid every list of the system is drawn with.
//
// Coordinates follow the grid the windows were designed for: columns and rows count from
// 1, row 0 is the column-header row and column 0 the row-header column. Every setter and
// getter takes (col, row) in that order. The cells live in plain vectors (no object per
// cell) so that a list of 32,767 rows x 12 columns fills quickly; switch ReDraw off while
// filling and the view is refreshed once when it is switched on again.
//
// Usable from Designer as a promoted QWidget (header "platform/ui/spread.h", class
// ui::Spread).

#include <QColor>
#include <QFont>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <memory>
#include <vector>

class QTableView;

namespace ui {

class SpreadModel;

// Kinds of cell. A check box holds 0 or 1 (text "0"/"1") and toggles on a click unless
// it is locked; a button shows its caption and reports buttonClicked().
enum class CellType { Text, Integer, CheckBox, Button };

enum class SortOrder { Ascending = 1, Descending = 2 };

// How a sort key compares: by the cell type (integer and check-box cells as numbers,
// the rest as text), always as text, or always as numbers (empty and non-numeric text
// sort before every number).
enum class SortCompare { ByCellType, Text, Number };

struct SortKey {
    int col = 1;
    SortOrder order = SortOrder::Ascending;
    SortCompare compare = SortCompare::ByCellType;
};

// Rows that the grid reads on demand (the data-bound mode). Rows count from 0 here.
class SpreadSource {
public:
    virtual ~SpreadSource() = default;
    // Number of rows the result holds.
    virtual int rowCount() = 0;
    // Reads `count` rows from `first`: one vector of field values per row (fewer rows
    // when the result ends). Called only for the rows the grid needs to show or read. A
    // block whose reading throws shows empty (until refreshSource) rather than ending
    // the program.
    virtual std::vector<std::vector<QVariant>> fetchRows(int first, int count) = 0;
};

class Spread : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int maxRows READ maxRows WRITE setMaxRows)
    Q_PROPERTY(int maxCols READ maxCols WRITE setMaxCols)
    Q_PROPERTY(bool reDraw READ reDraw WRITE setReDraw)

public:
    explicit Spread(QWidget* parent = nullptr);
    ~Spread() override;

    // --- size -----------------------------------------------------------------------
    int maxRows() const;
    // Rows beyond a smaller count are dropped with their contents; new rows start empty
    // with the column's cell type and the default colours.
    void setMaxRows(int rows);
    int maxCols() const;
    void setMaxCols(int cols);
    // The last row that holds any text (the bound row count in the data-bound mode).
    int dataRowCount() const;

    // --- redraw -----------------------------------------------------------------------
    bool reDraw() const;
    // Off: changes are only stored. On: the view is brought up to date at once.
    void setReDraw(bool on);

    // --- cells ------------------------------------------------------------------------
    // Row 0 is the column-header row, column 0 the row-header column. Out-of-range
    // coordinates are ignored by setters and read as empty.
    QString text(int col, int row) const;
    void setText(int col, int row, const QString& text);
    // The same, the text moved into the cell (a list filled from a result hands over the
    // texts it read instead of sharing them once more).
    void setText(int col, int row, QString&& text);
    // Integer and check-box cells give an int (null when empty or not a number); text
    // cells their text. setValue stores the value's text; a null value empties the cell.
    QVariant value(int col, int row) const;
    void setValue(int col, int row, const QVariant& value);
    // The cell as a number: 0 when empty or not a number.
    qint64 intValue(int col, int row) const;
    // Empties the text of every data cell (types, colours and row count stay).
    void clearText();

    // Cell type of one cell, or of a whole column (row -1); cells without a type of their
    // own take their column's.
    CellType cellType(int col, int row) const;
    void setCellType(int col, int row, CellType type);
    void setColumnType(int col, CellType type);
    // Caption of button cells: per cell or per column (row -1).
    QString buttonText(int col, int row) const;
    void setButtonText(int col, int row, const QString& caption);

    // Horizontal alignment of a cell, or of a column (row -1). The default is left for
    // text, right for integers and centred for check boxes and buttons.
    void setAlignment(int col, int row, Qt::Alignment alignment);

    // Locked cells cannot be edited or toggled. col or row -1 stands for all; the grid
    // starts with every cell locked, since its lists are for reading.
    bool isLocked(int col, int row) const;
    void setLocked(int col, int row, bool locked);

    // --- columns and rows -------------------------------------------------------------
    // Width in the grid's character units (one unit is about one average character of
    // the grid's font); 0 hides the column. Column 0 is the row-header column.
    double colWidth(int col) const;
    void setColWidth(int col, double width);
    bool isColHidden(int col) const;
    // Height in points; row -1 sets every row (and the rows added later).
    double rowHeight(int row) const;
    void setRowHeight(int row, double height);
    // Colours of a whole row (an invalid colour restores the default); row -1: all rows.
    void setRowBackColor(int row, const QColor& color);
    void setRowForeColor(int row, const QColor& color);
    QColor rowBackColor(int row) const;
    QColor rowForeColor(int row) const;
    void setColHeadersVisible(bool visible);
    void setRowHeadersVisible(bool visible);
    // Whole rows are selected and shown as the active row (list grids).
    void setRowSelect(bool on);

    // --- active cell and scrolling ------------------------------------------------------
    // The active cell. With no rows the active row is 0; with rows and no cell chosen yet
    // it is row 1 column 1, as the grid's own start position.
    int activeCol() const;
    int activeRow() const;
    void setActiveCell(int col, int row);
    int topRow() const;
    // Scrolls so that `row` is the first row shown.
    void setTopRow(int row);

    // --- selection and sorting -------------------------------------------------------
    // Selects the block (col -1 = all columns, row2 -1 = the last row).
    void selectBlock(int col1, int row1, int col2, int row2);
    int selBlockRow() const;
    int selBlockRow2() const;
    // Sorts rows row1..row2 (row2 -1 = the last row) by up to three keys. Whole rows move,
    // with their types, colours and heights; equal rows keep their order.
    void sortRows(int row1, int row2, const std::vector<SortKey>& keys);

    // --- data-bound mode --------------------------------------------------------------
    // Binds the grid to `source`: column c shows field fieldOfCol[c-1] (-1: none).
    // Rows are read in blocks of blockRows as they are shown, never all at once, and at
    // most maxRows of the result are offered. The row count follows the source.
    void bindSource(std::shared_ptr<SpreadSource> source, std::vector<int> fieldOfCol,
                    int blockRows = 100, int maxRows = 10000);
    void unbindSource();
    bool isBound() const;
    // Reads the row count of the source again (after it changed) and drops cached rows.
    void refreshSource();

    // The inner view, for tests and for windows that set focus on the grid.
    QTableView* view() const;
    // Geometry of a cell in view-viewport coordinates (tests click there).
    QRect cellRect(int col, int row) const;

signals:
    // (col, row); row 0 is the header row, col 0 the row-header column.
    void clicked(int col, int row);
    void doubleClicked(int col, int row);
    // A button cell was pressed, or a check box toggled by the user.
    void buttonClicked(int col, int row);
    // The user changed a cell's content (editing or toggling).
    void changed(int col, int row);
    void activeCellChanged(int col, int row);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class SpreadModel;
    friend class SpreadDelegate;
    void applyGeometry();
    int unitPixels(double units) const;
    void onCurrentChanged();

    SpreadModel* model_ = nullptr;
    QTableView* view_ = nullptr;
    // The active cell, a pending scroll and the selected block, kept here so that they
    // hold while redraw is off and the view has not seen the rows yet.
    int activeCol_ = 1;
    int activeRow_ = 1;
    int pendingTop_ = 0;
    bool scrollHome_ = false;  // emptied while redraw was off: back to the top when redrawn
    int selRow1_ = 0;
    int selRow2_ = 0;
    bool selPending_ = false;  // the block waits for redraw to be switched on
};

}  // namespace ui
