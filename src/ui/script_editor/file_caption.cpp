/*
 * Builds the window caption, cutting the folder part of a long name while the part after the last
 * separator stays whole.
 */
#include "ui/script_editor/file_caption.h"

#include <QByteArray>
#include <QDir>
#include <algorithm>

constexpr int cMaxShownName = 25;

static QByteArray ShortName(const QByteArray &Name) {
  qsizetype Cut = 0;
  for (char Sep : {'\\', '/', ':'})
    Cut = std::max(Cut, Name.lastIndexOf(Sep) + 1);
  QByteArray Folder = Name.left(Cut) + '\\';
  // C:\Users\Me\Scripts\demo.txt has 28 bytes and becomes C:\Users\M ... ipts\demo.txt; the
  // backslash added above falls just behind the five bytes taken.
  return Folder.left(10) + " ... " + Folder.mid(std::max<qsizetype>(0, Folder.size() - 6), 5) +
         Name.mid(Cut);
}

QString ScriptCaption(const QString &FileName) {
  if (FileName.isEmpty()) return "Script [noname]";
  QByteArray Name = QDir::toNativeSeparators(FileName).toUtf8();
  if (Name.size() > cMaxShownName) Name = ShortName(Name);
  return "Script [" + QString::fromUtf8(Name) + "]";
}
