// The failure report's facts on Windows.
#include <gtest/gtest.h>

#include <string>

#include "Platform.h"

namespace kor {

namespace {

TEST(ModuleFileName, IsTheProgramFileWithoutItsDirectory) {
  const std::string name(ModuleFileName());
  // Depends on the test executable's own file name; the directory is cut at its last backslash or
  // colon.
  EXPECT_EQ(name, "platform_tests.exe");
}

TEST(ImageOffsetOf, IsRelativeToTheProgramImage) {
  EXPECT_EQ(ImageOffsetOf(nullptr), 0u);
  const std::uintptr_t offset = ImageOffsetOf(reinterpret_cast<const void*>(&ModuleFileName));
  // A positive offset below this bound shows the value is relative to the image, not an absolute
  // address.
  EXPECT_GT(offset, 0u);
  EXPECT_LT(offset, 0x10000000u);
}

}  // namespace

}  // namespace kor
