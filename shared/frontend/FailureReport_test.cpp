/*
 * Checks the exact report text, the dot added only where missing, the zero-padded offset and the
 * cut at 1023 bytes.
 */
#include "FailureReport.h"

#include <gtest/gtest.h>

#include <string>

namespace kor {

namespace {

TEST(FormatFailureReport, HeaderMessageAndFinalDot) {
  EXPECT_EQ(FormatFailureReport("EInOutError", "korpack", 0x1A2B3C, "File not found"),
            "Exception EInOutError in module korpack at 001A2B3C.\r\nFile not found.\r\n");
  EXPECT_EQ(FormatFailureReport("EConvertError", "kordump.exe", 0xABCDEF01, "Ends in a dot."),
            "Exception EConvertError in module kordump.exe at ABCDEF01.\r\nEnds in a dot.\r\n");
  // An empty message gets no dot, leaving two CR LF pairs back to back.
  EXPECT_EQ(FormatFailureReport("EConvertError", "k", 0, ""),
            "Exception EConvertError in module k at 00000000.\r\n\r\n");
}

TEST(FormatFailureReport, KeepsAtMost1023Characters) {
  const std::string message(2000, 'x');
  const std::string report = FormatFailureReport("EConvertError", "korpack", 16, message);
  const std::string header = "Exception EConvertError in module korpack at 00000010.\r\n";
  ASSERT_EQ(report.size(), 1023u);
  // Past the limit even the added dot and CR LF are cut, leaving the header and the start of the
  // message.
  EXPECT_EQ(report, (header + message).substr(0, 1023));
  // fits leaves exactly three bytes for the dot, CR and LF, so the report reaches 1023 bytes with
  // nothing cut.
  const std::string fits(1023 - header.size() - 3, 'y');
  EXPECT_EQ(FormatFailureReport("EConvertError", "korpack", 16, fits), header + fits + ".\r\n");
}

}  // namespace

}  // namespace kor
