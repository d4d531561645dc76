// Ctrl-C in the middle of a call: the module's stop check (StopCheck.h), handed down to the
// library's file layer and loops. The interpreter's own SIGINT handler leaves a system call
// that waits (an open of a FIFO, a read of a silent writer, a write to a full pipe) with EINTR;
// the file layer then asks this check, as it does between blocks. The check takes the
// interpreter lock and runs the interpreter's pending signal handlers (PyErr_CheckSignals), so
// a KeyboardInterrupt (or whatever a handler raises) becomes the pending Python error, and the
// library stops with RunStopped, its outputs holding whole records or complete lines. The
// function that made the check then raises that error (RaisePendingInterrupt). Only the main
// thread runs signal handlers, so a call on another thread is never stopped by the check and
// waits on, as Python's own calls do there.
#pragma once

#include "StopCheck.h"

namespace kor::python {

class InterruptCheck {
 public:
  // Needs the interpreter lock.
  InterruptCheck();
  InterruptCheck(const InterruptCheck&) = delete;
  InterruptCheck& operator=(const InterruptCheck&) = delete;

  StopCheck* Check() { return &check_; }

 private:
  static bool Look(void* context);

  bool mainThread_;
  StopCheck check_;
};

// Raises the Python error that stopped the call (KeyboardInterrupt from Ctrl-C), or a
// KeyboardInterrupt where none is pending. Needs the interpreter lock.
[[noreturn]] void RaisePendingInterrupt();

}  // namespace kor::python
