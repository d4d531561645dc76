/*
 * Builds the failure report in a fixed 1023-byte stack buffer, with no heap use. ReportText
 * appends each piece and cuts whatever passes kFailureReportLimit. FormatFailureReport copies the
 * bytes written into a string. ReportFailure first flushes standard output, then writes the buffer
 * and one more CR LF to standard error.
 */
#include "FailureReport.h"

#include <algorithm>
#include <cstring>

#include "Platform.h"
#include "StandardOutput.h"

namespace kor {

namespace {

// Appends to a report of at most kFailureReportLimit bytes, cutting what does not fit.
struct ReportText {
  // Borrowed caller buffer; Length counts the bytes filled so far.
  char (&Out)[kFailureReportLimit];
  std::size_t Length = 0;

  void Add(std::string_view text) noexcept {
    // Length never passes the limit, so the subtraction cannot wrap; once the buffer is full,
    // every later part copies zero bytes.
    const std::size_t part = std::min(text.size(), kFailureReportLimit - Length);
    std::memcpy(Out + Length, text.data(), part);
    Length += part;
  }
};

}  // namespace

std::size_t FormatFailureReportInto(char (&out)[kFailureReportLimit], std::string_view kind,
                                    std::string_view module, std::uintptr_t offset,
                                    std::string_view message) noexcept {
  // Only the low 32 bits of the offset are shown, most significant digit first, zero-padded:
  // 0x1A2B3C fills hex as 001A2B3C.
  static constexpr char kDigits[] = "0123456789ABCDEF";
  char hex[8];
  auto value = static_cast<std::uint32_t>(offset);
  for (int i = 7; i >= 0; --i) {
    hex[i] = kDigits[value & 15];
    value >>= 4;
  }
  ReportText report{out};
  report.Add("Exception ");
  report.Add(kind);
  report.Add(" in module ");
  report.Add(module);
  report.Add(" at ");
  report.Add(std::string_view(hex, sizeof hex));
  report.Add(".\r\n");
  report.Add(message);
  // Goes through Add like every part, so a message that already filled the buffer gets no dot.
  if (!message.empty() && message.back() != '.') report.Add(".");
  report.Add("\r\n");
  return report.Length;
}

std::string FormatFailureReport(std::string_view kind, std::string_view module,
                                std::uintptr_t offset, std::string_view message) {
  char out[kFailureReportLimit];
  // The string takes only the bytes written; the rest of out is never read.
  return std::string(out, FormatFailureReportInto(out, kind, module, offset, message));
}

int ReportFailure(std::string_view kind, std::string_view message, const void* address) noexcept {
  // Standard output first; when it cannot take its text, the report still goes out.
  FlushStandardOutputQuietly();
  char report[kFailureReportLimit];
  const std::size_t length =
      FormatFailureReportInto(report, kind, ModuleFileName(), ImageOffsetOf(address), message);
  WriteToStandardError(std::string_view(report, length));
  // Written outside the buffer, so this CR LF goes out even when the report was cut.
  WriteToStandardError("\r\n");
  return 1;
}

int ReportFailure(const ConverterError& error) noexcept {
  return ReportFailure(error.Kind(), error.Message(), error.RaiseAddress());
}

}  // namespace kor
