// The modal parts of the file commands: file dialogs, the save question and
// the error display. The program uses the Qt ones; tests answer them in code.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// What a file dialog keeps between uses.
struct TFileDialog {
  QString Filter; // "Name|pattern|Name|pattern"
  QString InitialDir;
  QString FileName;
  QString Title; // empty: the script's own "Open script" or "Save script as"
};

enum class TSaveAnswer { Yes, No, Cancel };

class IScriptPrompts {
public:
  virtual ~IScriptPrompts() = default;
  // True when the user chose a file; it is then in Dialog.FileName.
  virtual bool OpenFileName(QWidget *Parent, TFileDialog &Dialog) = 0;
  virtual bool SaveFileName(QWidget *Parent, TFileDialog &Dialog) = 0;
  virtual TSaveAnswer AskSave(QWidget *Parent, const QString &Caption, const QString &Text) = 0;
  virtual void ShowError(QWidget *Parent, const QString &Message) = 0;
  // A warning with the buttons given, left to right; the index of the one pressed. Escape and
  // the close box press the last one.
  virtual int Choose(QWidget *Parent, const QString &Caption, const QString &Text,
                     const QStringList &Buttons) = 0;
};

class TQtScriptPrompts : public IScriptPrompts {
public:
  bool OpenFileName(QWidget *Parent, TFileDialog &Dialog) override;
  bool SaveFileName(QWidget *Parent, TFileDialog &Dialog) override;
  TSaveAnswer AskSave(QWidget *Parent, const QString &Caption, const QString &Text) override;
  void ShowError(QWidget *Parent, const QString &Message) override;
  int Choose(QWidget *Parent, const QString &Caption, const QString &Text,
             const QStringList &Buttons) override;
};

// "Zentrova script files|*.sc|Any files|*.*" as Qt name filters.
QStringList NameFilters(const QString &Filter);
