// A 64 KiB tmpfs mounted for one test, to see what a full disk does to a save.
// Mounting needs the right to (root where the container allows it); a test
// without it skips with the reason: if (!Disk.Mounted) GTEST_SKIP() << Disk.Why;
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

class TSmallDisk {
public:
  TSmallDisk() {
    std::string Template = (std::filesystem::temp_directory_path() / "zs_disk_XXXXXX").string();
    if (!mkdtemp(Template.data())) {
      Why = std::string("no folder to mount on: ") + std::strerror(errno);
      return;
    }
    Dir = Template;
    if (mount("tmpfs", Dir.c_str(), "tmpfs", 0, "size=64k") != 0) {
      Why = std::string("cannot mount a small tmpfs here: ") + std::strerror(errno);
      return;
    }
    Mounted = true;
  }
  ~TSmallDisk() {
    if (Mounted) umount2(Dir.c_str(), MNT_DETACH);
    if (!Dir.empty()) rmdir(Dir.c_str());
  }
  TSmallDisk(const TSmallDisk &) = delete;
  TSmallDisk &operator=(const TSmallDisk &) = delete;

  bool Mounted = false;
  std::string Dir, Why;

  std::string Path(const std::string &Name) const { return Dir + '/' + Name; }

  // Takes every free block, so that the next write needing one fails.
  void Fill() const {
    int Fd = open(Path("filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    char Block[4096] = {};
    while (write(Fd, Block, sizeof Block) > 0) {
    }
    while (write(Fd, Block, 1) > 0) {
    }
    close(Fd);
  }

  // The names in the disk's root, filler included, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> All;
    for (const auto &E : std::filesystem::directory_iterator(Dir))
      All.push_back(E.path().filename().string());
    std::sort(All.begin(), All.end());
    return All;
  }
};
