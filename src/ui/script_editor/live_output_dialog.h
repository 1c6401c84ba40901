// The live output dialog: an on/off switch and the target, as fields or as the URL they make,
// the period, and what the strip does when the run ends.
#pragma once

#include "ui/script_editor/live_settings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QSpinBox;

class TLiveOutputDialog : public QDialog {
  Q_OBJECT
public:
  // Status: what went wrong with the output as it stands, in full; empty when nothing did.
  explicit TLiveOutputDialog(const TLiveSettings &S, const QString &Status = {},
                             QWidget *Parent = nullptr);
  TLiveSettings Settings() const;

  QCheckBox *Enabled;
  QComboBox *Protocol;
  QLineEdit *Host;
  QComboBox *Interface;
  QSpinBox *Universe;
  QSpinBox *Channel;
  QLineEdit *Url;
  QLabel *Problem;
  QSpinBox *Period;
  QComboBox *RunEnd;
  QLabel *Status;
  QDialogButtonBox *Buttons;

protected:
  void resizeEvent(QResizeEvent *Event) override;

private:
  void ProtocolChanged();
  void FieldsChanged();
  void UrlChanged();
  void ShowTarget();
  void ShowProblem(const std::string &Error);
  void FitTexts();

  TTarget Target;
  bool Syncing = false;
};
