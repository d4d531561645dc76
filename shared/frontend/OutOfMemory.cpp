#include "OutOfMemory.h"

#include <cstdlib>
#include <exception>
#include <new>

#include "FailureReport.h"

namespace kor {

namespace {

// Where the last allocation that failed was refused; null while none has failed.
const void* failedAllocationSite = nullptr;

// Not inlined, so that the return address is the place in the handler below.
[[gnu::noinline]] void NoteFailedAllocation() {
  failedAllocationSite = __builtin_extract_return_addr(__builtin_return_address(0));
}

// Called by the allocation that failed, instead of retrying it.
void RefuseAllocation() {
  NoteFailedAllocation();
  throw std::bad_alloc();
}

// Reached when an error could not be raised, such as a std::bad_alloc for which no memory was
// left. Only a failed allocation is reported here; anything else ends the program as before.
[[noreturn]] void EndWithoutMemory() {
  if (failedAllocationSite == nullptr) std::abort();
  std::_Exit(ReportOutOfMemory());
}

}  // namespace

void WatchOutOfMemory() {
  std::set_new_handler(RefuseAllocation);
  std::set_terminate(EndWithoutMemory);
}

int ReportOutOfMemory() noexcept {
  return ReportFailure("EOutOfMemory", "Out of memory", failedAllocationSite);
}

}  // namespace kor
