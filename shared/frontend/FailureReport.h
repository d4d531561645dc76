// The failure report: how an error that nobody handles ends the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ConverterErrors.h"

namespace kor {

// The report text: "Exception <kind> in module <module> at <offset>.\r\n<message><.>\r\n",
// the offset in eight upper-case hexadecimal digits, "." added to a message that is not empty
// and does not end in one; at most 1023 characters.
std::string FormatFailureReport(std::string_view kind, std::string_view module,
                                std::uintptr_t offset, std::string_view message);

// The same text formed in `out` without taking memory, for a report made when none is left;
// gives its length.
inline constexpr std::size_t kFailureReportLimit = 1023;
std::size_t FormatFailureReportInto(char (&out)[kFailureReportLimit], std::string_view kind,
                                    std::string_view module, std::uintptr_t offset,
                                    std::string_view message) noexcept;

// Writes out standard output, writes the report and one more CR LF to standard error, and
// gives the exit code 1. Takes no memory, so that it serves when memory has run out.
int ReportFailure(const ConverterError& error) noexcept;
int ReportFailure(std::string_view kind, std::string_view message, const void* address) noexcept;

}  // namespace kor
