// The failure report: how an error that nobody handles ends the program.
#pragma once

#include <string>

#include "ConverterErrors.h"

// The report text: "Exception <kind> in module <module> at <offset>.\r\n<message><.>\r\n",
// the offset in eight upper-case hexadecimal digits, "." added to a message that is not empty
// and does not end in one; at most 1023 characters.
std::string FormatFailureReport(const std::string& kind, const std::string& module,
                                std::uintptr_t offset, const std::string& message);

// Writes out standard output, writes the report and one more CR LF to standard error, and
// gives the exit code 1.
int ReportFailure(const ConverterError& error);
int ReportFailure(const char* kind, const std::string& message);
