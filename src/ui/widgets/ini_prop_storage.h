// Keeps listed properties of a window in one section of the settings file.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class TSettingsFile;

class TIniPropStorage : public QObject {
  Q_OBJECT
public:
  TIniPropStorage(QObject *Parent, TSettingsFile &File, QString Section);
  void AddInt(QString Key, std::function<int()> Get, std::function<void(int)> Set);
  void AddText(QString Key, std::function<QString()> Get, std::function<void(QString)> Set);
  // Missing key keeps the current value; false with *Error set when the file is unreadable.
  bool Restore(QString *Error);
  // Puts the current values into the settings file's section, to be written with the file.
  void Store();

private:
  struct TProp {
    QString Key;
    std::function<QString()> Get;
    std::function<void(const QString &)> Set;
  };
  TSettingsFile &File;
  QString Section;
  std::vector<TProp> Props;
};
