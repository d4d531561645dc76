// The directory search and the name delimiters on POSIX systems.
//
// The file specification splits at its last "/" into a directory (the working directory when
// there is none) and a pattern, matched by the given NameMatch against every entry the directory
// lists, "." and ".." included. Entries come in ascending byte order of their names, so runs
// repeat.
#include <dirent.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Platform.h"

namespace kor {

struct DirectorySearch {
  std::vector<std::string> Names;
  std::size_t Next = 0;
};

const NameDelimiters& PlatformNameDelimiters() {
  static const NameDelimiters delimiters{"/", nullptr};
  return delimiters;
}

std::string SearchDirectoryPart(const std::string& fileSpecification) {
  const std::size_t slash = fileSpecification.rfind('/');
  return slash == std::string::npos ? std::string() : fileSpecification.substr(0, slash + 1);
}

namespace {

// Closes a directory listing on every path.
struct ListingCloser {
  void operator()(DIR* listing) const noexcept { closedir(listing); }
};

}  // namespace

ScopedSearch FindFirstEntry(const std::string& fileSpecification, std::string& name,
                            NameMatch matches) {
  const std::string directoryPart = SearchDirectoryPart(fileSpecification);
  const std::string pattern = fileSpecification.substr(directoryPart.size());
  const std::string directory = directoryPart.empty() ? std::string(".") : directoryPart;

  const std::unique_ptr<DIR, ListingCloser> listing(opendir(directory.c_str()));
  if (listing == nullptr) return nullptr;
  ScopedSearch search(new DirectorySearch);
  while (const dirent* entry = readdir(listing.get())) {
    if (matches(pattern, entry->d_name)) search->Names.emplace_back(entry->d_name);
  }
  std::sort(search->Names.begin(), search->Names.end());

  if (!FindNextEntry(*search, name)) return nullptr;
  return search;
}

bool FindNextEntry(DirectorySearch& search, std::string& name) {
  if (search.Next >= search.Names.size()) return false;
  name = search.Names[search.Next++];
  return true;
}

void SearchCloser::operator()(DirectorySearch* search) const noexcept { delete search; }

}  // namespace kor
