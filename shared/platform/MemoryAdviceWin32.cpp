// Advice on memory on Windows: none. Large pages there need a privilege and memory of their
// own (VirtualAlloc with MEM_LARGE_PAGES), not advice on memory already taken.
#include "Platform.h"

namespace kor {

void AdviseLargePages(void* /*start*/, std::size_t /*size*/) noexcept {}

}  // namespace kor
