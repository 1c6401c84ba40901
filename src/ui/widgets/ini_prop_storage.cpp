/*
 * Ties getters and setters to keys of one INI section, with text as the common form. Restore and
 * Store run them in the order they were added, long after the Add calls, so whatever the callbacks
 * capture has to live as long.
 */
#include "ui/widgets/ini_prop_storage.h"

#include "ui/widgets/settings_file.h"

TIniPropStorage::TIniPropStorage(QObject *Parent, TSettingsFile &File, QString Section)
    : QObject(Parent), File(File), Section(std::move(Section)) {}

void TIniPropStorage::AddInt(QString Key, std::function<int()> Get, std::function<void(int)> Set) {
  // A stored text that is no whole number reaches Set as 0.
  Props.push_back({std::move(Key), [Get] { return QString::number(Get()); },
                   [Set](const QString &Text) { Set(IniToInt(Text.toStdString())); }});
}

void TIniPropStorage::AddText(QString Key, std::function<QString()> Get,
                              std::function<void(QString)> Set) {
  Props.push_back({std::move(Key), std::move(Get), std::move(Set)});
}

bool TIniPropStorage::Restore(QString *Error) {
  if (!File.Readable()) {
    if (Error) *Error = File.Error();
    return false;
  }
  for (const TProp &P : Props)
    if (auto Value = File.Ini().Read(Section.toStdString(), P.Key.toStdString()))
      P.Set(QString::fromStdString(*Value));
  return true;
}

void TIniPropStorage::Store() {
  // This changes the INI text in memory; no file is written here.
  for (const TProp &P : Props)
    File.Ini().Write(Section.toStdString(), P.Key.toStdString(), P.Get().toStdString());
}
