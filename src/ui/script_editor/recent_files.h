// The scripts opened or saved lately, the newest first: the File menu's "Recent files" submenu,
// the section [RecentFiles] of the settings file, and scripts dropped on the main window. A
// file picked in the submenu or dropped comes out as FileChosen.
#pragma once

#include <QObject>
#include <QStringList>
#include <initializer_list>

class QAction;
class QMenu;
class QWidget;
class TSettingsFile;
class IScriptPrompts;

class TRecentFiles : public QObject {
  Q_OBJECT
public:
  static constexpr int cMax = 8;

  // The submenu goes into File above Before; scripts dropped on the widgets of Drops are taken.
  // A file that is gone when picked is reported to Window through Prompts.
  TRecentFiles(QMenu *File, QAction *Before, std::initializer_list<QWidget *> Drops,
               IScriptPrompts *Prompts, QWidget *Window, const TSettingsFile &Settings);

  // Puts the file of Path first; an older place of it is dropped, and so is the oldest file
  // beyond cMax.
  void Add(const QString &Path);
  void Remove(const QString &Path);
  const QStringList &Paths() const { return List; }
  // Written once a file was ever listed.
  void Store(TSettingsFile &Settings) const;

  QMenu *MenuRecent;

signals:
  void FileChosen(const QString &Path);

private:
  void Fill();
  void Pick(const QString &Path);

  IScriptPrompts *Prompts;
  QWidget *Window;
  QStringList List; // absolute paths
};
