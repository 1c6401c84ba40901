// A modal colour dialog: a honeycomb palette, an HSL picker with RGB fields, new and current
// swatches.
#pragma once

#include <QColor>
#include <QDialog>

class QSpinBox;
class TColorSwatch;
class THexColorPicker;
class THslColorPicker;

class TColorDialog : public QDialog {
  Q_OBJECT
public:
  explicit TColorDialog(QWidget *Parent = nullptr);
  // Shows the dialog modally; true only for OK. Cancel leaves no selected colour.
  bool Execute();
  QColor SelectedColor() const { return Selected; }
  void SetSelectedColor(QColor C) { Selected = C; }
  QColor NewColor() const;
  void SetNewColor(QColor C);

private:
  QColor Selected = Qt::white;
  THexColorPicker *Hexagon;
  THslColorPicker *Hsl;
  QSpinBox *Red, *Green, *Blue;
  TColorSwatch *New, *Current;

  void RgbEdited();
};
