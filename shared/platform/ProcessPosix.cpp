// Process start-up and the failure report's facts on POSIX systems.
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform.h"
#include "StandardStreamsPosix.h"

namespace kor {

namespace {

CommandLine& RecordedCommandLine() {
  static CommandLine commandLine;
  return commandLine;
}

const char* programPath = "";

bool DescriptorIsOpen(int fd) { return fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

}  // namespace

void StartProcess(int argc, char** argv) {
  // A closed standard descriptor is reserved on /dev/null, so that no file the program opens
  // takes its number; a closed standard output then makes the first write fail.
  for (int fd = 0; fd <= 2; ++fd) {
    if (!DescriptorIsOpen(fd)) {
      open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
      if (fd == 1) MarkStandardOutputUnusable();
    }
  }
  // Writing to a closed pipe is an I/O error of its own, not a signal that ends the process;
  // so is a write past the file size limit ("Disk full"), which must not end the process
  // before the output is cut back to its last whole record or line.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  WatchStopRequests();
  LookAtStandardOutput();

  if (argc > 0 && argv[0] != nullptr) programPath = argv[0];
  // The shell has already split the line into words.
  for (int i = 1; i < argc; ++i) {
    if (argv[i] != nullptr) RecordedCommandLine().Words.emplace_back(argv[i]);
  }
}

const CommandLine& ProcessCommandLine() { return RecordedCommandLine(); }

// The program as it was started: the base name of the path it was started by, as a
// program's own name is on Windows (a link named kp to korpack reports kp); the executable's
// own file where that path gives no name.
std::string_view ModuleFileName() noexcept {
  static char buffer[4096];
  const auto baseName = [](std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
  };
  const std::string_view started = baseName(programPath);
  if (!started.empty()) return started;
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) return started;
  return baseName(std::string_view(buffer, static_cast<std::size_t>(length)));
}

std::uintptr_t ImageOffsetOf(const void* address) {
  const auto value = reinterpret_cast<std::uintptr_t>(address);
  if (address == nullptr) return value;
  Dl_info info{};
  if (dladdr(address, &info) != 0 && info.dli_fbase != nullptr) {
    return value - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
  }
  // A statically linked program has no dynamic symbol tables for dladdr to search; its images
  // are still listed by their program headers. An image's load address is that of its lowest
  // loadable segment, the bias plus the segment's link address: for a static program that is
  // not position-independent the bias is 0, and the load address is the link address.
  struct ImageSearch {
    std::uintptr_t Address = 0;
    std::uintptr_t Base = 0;
    bool Found = false;
  } search;
  search.Address = value;
  dl_iterate_phdr(
      [](dl_phdr_info* image, std::size_t /*size*/, void* data) {
        ImageSearch& found = *static_cast<ImageSearch*>(data);
        std::uintptr_t lowest = UINTPTR_MAX;
        bool holds = false;
        for (std::size_t i = 0; i < image->dlpi_phnum; ++i) {
          const auto& segment = image->dlpi_phdr[i];
          if (segment.p_type != PT_LOAD) continue;
          const std::uintptr_t start = image->dlpi_addr + segment.p_vaddr;
          if (start < lowest) lowest = start;
          if (found.Address >= start && found.Address - start < segment.p_memsz) holds = true;
        }
        if (!holds) return 0;
        found.Base = lowest;
        found.Found = true;
        return 1;
      },
      &search);
  return search.Found ? value - search.Base : value;
}

}  // namespace kor
