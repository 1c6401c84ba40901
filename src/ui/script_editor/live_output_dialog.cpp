#include "ui/script_editor/live_output_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

TLiveOutputDialog::TLiveOutputDialog(const TLiveSettings &S, QWidget *Parent) : QDialog(Parent) {
  setWindowTitle("Live output");
  Enabled = new QCheckBox("Send every frame of the LED row to this strip");
  Enabled->setChecked(S.Enabled);
  Protocol = new QComboBox;
  Protocol->addItems({"E1.31 (sACN)", "Art-Net", "DDP"});
  Host = new QLineEdit;
  Universe = new QSpinBox;
  Channel = new QSpinBox;
  Channel->setRange(1, cMaxStartChannel);
  Url = new QLineEdit(S.Url);
  Problem = new QLabel;
  Problem->setWordWrap(true);
  Problem->setStyleSheet("color: #b00000");
  Period = new QSpinBox;
  Period->setRange(0, 1000);
  Period->setSuffix(" ms");
  Period->setValue(S.PeriodMs);
  Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

  auto *Form = new QFormLayout(this);
  Form->addRow(Enabled);
  Form->addRow("Protocol:", Protocol);
  Form->addRow("Host:", Host);
  Form->addRow("Universe:", Universe);
  Form->addRow("Start channel:", Channel);
  Form->addRow("URL:", Url);
  Form->addRow(Problem);
  Form->addRow("At most one frame every:", Period);
  Form->addRow(Buttons);

  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(Protocol, &QComboBox::currentIndexChanged, this, [this] {
    if (Syncing) return;
    Target.Protocol = TProtocol(Protocol->currentIndex());
    Target.Universe = DefaultUniverse(Target.Protocol);
    if (!HasUniverse(Target.Protocol)) Target.Channel = 1;
    Url->setText(QString::fromStdString(TargetUrl(Target)));
  });
  connect(Host, &QLineEdit::textEdited, this, &TLiveOutputDialog::FieldsChanged);
  connect(Universe, &QSpinBox::valueChanged, this, &TLiveOutputDialog::FieldsChanged);
  connect(Channel, &QSpinBox::valueChanged, this, &TLiveOutputDialog::FieldsChanged);
  connect(Url, &QLineEdit::textChanged, this, &TLiveOutputDialog::UrlChanged);
  UrlChanged();
}

TLiveSettings TLiveOutputDialog::Settings() const {
  return {Enabled->isChecked(), Url->text().trimmed(), Period->value()};
}

// The fields make the URL; its port, which has no field, stays.
void TLiveOutputDialog::FieldsChanged() {
  if (Syncing) return;
  Target.Protocol = TProtocol(Protocol->currentIndex());
  Target.Host = Host->text().trimmed().toStdString();
  if (HasUniverse(Target.Protocol)) {
    Target.Universe = Universe->value();
    Target.Channel = Channel->value();
  } else {
    Target.Universe = DefaultUniverse(Target.Protocol);
    Target.Channel = 1;
  }
  Url->setText(QString::fromStdString(TargetUrl(Target)));
}

// A URL that parses sets the fields; one that does not says why and cannot be accepted.
void TLiveOutputDialog::UrlChanged() {
  TTarget T;
  std::string Error;
  bool Ok = ParseTarget(Url->text().trimmed().toStdString(), T, Error);
  Problem->setText(QString::fromStdString(Error));
  Problem->setVisible(!Ok);
  Buttons->button(QDialogButtonBox::Ok)->setEnabled(Ok);
  if (!Ok) return;
  Target = T;
  ShowTarget();
}

void TLiveOutputDialog::ShowTarget() {
  Syncing = true;
  Protocol->setCurrentIndex(int(Target.Protocol));
  if (Host->text().trimmed().toStdString() != Target.Host)
    Host->setText(QString::fromStdString(Target.Host));
  Host->setPlaceholderText(
      Target.Protocol == TProtocol::E131 ? "empty: the universe's multicast group" : "");
  bool Universes = HasUniverse(Target.Protocol);
  Universe->setEnabled(Universes);
  Channel->setEnabled(Universes);
  Universe->setRange(MinUniverse(Target.Protocol), MaxUniverse(Target.Protocol));
  Universe->setValue(Target.Universe);
  Channel->setValue(Target.Channel);
  Syncing = false;
}
