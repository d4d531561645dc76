// Large blocks on Windows: std::malloc's, since memory that std::free releases cannot be asked
// for large pages there.
#include <cstdlib>

#include "Platform.h"

namespace kor {

void* AllocateLargeBlock(std::size_t size) noexcept { return std::malloc(size); }

}  // namespace kor
