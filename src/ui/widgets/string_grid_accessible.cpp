/*
 * Shows a TStringGrid to screen readers as a table. A factory given to Qt makes a TGridAccessible
 * for a grid, and that makes a TCellAccessible for a cell when it is first asked for. Two ways of
 * counting meet here: children, Cell and a cell's Col and Row count from the grid's corner,
 * headers included, while the table interface counts from the first cell that is not fixed. The
 * fixed counts are added or taken off wherever one turns into the other. Cells store no text or
 * place but ask the grid each time.
 */
#include "ui/widgets/string_grid_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>

#include "ui/widgets/string_grid.h"

namespace {

class TGridAccessible;

// One cell, header cells included, addressed by its grid column and row.
class TCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
  TCellAccessible(TGridAccessible *Table, int Col, int Row) : Table(Table), Col(Col), Row(Row) {}

  bool isValid() const override;
  // No QObject stands behind a cell, so none can take the cell with it when it goes; the table
  // deletes its cells itself.
  QObject *object() const override { return nullptr; }
  QWindow *window() const override;
  QAccessibleInterface *parent() const override;
  QAccessibleInterface *child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface *) const override { return -1; }
  QAccessibleInterface *childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text T) const override;
  void setText(QAccessible::Text, const QString &) override {}
  QRect rect() const override;
  QAccessible::Role role() const override;
  QAccessible::State state() const override {
    QAccessible::State S;
    S.readOnly = true;
    return S;
  }
  // The cast matters: the table cell base lies at another address than the first base, and a plain
  // this turned into void * would point at the wrong one.
  void *interface_cast(QAccessible::InterfaceType T) override {
    return T == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface *>(this)
                                                : nullptr;
  }

  bool isSelected() const override { return false; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QList<QAccessibleInterface *> columnHeaderCells() const override;
  QList<QAccessibleInterface *> rowHeaderCells() const override;
  int columnIndex() const override;
  int rowIndex() const override;
  QAccessibleInterface *table() const override;

private:
  const TStringGrid &Grid() const;
  // Not owned. The table deletes its cells in its destructor, so it outlives them.
  TGridAccessible *Table;
  int Col, Row;
};

// Children are all the grid's cells, row by row; the table's own rows and columns are those
// below and right of the fixed ones.
class TGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
  explicit TGridAccessible(TStringGrid *Grid) : QAccessibleWidget(Grid, QAccessible::Table) {}
  // The registered cells are held by Qt under their ids and point back to this table, so they must
  // go with it.
  ~TGridAccessible() override {
    for (QAccessible::Id Id : std::as_const(Ids))
      QAccessible::deleteAccessibleInterface(Id);
  }
  // The cast holds because the constructor takes nothing but a TStringGrid.
  const TStringGrid &Grid() const { return *static_cast<const TStringGrid *>(object()); }

  // The interface of grid cell (Col, Row), made at the first ask and kept.
  QAccessibleInterface *Cell(int Col, int Row) const {
    // The bounds are checked here for child too, which passes on an index past the end as a row
    // that does not exist.
    if (Col < 0 || Col >= Grid().ColCount() || Row < 0 || Row >= Grid().RowCount()) return nullptr;
    const int Key = Row * Grid().ColCount() + Col;
    auto It = Ids.constFind(Key);
    if (It == Ids.cend()) {
      // Qt asks through const methods, yet the cell made here wants a table that is not const.
      auto *Self = const_cast<TGridAccessible *>(this);
      It = Ids.insert(
          Key, QAccessible::registerAccessibleInterface(new TCellAccessible(Self, Col, Row)));
    }
    return QAccessible::accessibleInterface(*It);
  }

  void *interface_cast(QAccessible::InterfaceType T) override {
    if (T == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface *>(this);
    // Whatever else is asked for, the widget's base class answers.
    return QAccessibleWidget::interface_cast(T);
  }
  int childCount() const override { return Grid().ColCount() * Grid().RowCount(); }
  QAccessibleInterface *child(int I) const override {
    const int Cols = Grid().ColCount();
    // With 5 columns child 12 is column 2 of row 2. The test on Cols also keeps an empty grid from
    // dividing by zero.
    return Cols > 0 && I >= 0 ? Cell(I % Cols, I / Cols) : nullptr;
  }
  // Undoes child. A header cell's table index is negative, and adding the fixed counts sets it
  // right: with one fixed row and column the corner cell reports -1 and -1 and comes out as 0.
  int indexOfChild(const QAccessibleInterface *Child) const override {
    if (!Child || Child->parent() != this) return -1;
    const auto *C = static_cast<const QAccessibleTableCellInterface *>(
        const_cast<QAccessibleInterface *>(Child)->tableCellInterface());
    if (!C) return -1;
    const int Col = C->columnIndex() + Grid().FixedCols(), Row = C->rowIndex() + Grid().FixedRows();
    return Row * Grid().ColCount() + Col;
  }
  QAccessibleInterface *childAt(int X, int Y) const override {
    // The point comes in screen coordinates, while CellRect gives the widget's own.
    const QPoint At = Grid().mapFromGlobal(QPoint(X, Y));
    for (int R = 0; R < Grid().RowCount(); R++)
      for (int C = 0; C < Grid().ColCount(); C++)
        if (Grid().CellRect(C, R).contains(At)) return Cell(C, R);
    return nullptr;
  }

  QAccessibleInterface *caption() const override { return nullptr; }
  QAccessibleInterface *summary() const override { return nullptr; }
  // Takes the row first, unlike Cell. With one fixed row and column, cellAt(0, 0) is Cell(1, 1);
  // header cells cannot be reached this way.
  QAccessibleInterface *cellAt(int Row, int Column) const override {
    if (Row < 0 || Row >= rowCount() || Column < 0 || Column >= columnCount()) return nullptr;
    return Cell(Column + Grid().FixedCols(), Row + Grid().FixedRows());
  }
  int columnCount() const override { return Grid().ColCount() - Grid().FixedCols(); }
  int rowCount() const override { return Grid().RowCount() - Grid().FixedRows(); }
  // The texts of all fixed rows above the column, from the top, joined by spaces: "Time" over "ms"
  // gives "Time ms". Column leaves out the fixed columns, hence the shift.
  QString columnDescription(int Column) const override {
    QStringList Parts;
    for (int R = 0; R < Grid().FixedRows(); R++)
      Parts << Grid().ShownText(Column + Grid().FixedCols(), R);
    return Parts.join(' ');
  }
  QString rowDescription(int Row) const override {
    QStringList Parts;
    for (int C = 0; C < Grid().FixedCols(); C++)
      Parts << Grid().ShownText(C, Row + Grid().FixedRows());
    return Parts.join(' ');
  }
  // The grid has no selection, so from here on the queries answer none and the requests are
  // refused.
  int selectedCellCount() const override { return 0; }
  QList<QAccessibleInterface *> selectedCells() const override { return {}; }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return 0; }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override { return {}; }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int) const override { return false; }
  bool selectRow(int) override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent *) override {}

private:
  // Mutable because Cell fills it from const methods.
  mutable QHash<int, QAccessible::Id> Ids;
};

const TStringGrid &TCellAccessible::Grid() const {
  return Table->Grid();
}
// A cell stays registered when the grid shrinks; this is how it tells that its place is gone.
bool TCellAccessible::isValid() const {
  return Table->isValid() && Col < Grid().ColCount() && Row < Grid().RowCount();
}
QWindow *TCellAccessible::window() const {
  return Table->window();
}
QAccessibleInterface *TCellAccessible::parent() const {
  return Table;
}
QAccessibleInterface *TCellAccessible::table() const {
  return Table;
}
QString TCellAccessible::text(QAccessible::Text T) const {
  // The name is the only text a cell has; a description, value or help comes back empty.
  return T == QAccessible::Name ? Grid().ShownText(Col, Row) : QString();
}
QRect TCellAccessible::rect() const {
  const QRect R = Grid().CellRect(Col, Row);
  return {Grid().mapToGlobal(R.topLeft()), R.size()};
}
QAccessible::Role TCellAccessible::role() const {
  // Rows go first, so a cell in both a fixed row and a fixed column is a column header.
  if (Row < Grid().FixedRows()) return QAccessible::ColumnHeader;
  if (Col < Grid().FixedCols()) return QAccessible::RowHeader;
  return QAccessible::Cell;
}
// Negative for a cell in a fixed column: with two of them, grid column 0 gives -2. The same goes
// for rowIndex, and indexOfChild counts on it.
int TCellAccessible::columnIndex() const {
  return Col - Grid().FixedCols();
}
int TCellAccessible::rowIndex() const {
  return Row - Grid().FixedRows();
}
// The cells of the fixed rows in this column, from the top. A cell that is itself in a fixed row
// has none.
QList<QAccessibleInterface *> TCellAccessible::columnHeaderCells() const {
  QList<QAccessibleInterface *> Headers;
  if (Row >= Grid().FixedRows())
    for (int R = 0; R < Grid().FixedRows(); R++)
      Headers << Table->Cell(Col, R);
  return Headers;
}
// The same across the row: the cells of the fixed columns, from the left, and none for a cell in
// one of them.
QList<QAccessibleInterface *> TCellAccessible::rowHeaderCells() const {
  QList<QAccessibleInterface *> Headers;
  if (Col >= Grid().FixedCols())
    for (int C = 0; C < Grid().FixedCols(); C++)
      Headers << Table->Cell(C, Row);
  return Headers;
}

// Qt calls this with class names of all kinds; null leaves the others to other factories. The name
// is checked before the cast, which checks nothing itself.
QAccessibleInterface *GridAccessible(const QString &Class, QObject *Object) {
  if (Class != QLatin1String("TStringGrid")) return nullptr;
  return new TGridAccessible(static_cast<TStringGrid *>(Object));
}

} // namespace

void InstallStringGridAccessible() {
  // Each grid's constructor comes here, but a static is initialised once, so the factory is
  // installed once. The comma gives the initialiser a value, as installFactory returns none.
  static const bool Installed = (QAccessible::installFactory(GridAccessible), true);
  Q_UNUSED(Installed);
}
