// Stop requests on Windows: the console's Ctrl-C, Ctrl-Break and close events.
//
// The system runs the handler on a thread of its own. It records the request, then cancels
// any read or write that the program's thread waits in (that call fails, and the file layer
// returns to the conversion, which stops there), and goes on cancelling the waits that follow:
// the program's thread ends the process itself once its output holds whole records or complete
// lines, and nothing it writes after the request waits for a reader.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "Platform.h"

namespace kor {

namespace {

volatile LONG stopRequested = 0;
HANDLE programThread = nullptr;

// The exit code of a console process ended by Ctrl-C.
constexpr UINT kControlCExit = 0xC000013AU;

BOOL WINAPI HandleConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
      break;
    default:
      return FALSE;
  }
  InterlockedExchange(&stopRequested, 1);
  // The program's thread may enter a waiting call just after a cancel, so the cancel is
  // repeated. Once that thread has seen the request, it writes out what it holds; a write
  // that goes ahead at once is not touched by a cancel, and one that waits (a full pipe that
  // nobody reads) is cancelled as well and given up, so the cancels go on until the process
  // ends.
  for (;;) {
    if (programThread != nullptr) CancelSynchronousIo(programThread);
    Sleep(20);
  }
}

}  // namespace

void WatchStopRequests() {
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &programThread, 0,
                  FALSE, DUPLICATE_SAME_ACCESS);
  SetConsoleCtrlHandler(HandleConsoleEvent, TRUE);
}

bool StopRequested() noexcept { return InterlockedCompareExchange(&stopRequested, 0, 0) != 0; }

void EndStoppedProcess() { ExitProcess(kControlCExit); }

}  // namespace kor
