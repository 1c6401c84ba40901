#include "ui/widgets/ini_prop_storage.h"

#include "ui/widgets/ini_file.h"

#include <QWidget>

TIniPropStorage::TIniPropStorage(QWidget *Window, QString Section)
    : QObject(Window), Section(std::move(Section)) {}

void TIniPropStorage::SetFileName(QString Path) {
  this->Path = std::move(Path);
}

void TIniPropStorage::AddInt(QString Key, std::function<int()> Get, std::function<void(int)> Set) {
  Props.push_back({std::move(Key), [Get] { return QString::number(Get()); },
                   [Set](const QString &Text) { Set(IniToInt(Text.toStdString())); }});
}

void TIniPropStorage::AddText(QString Key, std::function<QString()> Get,
                              std::function<void(QString)> Set) {
  Props.push_back({std::move(Key), std::move(Get), std::move(Set)});
}

bool TIniPropStorage::Restore(QString *Error) {
  TIniFile Ini;
  std::string Message;
  if (!Ini.Load(Path.toStdString(), Message)) {
    if (Error) *Error = QString::fromStdString(Message);
    return false;
  }
  for (const TProp &P : Props)
    if (auto Value = Ini.Read(Section.toStdString(), P.Key.toStdString()))
      P.Set(QString::fromStdString(*Value));
  return true;
}

void TIniPropStorage::Save() {
  TIniFile Ini;
  std::string Message;
  if (!Ini.Load(Path.toStdString(), Message)) return;
  for (const TProp &P : Props)
    Ini.Write(Section.toStdString(), P.Key.toStdString(), P.Get().toStdString());
  Ini.Save(Path.toStdString(), Message);
}
