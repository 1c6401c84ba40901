// The live output dialog: an on/off switch and the target, as fields or as the URL they make.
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
  explicit TLiveOutputDialog(const TLiveSettings &S, QWidget *Parent = nullptr);
  TLiveSettings Settings() const;

  QCheckBox *Enabled;
  QComboBox *Protocol;
  QLineEdit *Host;
  QSpinBox *Universe;
  QSpinBox *Channel;
  QLineEdit *Url;
  QLabel *Problem;
  QSpinBox *Period;
  QDialogButtonBox *Buttons;

private:
  void FieldsChanged();
  void UrlChanged();
  void ShowTarget();

  TTarget Target;
  bool Syncing = false;
};
