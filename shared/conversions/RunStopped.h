// A run ended from outside (Ctrl-C, kill, a closed terminal) rather than by a failure.
//
// The platform's handler only records the request (Platform.h, WatchStopRequests). The
// conversions look at it (StopIfRequested, Platform.h) after each read, each write and each
// block of records or lines, and a read or write that was waiting when it came returns to
// them; so a run stops between whole records and complete lines, with everything converted
// before that point in its output. The front end then ends the program as the request ends a
// program, without a failure report.
#pragma once

namespace kor {

// Thrown where a run stops on request; not an error, so no failure report names it.
struct RunStopped {};

}  // namespace kor
