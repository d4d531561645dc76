/*
 * Builds and writes the report that ends the program on an unhandled error. ReportFailure flushes
 * standard output first, so text written earlier appears before the report. It then formats the
 * kind, module, offset and message through FormatFailureReport, writes the result plus one more CR
 * LF to standard error, and returns exit code 1.
 */
#include "FailureReport.h"

#include <cstdint>

#include "Platform.h"
#include "RunInterrupted.h"
#include "StandardOutput.h"

namespace {

constexpr std::size_t kMaximumReportLength = 1023;

std::string HexOffset(std::uintptr_t offset) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(8, '0');
  // Only the low 32 bits are shown, since eight hexadecimal digits hold exactly 32 bits; an offset
  // of 0x1A2B gives 00001A2B.
  auto value = static_cast<std::uint32_t>(offset);
  for (int i = 7; i >= 0; --i) {
    text[static_cast<std::size_t>(i)] = kDigits[value & 15];
    value >>= 4;
  }
  return text;
}

int WriteReport(const char* kind, const std::string& message, const void* address) {
  try {
    FlushStandardOutput();
  } catch (const ConverterError&) {
    // Standard output could not take its text; the report still goes to standard error.
  } catch (const RunInterrupted&) {
    // A stop request cut the writing short; the report still goes out.
  }
  std::string report = FormatFailureReport(kind, ModuleFileName(), ImageOffsetOf(address), message);
  report += "\r\n";
  WriteToStandardError(report);
  return 1;
}

}  // namespace

std::string FormatFailureReport(const std::string& kind, const std::string& module,
                                std::uintptr_t offset, const std::string& message) {
  std::string report =
      "Exception " + kind + " in module " + module + " at " + HexOffset(offset) + ".\r\n" + message;
  if (!message.empty() && message.back() != '.') report += '.';
  report += "\r\n";
  // The cut is made after the CR LF is added, so a long report can lose its line end.
  if (report.size() > kMaximumReportLength) report.resize(kMaximumReportLength);
  return report;
}

int ReportFailure(const ConverterError& error) {
  return WriteReport(error.Kind(), error.Message(), error.RaiseAddress());
}

int ReportFailure(const char* kind, const std::string& message) {
  return WriteReport(kind, message, nullptr);
}
