/*
 * Keeps one new colour in step across the hexagon cells, the HSL picker, three number boxes and a
 * swatch. Whichever of them the user changes, the colour goes through SetNewColor, which writes it
 * to all of them; the swatch holds the value that is read back. Execute loads the selected colour
 * before the dialog runs and takes over the new one only on OK.
 */
#include "color_dialog.h"
#include "color_hexagon.h"
#include "color_hsl.h"
#include "color_swatch.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

static QSpinBox *ChannelBox(const char *Name) {
  auto *Box = new QSpinBox;
  Box->setObjectName(Name);
  Box->setRange(0, 255);
  return Box;
}

static QWidget *Page(QWidget *Picker, QLayout *Below = nullptr) {
  auto *Page = new QWidget;
  auto *Layout = new QVBoxLayout(Page);
  auto *Label = new QLabel("Co&lors:");
  Label->setBuddy(Picker);
  Layout->addWidget(Label);
  Layout->addWidget(Picker, 1, Qt::AlignCenter);
  if (Below) Layout->addLayout(Below);
  return Page;
}

static QLabel *Caption(const char *Text) {
  auto *Label = new QLabel(Text);
  Label->setAlignment(Qt::AlignHCenter);
  return Label;
}

TColorDialog::TColorDialog(QWidget *Parent)
    : QDialog(Parent), Hexagon(new THexColorPicker), Hsl(new THslColorPicker),
      Red(ChannelBox("Red")), Green(ChannelBox("Green")), Blue(ChannelBox("Blue")),
      New(new TColorSwatch), Current(new TColorSwatch) {
  setWindowTitle("Colors");
  New->setObjectName("New");
  Current->setObjectName("Current");

  auto *Channels = new QFormLayout;
  Channels->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  Channels->addRow("&Red:", Red);
  Channels->addRow("&Green:", Green);
  Channels->addRow("&Blue:", Blue);

  auto *Tabs = new QTabWidget;
  Tabs->addTab(Page(Hexagon), "&Standard");
  Tabs->addTab(Page(Hsl, Channels), "C&ustom");

  auto *Buttons =
      new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical);
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto *Side = new QVBoxLayout;
  Side->addWidget(Buttons);
  Side->addStretch();
  Side->addWidget(Caption("New"));
  Side->addWidget(New);
  // Applies to the whole column, so that the new and the current swatch touch and can be compared
  // edge to edge.
  Side->setSpacing(0);
  Side->addWidget(Current);
  Side->addWidget(Caption("Current"));

  auto *Layout = new QHBoxLayout(this);
  Layout->addWidget(Tabs);
  Layout->addLayout(Side);
  Layout->setSizeConstraint(QLayout::SetFixedSize);

  // The pickers emit these signals for user input only, not from SetColor, so writing the colour
  // back to them starts no loop.
  connect(Hexagon, &THexColorPicker::ColorPicked, this, &TColorDialog::SetNewColor);
  connect(Hsl, &THslColorPicker::ColorChanged, this, &TColorDialog::SetNewColor);
  for (QSpinBox *Box : {Red, Green, Blue})
    connect(Box, &QSpinBox::valueChanged, this, &TColorDialog::RgbEdited);
  SetNewColor(Selected);
}

bool TColorDialog::Execute() {
  Current->SetColor(Selected);
  // SetNewColor ignores an invalid colour, so without a selection the dialog opens with the new
  // colour it last held, while the current swatch shows none.
  SetNewColor(Selected.isValid() ? Selected : NewColor());
  bool Ok = exec() == Accepted;
  Selected = Ok ? NewColor() : QColor();
  return Ok;
}

QColor TColorDialog::NewColor() const {
  return New->Color();
}

void TColorDialog::SetNewColor(QColor C) {
  if (!C.isValid()) return;
  // Reduces the colour to opaque 8-bit RGB, the form in which cells and boxes compare and show it.
  C = QColor(C.rgb());
  New->SetColor(C);
  Hexagon->SetColor(C);
  Hsl->SetColor(C);
  const std::pair<QSpinBox *, int> Values[] = {
      {Red, C.red()}, {Green, C.green()}, {Blue, C.blue()}};
  for (auto [Box, Value] : Values) {
    // Without the blocker the first box would call RgbEdited while the others still hold old
    // values: going from 0,0,0 to 10,20,30, setting Red would make the new colour 10,0,0.
    QSignalBlocker Quiet(Box);
    Box->setValue(Value);
  }
}

void TColorDialog::RgbEdited() {
  SetNewColor(QColor(Red->value(), Green->value(), Blue->value()));
}
