// Process start-up and the failure report's facts on POSIX systems.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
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
  DetectStandardOutputTerminal();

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
  Dl_info info{};
  if (address != nullptr && dladdr(address, &info) != 0 && info.dli_fbase != nullptr) {
    return reinterpret_cast<std::uintptr_t>(address) -
           reinterpret_cast<std::uintptr_t>(info.dli_fbase);
  }
  return reinterpret_cast<std::uintptr_t>(address);
}

}  // namespace kor
