// Large blocks on POSIX systems: aligned to the 2 MiB of a huge page and advised with
// MADV_HUGEPAGE, so that a system whose huge pages are taken on advice only (Linux's
// transparent huge pages set to "madvise") backs them with huge pages as they are first
// written. The advice is only advice: where it is refused or unknown, the block is used as it
// is.
#include <sys/mman.h>

#include <cstdlib>
#include <limits>

#include "Platform.h"

namespace kor {

namespace {

constexpr std::size_t kHugePageSize = std::size_t{2} << 20;

}  // namespace

void* AllocateLargeBlock(std::size_t size) noexcept {
  if (size < kHugePageSize) return std::malloc(size);
  if (size > std::numeric_limits<std::size_t>::max() - kHugePageSize) return nullptr;
  // aligned_alloc asks for a size that is a multiple of the alignment.
  const std::size_t rounded = (size + kHugePageSize - 1) / kHugePageSize * kHugePageSize;
  void* block = std::aligned_alloc(kHugePageSize, rounded);
#ifdef MADV_HUGEPAGE
  if (block != nullptr) static_cast<void>(madvise(block, rounded, MADV_HUGEPAGE));
#endif
  return block;
}

}  // namespace kor
