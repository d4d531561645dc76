// Which file backs a range of memory, on POSIX systems: the system's table of the process's
// mappings (/proc/self/maps), each line a range, its rights, its offset, the device and the
// inode of the file it maps. The file is told by device and inode, so that any name of it (a
// hard link, a rename since it was mapped) is the same file. Where the table cannot be read
// (a system without it), no range is taken to map the file.
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "Platform.h"

namespace kor {

namespace {

// A FILE* closed on every path.
struct TableFile {
  std::FILE* File;
  explicit TableFile(std::FILE* file) : File(file) {}
  TableFile(const TableFile&) = delete;
  TableFile& operator=(const TableFile&) = delete;
  ~TableFile() {
    if (File != nullptr) std::fclose(File);
  }
};

}  // namespace

bool MemoryMapsFile(MemoryRange memory, FileHandle file) {
  struct stat status {};
  if (memory.Size == 0 || fstat(static_cast<int>(file), &status) != 0) return false;
  const auto first = reinterpret_cast<std::uintptr_t>(memory.Start);
  const std::uintptr_t end = first + memory.Size;
  const TableFile table(std::fopen("/proc/self/maps", "re"));
  if (table.File == nullptr) return false;
  char line[4096];
  while (std::fgets(line, sizeof line, table.File) != nullptr) {
    std::uintptr_t start = 0;
    std::uintptr_t stop = 0;
    unsigned major = 0;
    unsigned minor = 0;
    std::uintmax_t inode = 0;
    // start-end rights offset major:minor inode [name]
    if (std::sscanf(line, "%" SCNxPTR "-%" SCNxPTR " %*s %*s %x:%x %ju", &start, &stop, &major,
                    &minor, &inode) != 5) {
      continue;
    }
    if (stop <= first || start >= end || inode == 0) continue;
    if (major == major(status.st_dev) && minor == minor(status.st_dev) &&
        inode == static_cast<std::uintmax_t>(status.st_ino)) {
      return true;
    }
  }
  return false;
}

}  // namespace kor
