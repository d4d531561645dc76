/*
 * Tests the I/O error messages, and tests that each raise function throws the expected kind with
 * its code, message and a non-null raise address.
 */
#include "ConverterErrors.h"

#include <gtest/gtest.h>

#include <string>

#include "ErrorAssertions.h"
#include "RunStopped.h"

namespace kor {

namespace {

TEST(InOutErrorMessage, OwnTextsAndTheGeneralOne) {
  // 32 and 105 have InOutCode names yet no text of their own, so they get the general form, as do
  // 0 and -1.
  const std::pair<int, std::string> cases[] = {
      {2, "File not found"},
      {3, "Invalid filename"},
      {4, "Too many open files"},
      {5, "File access denied"},
      {100, "Read beyond end of file"},
      {101, "Disk full"},
      {106, "Invalid numeric input"},
      {32, "I/O error 32"},
      {105, "I/O error 105"},
      {1117, "I/O error 1117"},
      {0, "I/O error 0"},
      {-1, "I/O error -1"},
  };
  for (const auto& [code, message] : cases) {
    EXPECT_EQ(InOutErrorMessage(code), message);
  }
}

TEST(RaiseInOutError, CarriesCodeKindMessageAndRaiseSite) {
  try {
    RaiseInOutError(101);
    FAIL() << "nothing raised";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.Code(), 101);
    EXPECT_STREQ(error.Kind(), "EInOutError");
    EXPECT_STREQ(error.what(), "Disk full");
    EXPECT_NE(error.RaiseAddress(), nullptr);
  }
  EXPECT_EQ(MessageOf<EConvertError>([] { RaiseConvertError("bad"); }), "bad");
}

TEST(RaiseWriteFailure, AStopIsNoErrorAndAnyOtherCodeIsOne) {
  // kStopped raises RunStopped and no EInOutError. Any other code, 32 included, raises EInOutError
  // carrying that code.
  EXPECT_THROW(RaiseWriteFailure(InOutCode::kStopped), RunStopped);
  for (const int code : {InOutCode::kDiskFull, 32, 1117}) {
    try {
      RaiseWriteFailure(code);
      FAIL() << "nothing raised";
    } catch (const EInOutError& error) {
      EXPECT_EQ(error.Code(), code);
      EXPECT_NE(error.RaiseAddress(), nullptr);
    }
  }
}

}  // namespace

}  // namespace kor
