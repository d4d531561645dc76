/*
 * Checks ExtensionOf, BareNameOf and WithExtension together for each path, once with Windows-style
 * delimiters and a lead-byte function and once with POSIX ones.
 */
#include "FileNameRules.h"

#include <gtest/gtest.h>

#include <string>

namespace kor {

namespace {

struct NameCase {
  std::string Path;
  std::string Extension;
  std::string BareName;
  std::string WithFxh;
};

// Counts bytes 0x81 to 0x9F as lead bytes.
bool TestLeadByte(unsigned char c) { return c >= 0x81 && c <= 0x9F; }

void CheckRules(const NameCase& c, const NameDelimiters& delimiters) {
  SCOPED_TRACE(c.Path);
  EXPECT_EQ(ExtensionOf(c.Path, delimiters), c.Extension);
  EXPECT_EQ(BareNameOf(c.Path, delimiters), c.BareName);
  EXPECT_EQ(WithExtension(c.Path, ".fxh", delimiters), c.WithFxh);
}

TEST(FileNameRules, WindowsDelimiters) {
  // Only backslash and colon delimit here. A slash in "old.set/audusd" is therefore ordinary, and
  // the extension runs from the dot to the end, ".set/audusd".
  const NameDelimiters windows{"\\:", TestLeadByte};
  // A delimiter ending the path leaves an empty bare name, and WithExtension then yields
  // "dir\.fxh".
  const NameCase cases[] = {
      {"audusd", "", "audusd", "audusd.fxh"},
      {"audusd.asc", ".asc", "audusd.asc", "audusd.fxh"},
      {"data\\audusd.asc", ".asc", "audusd.asc", "data\\audusd.fxh"},
      {"c:audusd", "", "audusd", "c:audusd.fxh"},
      {"old.set\\audusd", "", "audusd", "old.set\\audusd.fxh"},
      {"old.set/audusd", ".set/audusd", "old.set/audusd", "old.fxh"},
      {"audusd.", ".", "audusd.", "audusd.fxh"},
      {"a.b.asc", ".asc", "a.b.asc", "a.b.fxh"},
      {".asc", ".asc", ".asc", ".fxh"},
      {"*.*", ".*", "*.*", "*.fxh"},
      {"", "", "", ".fxh"},
      {"dir\\", "", "", "dir\\.fxh"},
      // 0x81 starts a two-byte character: its second byte is no delimiter and no dot.
      {"a\x81\\b", "", "a\x81\\b", "a\x81\\b.fxh"},
      {"a\x81.b", "", "a\x81.b", "a\x81.b.fxh"},
      {"x\\a\x81\\b.asc", ".asc", "a\x81\\b.asc", "x\\a\x81\\b.fxh"},
  };
  for (const NameCase& c : cases) CheckRules(c, windows);
}

TEST(FileNameRules, PosixDelimiters) {
  // With no lead-byte function, 0x81 is a single byte, so the dot after it counts and the path
  // keeps ".asc" as its extension. A backslash or colon is ordinary text here.
  const NameDelimiters posix{"/", nullptr};
  const NameCase cases[] = {
      {"audusd", "", "audusd", "audusd.fxh"},
      {"audusd.asc", ".asc", "audusd.asc", "audusd.fxh"},
      {"data/audusd.asc", ".asc", "audusd.asc", "data/audusd.fxh"},
      {"./audusd", "", "audusd", "./audusd.fxh"},
      {"data.v2/audusd", "", "audusd", "data.v2/audusd.fxh"},
      {"old.set\\audusd", ".set\\audusd", "old.set\\audusd", "old.fxh"},
      {"c:audusd", "", "c:audusd", "c:audusd.fxh"},
      {"audusd.", ".", "audusd.", "audusd.fxh"},
      {"a.b.asc", ".asc", "a.b.asc", "a.b.fxh"},
      {"*.*", ".*", "*.*", "*.fxh"},
      {"/abs/x.asc", ".asc", "x.asc", "/abs/x.fxh"},
      {"\x81.asc", ".asc", "\x81.asc", "\x81.fxh"},
  };
  for (const NameCase& c : cases) CheckRules(c, posix);
}

}  // namespace

}  // namespace kor
