// Which file backs a range of memory, on Windows: never asked of the system, since Windows
// itself refuses to empty a file that a view maps (ERROR_USER_MAPPED_FILE), so creating the
// output over it fails before anything in it changes.
#include "Platform.h"

namespace kor {

bool MemoryMapsFile(MemoryRange /*memory*/, FileHandle /*file*/) { return false; }

}  // namespace kor
