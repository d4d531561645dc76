// Advice on memory on POSIX systems: madvise, where the system has it, over the whole pages
// inside the range (the advice applies to pages only). Large pages where transparent huge
// pages are on (Linux's MADV_HUGEPAGE), as numpy asks for its own large arrays.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "Platform.h"

namespace kor {

void AdviseLargePages(void* start, std::size_t size) noexcept {
#ifdef MADV_HUGEPAGE
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pageSize <= 0) return;
  const auto page = static_cast<std::uintptr_t>(pageSize);
  const auto first = (reinterpret_cast<std::uintptr_t>(start) + page - 1) / page * page;
  const auto end = (reinterpret_cast<std::uintptr_t>(start) + size) / page * page;
  // Only advice: a failure leaves the memory as it was.
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
  static_cast<void>(start);
  static_cast<void>(size);
#endif
}

}  // namespace kor
