// The scripts opened or saved lately, the newest first.
#pragma once

#include <QStringList>

class TRecentFiles {
public:
  static constexpr int cMax = 8;

  // Puts the file of Path first; an older place of it is dropped, and so is the oldest file
  // beyond cMax.
  void Add(const QString &Path);
  void Remove(const QString &Path);
  const QStringList &Paths() const { return List; }

private:
  QStringList List; // absolute paths
};
