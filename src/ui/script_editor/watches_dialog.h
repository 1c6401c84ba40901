// The list of Debug > Watches…: each watch and breakpoint rule with a box that switches
// it on and off, and buttons to add, edit and remove them.
#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;
class TWatchActions;
class TWatchList;

class TWatchesDialog : public QDialog {
  Q_OBJECT
public:
  TWatchesDialog(TWatchActions &Actions, TWatchList &Watches, QWidget *Parent);
  // Shows the list as it is now.
  void Refill();

  QListWidget *List;
  QPushButton *Add, *Edit, *Remove;

private:
  void ItemChanged();
  void Enable();

  TWatchActions &Actions;
  TWatchList &Watches;
  bool Filling = false;
};
