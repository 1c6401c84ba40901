/*
 * Cuts a long path between its start and a stretch before the file name, counting in UTF-16 units.
 */
#include "ui/script_editor/recent_entry.h"

#include <algorithm>

QString RecentEntryText(const QString &Path, int Max) {
  if (Path.size() <= Max) return Path;
  const qsizetype Slash = std::max(Path.lastIndexOf('/'), Path.lastIndexOf('\\'));
  const qsizetype NameFrom = Slash < 0 ? 0 : Slash;
  const qsizetype Room = Max - 1 - (Path.size() - NameFrom);
  if (Room <= 0) return QString(u'…') + Path.mid(NameFrom);
  // With 60 characters, Max 50 and a name of 10 including its slash, Room is 39, Head 20 and Tail
  // 29: 20 + 1 + 29 = 50.
  qsizetype Head = Room - Room / 2, Tail = Path.size() - NameFrom + Room / 2;
  // A character of two UTF-16 units is kept or dropped whole.
  if (Path[Head - 1].isHighSurrogate()) --Head;
  if (Path[Path.size() - Tail].isLowSurrogate()) --Tail;
  return Path.left(Head) + u'…' + Path.right(Tail);
}
