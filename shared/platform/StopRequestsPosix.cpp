// Stop requests on POSIX systems: SIGINT, SIGTERM and SIGHUP.
//
// The handler stores the signal's number and nothing else. It is installed without
// SA_RESTART, so a read or write that waits when the signal comes fails with EINTR and the
// file layer returns to the conversion, which stops there. At the end the signal's default
// action is restored and the signal raised again, so that whoever started the program sees
// it end by that signal.
#include <signal.h>
#include <unistd.h>

#include "Platform.h"

namespace kor {

namespace {

volatile sig_atomic_t stopSignal = 0;

extern "C" void RecordStopSignal(int number) { stopSignal = number; }

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

void WatchStopRequests() {
  struct sigaction action {};
  action.sa_handler = RecordStopSignal;
  sigemptyset(&action.sa_mask);
  for (const int number : kStopSignals) sigaddset(&action.sa_mask, number);
  action.sa_flags = 0;
  for (const int number : kStopSignals) {
    struct sigaction previous {};
    // A signal ignored from the start (nohup, a background job) stays ignored.
    if (sigaction(number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    sigaction(number, &action, nullptr);
  }
}

bool StopRequested() noexcept { return stopSignal != 0; }

void EndStoppedProcess() {
  const int number = stopSignal;
  if (number != 0) {
    signal(number, SIG_DFL);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, number);
    sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
    raise(number);
  }
  // Only reached when the signal did not end the process.
  _exit(128 + number);
}

}  // namespace kor
