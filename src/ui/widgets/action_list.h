// Actions that share an image list and an update signal raised on idle and before each execution.
#pragma once

#include <QAction>
#include <QIcon>
#include <QList>
#include <QObject>
#include <functional>

class TActionList : public QObject {
  Q_OBJECT
public:
  explicit TActionList(QObject *Parent = nullptr);
  void SetImages(QList<QIcon> Images);
  QIcon Image(int Index) const;
  void RunUpdate();

signals:
  void Update();

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  QList<QIcon> Images;
};

// Text as shown: a single "&" marks the next letter as the mnemonic, "&&" stands for "&".
QString WithoutMnemonic(const QString &Text);

class TAction : public QAction {
  Q_OBJECT
public:
  TAction(TActionList *List, const QString &Category, const QString &Caption, const QString &Hint,
          const QKeySequence &Shortcut, int ImageIndex);
  void SetHandler(std::function<void()> Handler);
  // Runs the list's update first; the handler runs only if that leaves the action enabled.
  void Execute();
  QString Hint() const { return statusTip(); }
  // The caption as it reads, without the "&" that marks its mnemonic.
  QString Caption() const { return WithoutMnemonic(text()); }
  QString Category() const { return Cat; }
  int ImageIndex() const { return ImageIdx; }
  // These change nothing when the state is already right, so idle updates stay quiet.
  void SetEnabledIf(bool Enabled);
  void SetCheckedIf(bool Checked);
  void SetCaptionIf(const QString &Caption);

private:
  TActionList *List;
  QString Cat;
  int ImageIdx;
  std::function<void()> Handler;
};

// An action of List that runs Handler; Image -1 for none.
TAction *MakeAction(TActionList *List, const QString &Category, const QString &Caption,
                    const QString &Hint, const QKeySequence &Key, int Image,
                    std::function<void()> Handler);
