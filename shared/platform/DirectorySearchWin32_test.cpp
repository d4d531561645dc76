// The Windows name rules and the directory part handed on with each match.
#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <filesystem>
#include <string>

#include "FileNameRules.h"
#include "Platform.h"
#include "TemporaryDirectory.h"
#include "WildcardMatch.h"

namespace kor {

namespace {

// The part runs through the last delimiter, with each "/" written as "\": "c:\data/old\a?.asc"
// gives "c:\data\old\". The dot in "old.set" is no delimiter.
TEST(SearchDirectoryPart, RunsThroughTheLastSlashBackslashOrColonWithSlashesAsBackslashes) {
  const struct {
    std::string FileSpecification;
    std::string Part;
  } cases[] = {
      {"*.asc", ""},
      {"data\\*.asc", "data\\"},
      {"data/*.asc", "data\\"},
      {"c:*.asc", "c:"},
      {"c:\\data/old\\a?.asc", "c:\\data\\old\\"},
      {"..\\*", "..\\"},
      {"old.set/audusd", "old.set\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FileSpecification);
    EXPECT_EQ(SearchDirectoryPart(c.FileSpecification), c.Part);
    // The name handed on has the bare name that the search found.
    EXPECT_EQ(BareNameOf(SearchDirectoryPart(c.FileSpecification) + "audusd.asc"), "audusd.asc");
  }
}

TEST(PlatformNameDelimiters, AreBackslashAndColon) {
  EXPECT_EQ(ExtensionOf("old.set\\audusd"), "");
  // The name rules do not take "/" as a delimiter, so the extension search runs past it. Rewriting
  // "/" as "\" in the directory part keeps each bare name right.
  EXPECT_EQ(ExtensionOf("old.set/audusd"), ".set/audusd");
  EXPECT_EQ(BareNameOf("c:audusd"), "audusd");
  EXPECT_EQ(WithExtension("data\\audusd.asc", ".fxh"), "data\\audusd.fxh");
}

TEST(DirectorySearch, ReportsTheDirectoryEntriesToo) {
  std::string name;
  const ScopedSearch search = FindFirstEntry(".?", name, WildcardMatch);
  ASSERT_NE(search, nullptr);
  // ".?" matches only two-byte names starting with a dot; the search reports the working
  // directory's ".." entry first.
  EXPECT_EQ(name, "..");
  // A directory that does not exist gives a null search, not an error.
  EXPECT_EQ(FindFirstEntry("no such directory\\*", name, WildcardMatch), nullptr);
}

// A last component of "." or ".." comes back as it stands, not as the directory name the system
// reports. ".?" is a wildcard instead, so the entries of data itself are listed.
TEST(DirectorySearch, ADotOrDotDotAtTheEndIsHandedOnAsItStands) {
  namespace fs = std::filesystem;
  const TemporaryDirectory temporary("korsearch");
  const fs::path& directory = temporary.Path();
  fs::create_directories(directory / "data");
  const std::string data = (directory / "data").string();
  const struct {
    std::string FileSpecification;
    std::string Name;
  } cases[] = {
      {data + "\\.", "."}, {data + "\\..", ".."}, {data + "/.", "."},
      {".", "."},          {data + "\\.?", ".."},  // a wildcard: the entries of data itself
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FileSpecification);
    std::string name;
    const ScopedSearch search = FindFirstEntry(c.FileSpecification, name, WildcardMatch);
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(name, c.Name);
  }
  std::string name;
  // Under a missing directory even a bare "." finds nothing.
  EXPECT_EQ(FindFirstEntry(data + "\\missing\\.", name, WildcardMatch), nullptr);
}

}  // namespace

}  // namespace kor
