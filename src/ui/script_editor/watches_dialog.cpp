/*
 * Shows the watch list as rows with check boxes and sends the user's changes back to it. Row N
 * stands for item N of the list, so the rows must be rebuilt with Refill whenever items are added,
 * removed or moved. Adding and editing go through TWatchActions, which asks for the text and
 * parses it, while removing and switching act on the list directly.
 */
#include "ui/script_editor/watches_dialog.h"

#include "debugger/watch.h"
#include "ui/script_editor/watch_actions.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TWatchesDialog::TWatchesDialog(TWatchActions &Actions, TWatchList &Watches, QWidget *Parent)
    : QDialog(Parent), Actions(Actions), Watches(Watches) {
  setWindowTitle("Watches");
  List = new QListWidget(this);
  List->setStatusTip("Watches and breakpoint conditions; a cleared box switches one off");
  Add = new QPushButton("&Add\u2026", this);
  Edit = new QPushButton("&Edit\u2026", this);
  Remove = new QPushButton("&Remove", this);
  auto *Close = new QPushButton("&Close", this);
  auto *Buttons = new QVBoxLayout;
  for (QPushButton *B : {Add, Edit, Remove})
    Buttons->addWidget(B);
  Buttons->addStretch(1);
  Buttons->addWidget(Close);
  auto *Layout = new QHBoxLayout(this);
  Layout->addWidget(List, 1);
  Layout->addLayout(Buttons);
  connect(Add, &QPushButton::clicked, this, [this] { this->Actions.AddFromText("watch:"); });
  connect(Edit, &QPushButton::clicked, this, [this] {
    const int Row = List->currentRow();
    if (Row < 0) return;
    // The row's text is what the parser will read again, so TWatch::Text has to produce something
    // ParseWatch accepts.
    this->Actions.AddFromText(List->item(Row)->text(), Row);
  });
  // Going through the button means a double click does nothing while Edit is disabled.
  connect(List, &QListWidget::itemDoubleClicked, Edit, &QPushButton::click);
  connect(Remove, &QPushButton::clicked, this, [this] {
    const int Row = List->currentRow();
    if (Row < 0) return;
    this->Watches.Remove(size_t(Row));
    Refill();
  });
  connect(Close, &QPushButton::clicked, this, &QDialog::hide);
  connect(List, &QListWidget::itemChanged, this, &TWatchesDialog::ItemChanged);
  connect(List, &QListWidget::currentRowChanged, this, &TWatchesDialog::Enable);
  resize(420, 220);
  Refill();
}

void TWatchesDialog::Refill() {
  const int Row = List->currentRow();
  // Setting an item's flags or check state emits itemChanged. Without this guard, ItemChanged
  // would see the new row still unchecked and switch off a watch that is on.
  Filling = true;
  List->clear();
  for (const TWatch &W : Watches.Items()) {
    auto *Item = new QListWidgetItem(QString::fromStdString(W.Text()), List);
    Item->setFlags(Item->flags() | Qt::ItemIsUserCheckable);
    Item->setCheckState(W.On ? Qt::Checked : Qt::Unchecked);
  }
  Filling = false;
  // Keeps the selection near its place: removing the last of four rows, row 3, selects row 2. An
  // empty list gives -1, which means no selection.
  List->setCurrentRow(std::min(Row, List->count() - 1));
  // Called directly, because no signal comes when the current row stays at the same number, as in
  // a list that was and remains empty.
  Enable();
}

void TWatchesDialog::ItemChanged() {
  if (Filling) return;
  // The signal does not say whether the check box was what changed, so the rows are compared with
  // the list and only differences are passed on.
  for (int I = 0; I < List->count(); I++) {
    const bool On = List->item(I)->checkState() == Qt::Checked;
    if (Watches.Items()[size_t(I)].On != On) Watches.SetOn(size_t(I), On);
  }
}

void TWatchesDialog::Enable() {
  Edit->setEnabled(List->currentRow() >= 0);
  Remove->setEnabled(List->currentRow() >= 0);
}
