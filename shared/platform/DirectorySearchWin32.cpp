// The directory search and the name delimiters on Windows.
//
// The file specification goes to FindFirstFileA unchanged; the system interprets its drive,
// directory and wildcards, and reports entries in its own order. No kind of entry is left out:
// directories, "." and ".." among them, count like files.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

#include "AnsiCodePageWin32.h"
#include "Platform.h"

namespace kor {

struct DirectorySearch {
  HANDLE Handle = INVALID_HANDLE_VALUE;
};

const NameDelimiters& PlatformNameDelimiters() {
  static const NameDelimiters delimiters{"\\:", IsAnsiLeadByte};
  return delimiters;
}

std::string SearchDirectoryPart(const std::string& fileSpecification) {
  // The system's search also takes "/" as a directory delimiter. It is written as "\" in the
  // part handed on, so that the name rules still find the bare name of each match.
  std::size_t end = 0;
  for (std::size_t pos = 0; pos < fileSpecification.size(); ++pos) {
    const auto c = static_cast<unsigned char>(fileSpecification[pos]);
    if (IsAnsiLeadByte(c)) {
      ++pos;
      continue;
    }
    if (c == '\\' || c == '/' || c == ':') end = pos + 1;
  }
  std::string part = fileSpecification.substr(0, end);
  for (std::size_t pos = 0; pos < part.size(); ++pos) {
    if (IsAnsiLeadByte(static_cast<unsigned char>(part[pos]))) {
      ++pos;
    } else if (part[pos] == '/') {
      part[pos] = '\\';
    }
  }
  return part;
}

ScopedSearch FindFirstEntry(const std::string& fileSpecification, std::string& name,
                            NameMatch /*matches*/) {
  // Made first, so that the system's handle is closed on every path from its opening on.
  ScopedSearch search(new DirectorySearch);
  WIN32_FIND_DATAA entry;
  search->Handle = FindFirstFileA(fileSpecification.c_str(), &entry);
  if (search->Handle == INVALID_HANDLE_VALUE) return nullptr;
  name = entry.cFileName;
  // A last component of "." or ".." names the directory in front of it or its parent, and the
  // system reports that directory under its own name, as an entry of the directory around it.
  // After the directory part that name would lead to another file; "." or ".." leads to the
  // directory that matched.
  const std::string last = fileSpecification.substr(SearchDirectoryPart(fileSpecification).size());
  if (last == "." || last == "..") name = last;
  return search;
}

bool FindNextEntry(DirectorySearch& search, std::string& name) {
  WIN32_FIND_DATAA entry;
  if (FindNextFileA(search.Handle, &entry) == FALSE) return false;
  name = entry.cFileName;
  return true;
}

void SearchCloser::operator()(DirectorySearch* search) const noexcept {
  if (search->Handle != INVALID_HANDLE_VALUE) FindClose(search->Handle);
  delete search;
}

}  // namespace kor
