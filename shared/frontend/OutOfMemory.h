// Running out of memory, anywhere in a run, start-up included, ends the program through the
// failure report with exit code 1, like any other failure.
#pragma once

namespace kor {

// Makes every allocation that fails raise std::bad_alloc from a place in the program that the
// report can name, and makes a failure that cannot even be raised (no memory is left for the
// error itself) end through the report as well. Called first at start-up.
void WatchOutOfMemory();

// The report of a failed allocation; gives the exit code 1. Takes no memory.
int ReportOutOfMemory() noexcept;

}  // namespace kor
