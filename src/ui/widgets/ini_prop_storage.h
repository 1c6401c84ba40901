// Keeps listed properties of a window in one section of an INI settings file.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

class TIniPropStorage : public QObject {
  Q_OBJECT
public:
  TIniPropStorage(QWidget *Window, QString Section);
  void SetFileName(QString Path);
  QString FileName() const { return Path; }
  void AddInt(QString Key, std::function<int()> Get, std::function<void(int)> Set);
  void AddText(QString Key, std::function<QString()> Get, std::function<void(QString)> Set);
  // Missing file or key keeps the current value; false with *Error set when the file is unreadable.
  bool Restore(QString *Error);
  // Merges into the file as it is now; a failing write is dropped without a message.
  void Save();

private:
  struct TProp {
    QString Key;
    std::function<QString()> Get;
    std::function<void(const QString &)> Set;
  };
  QString Section;
  QString Path;
  std::vector<TProp> Props;
};
