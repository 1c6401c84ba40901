/*
 * Edits a live output target in two forms at once, as separate fields and as a URL. A change in
 * the fields updates Target and writes the URL; the URL's textChanged signal then runs UrlChanged,
 * which parses the text and refills the fields through ShowTarget. Syncing breaks the circle by
 * silencing the field handlers during that refill. Settings reads the URL text, so the URL is what
 * an accepted dialog hands back.
 */
#include "ui/script_editor/live_output_dialog.h"

#include "liveout/udp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

const char *const cDefaultRoute = "the default route";

QLabel *Message(const char *Colour) {
  auto *L = new QLabel;
  L->setWordWrap(true);
  // Plain text keeps characters such as < in an error from being read as markup.
  L->setTextFormat(Qt::PlainText);
  L->setStyleSheet(QString("color: ") + Colour);
  L->setVisible(false);
  return L;
}

} // namespace

TLiveOutputDialog::TLiveOutputDialog(const TLiveSettings &S, const QString &StatusText,
                                     QWidget *Parent)
    : QDialog(Parent) {
  setWindowTitle("Live output");
  Enabled = new QCheckBox("&Send every frame of the LED row to this strip");
  Enabled->setChecked(S.Enabled);
  Protocol = new QComboBox;
  Protocol->addItems({"E1.31 (sACN)", "Art-Net", "DDP"});
  Host = new QLineEdit;
  Interface = new QComboBox;
  // Index 0 stands for no chosen interface; FieldsChanged and ShowTarget both rely on it being
  // first.
  Interface->addItem(cDefaultRoute);
  for (const std::string &Name : MulticastInterfaces())
    Interface->addItem(QString::fromStdString(Name));
  Universe = new QSpinBox;
  Channel = new QSpinBox;
  Channel->setRange(1, cMaxStartChannel);
  Url = new QLineEdit(S.Url);
  Problem = Message("#b00000");
  Period = new QSpinBox;
  Period->setRange(0, cMaxPeriodMs);
  Period->setSuffix(" ms");
  Period->setValue(S.PeriodMs);
  RunEnd = new QComboBox;
  RunEnd->addItems({"release the strip", "keep the last frame", "black"});
  // The index is cast to and from TRunEnd, so the items must keep the order of that enum. The
  // protocol list is tied to TProtocol in the same way.
  RunEnd->setCurrentIndex(int(S.AtEnd));
  Status = Message("#b00000");
  Status->setText(StatusText);
  Status->setVisible(!StatusText.isEmpty());
  Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

  auto *Form = new QFormLayout(this);
  Form->addRow(Enabled);
  Form->addRow("&Protocol:", Protocol);
  Form->addRow("&Host:", Host);
  Form->addRow("&Multicast by:", Interface);
  Form->addRow("&Universe:", Universe);
  Form->addRow("S&tart channel:", Channel);
  Form->addRow("U&RL:", Url);
  Form->addRow(Problem);
  Form->addRow("At most one &frame every:", Period);
  Form->addRow("When the run &ends:", RunEnd);
  Form->addRow(Status);
  Form->addRow(Buttons);

  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(Protocol, &QComboBox::currentIndexChanged, this, &TLiveOutputDialog::ProtocolChanged);
  connect(Host, &QLineEdit::textEdited, this, &TLiveOutputDialog::FieldsChanged);
  connect(Interface, &QComboBox::currentIndexChanged, this, &TLiveOutputDialog::FieldsChanged);
  connect(Universe, &QSpinBox::valueChanged, this, &TLiveOutputDialog::FieldsChanged);
  connect(Channel, &QSpinBox::valueChanged, this, &TLiveOutputDialog::FieldsChanged);
  connect(Url, &QLineEdit::textChanged, this, &TLiveOutputDialog::UrlChanged);
  // Setting the text in the constructor came before the connection, so the first parse, which
  // fills the fields, is called by hand.
  UrlChanged();
}

TLiveSettings TLiveOutputDialog::Settings() const {
  return {Enabled->isChecked(), Url->text().trimmed(), Period->value(),
          TRunEnd(RunEnd->currentIndex())};
}

// A port written out at some protocol's own port means that protocol, not a receiver's
// choice: the new protocol takes its own.
void TLiveOutputDialog::ProtocolChanged() {
  if (Syncing) return;
  Target.Protocol = TProtocol(Protocol->currentIndex());
  Target.Universe = DefaultUniverse(Target.Protocol);
  if (!HasUniverse(Target.Protocol)) Target.Channel = 1;
  for (TProtocol P : {TProtocol::E131, TProtocol::ArtNet, TProtocol::Ddp})
    if (Target.Port == DefaultPort(P)) Target.Port = 0;
  // An interface only counts for a multicast target, so it is dropped before the URL is made.
  if (!IsMulticast(Target)) Target.Interface.clear();
  Url->setText(QString::fromStdString(TargetUrl(Target)));
}

// The fields make the URL; its port, which has no field, stays.
void TLiveOutputDialog::FieldsChanged() {
  if (Syncing) return;
  std::string Host = this->Host->text().trimmed().toStdString(), Error;
  // Checked before Target is touched: a bad host leaves the last good target and the URL as they
  // were, and only shows the problem and disables OK.
  if (!ValidHost(Host, Error)) return ShowProblem(Error);
  Target.Protocol = TProtocol(Protocol->currentIndex());
  Target.Host = Host;
  if (HasUniverse(Target.Protocol)) {
    Target.Universe = Universe->value();
    Target.Channel = Channel->value();
  } else {
    Target.Universe = DefaultUniverse(Target.Protocol);
    Target.Channel = 1;
  }
  Target.Interface = Interface->currentIndex() > 0 && IsMulticast(Target)
                         ? Interface->currentText().toStdString()
                         : "";
  QString Made = QString::fromStdString(TargetUrl(Target));
  // Setting an unchanged text emits no textChanged. Suppose a bad host is typed and then corrected
  // back: the URL never changed, so without this direct call the old problem would stay and OK
  // would remain disabled.
  if (Made == Url->text())
    UrlChanged();
  else
    Url->setText(Made);
}

// A URL that parses sets the fields; one that does not says why and cannot be accepted.
void TLiveOutputDialog::UrlChanged() {
  // Parsed into a local, so a half-typed URL does not disturb Target or the fields.
  TTarget T;
  std::string Error;
  bool Ok = CheckTarget(Url->text().trimmed().toStdString(), T, Error);
  ShowProblem(Error);
  if (!Ok) return;
  Target = T;
  ShowTarget();
}

void TLiveOutputDialog::ShowProblem(const std::string &Error) {
  Problem->setText(QString::fromStdString(Error));
  Problem->setVisible(!Error.empty());
  Buttons->button(QDialogButtonBox::Ok)->setEnabled(Error.empty());
  FitTexts();
}

void TLiveOutputDialog::ShowTarget() {
  Syncing = true;
  Protocol->setCurrentIndex(int(Target.Protocol));
  // Rewriting the text would move the cursor while the user types, so it is set only when it
  // differs beyond surrounding spaces.
  if (Host->text().trimmed().toStdString() != Target.Host)
    Host->setText(QString::fromStdString(Target.Host));
  Host->setPlaceholderText(
      Target.Protocol == TProtocol::E131 ? "empty: the universe's multicast group" : "");
  QString Name = QString::fromStdString(Target.Interface);
  // A URL may name an interface that is not in the list; it is added so that it can be selected.
  if (!Name.isEmpty() && Interface->findText(Name) < 0) Interface->addItem(Name);
  Interface->setCurrentIndex(Name.isEmpty() ? 0 : Interface->findText(Name));
  Interface->setEnabled(IsMulticast(Target));
  bool Universes = HasUniverse(Target.Protocol);
  Universe->setEnabled(Universes);
  Channel->setEnabled(Universes);
  // The range goes first, because setValue clamps to the range in force and the previous
  // protocol's limits could alter the number.
  Universe->setRange(MinUniverse(Target.Protocol), MaxUniverse(Target.Protocol));
  Universe->setValue(Target.Universe);
  Channel->setValue(Target.Channel);
  Syncing = false;
}

void TLiveOutputDialog::resizeEvent(QResizeEvent *Event) {
  QDialog::resizeEvent(Event);
  FitTexts();
}

// A window takes no height for width from its layout: the wrapped messages ask for the
// height their lines need at the width they have, and the dialog grows to it.
void TLiveOutputDialog::FitTexts() {
  for (QLabel *L : {Problem, Status}) {
    // Before the first layout a label may have no usable width, so its size hint stands in. A
    // hidden message gives its height back with a minimum of 0.
    int Width = L->width() > 1 ? L->width() : L->sizeHint().width();
    L->setMinimumHeight(L->isHidden() ? 0 : L->heightForWidth(Width));
  }
}
