// An INI text file edited in place: lines it does not write stay byte for byte as they were.
#pragma once

#include <optional>
#include <string>
#include <vector>

class TIniFile {
public:
  // A missing file reads as an empty one; failures give the file layer's message.
  bool Load(const std::string &Path, std::string &Error);
  std::optional<std::string> Read(const std::string &Section, const std::string &Key) const;
  void Write(const std::string &Section, const std::string &Key, const std::string &Value);
  // Through the shared file writer: links followed, a failed write keeps the old file.
  bool Save(const std::string &Path, std::string &Error) const;
  std::string Text() const;
  void SetText(const std::string &Text);

private:
  struct TLine {
    std::string Body;
    std::string Ending;
  };
  std::vector<TLine> Lines;

  int FindKey(const std::string &Section, const std::string &Key) const;
  void Insert(size_t At, std::string Body);
  std::string NewLineEnding() const;
};

// Decimal text with an optional leading '-', blanks around allowed; anything else gives 0.
int IniToInt(const std::string &Text);
