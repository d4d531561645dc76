// A caller's own look at whether a call is to stop, handed down to the file layer and the
// conversions' loops: asked when a system call that waits was interrupted by a signal, before
// a write that could wait, and between blocks. Where none is handed down (a null StopCheck*),
// the program's own stop requests are looked at (Platform.h, StopRequested).
//
// Once the look has said "stop", the check stays stopped: every later question gets the same
// answer without asking again, so a caller whose look consumes the request (the Python
// module's, which runs the interpreter's signal handlers) is asked only once.
#pragma once

#include "RunStopped.h"

namespace kor {

class StopCheck {
 public:
  // True when the call is to stop; may be asked from any thread that runs the call.
  using Look = bool (*)(void* context);

  StopCheck(Look look, void* context) : look_(look), context_(context) {}

  // True once a stop has come.
  bool Requested() {
    if (!stopped_ && look_(context_)) stopped_ = true;
    return stopped_;
  }

  // Raises RunStopped once a stop has come.
  void operator()() {
    if (Requested()) throw RunStopped{};
  }

 private:
  Look look_;
  void* context_;
  bool stopped_ = false;
};

}  // namespace kor
