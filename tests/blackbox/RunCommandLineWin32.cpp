// Test tool for the Windows build: starts a program with an exact command line, as a command
// prompt hands it on, so that the argument rule is tested on real command lines. Launchers such
// as Wine build a command line from separate words with quoting rules of their own; this tool
// takes the line hex-encoded, so that nothing on the way changes it.
//
//   RunCommandLineWin32 [--hold NAME] [--read-only-stdout NAME] HEXLINE
//
// HEXLINE is the whole command line, program name first, two hexadecimal digits per byte. With
// --hold, the file NAME is held open, shared with nobody, while the program runs, as another
// process that has the file in use would. With --read-only-stdout, the program's standard
// output is the file NAME, opened for reading only, a handle that cannot be written. The exit
// code is the program's.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool DecodeHex(const char* hex, std::string& text) {
  const std::size_t length = std::strlen(hex);
  if (length % 2 != 0) return false;
  for (std::size_t i = 0; i < length; i += 2) {
    const int high = HexDigit(hex[i]);
    const int low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    text += static_cast<char>(high * 16 + low);
  }
  return true;
}

int Fail(const char* what) {
  std::fprintf(stderr, "RunCommandLineWin32: %s (error %lu)\n", what, GetLastError());
  return 125;
}

}  // namespace

int main(int argc, char** argv) {
  int next = 1;
  HANDLE held = INVALID_HANDLE_VALUE;
  HANDLE standardOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  if (argc - next >= 2 && std::strcmp(argv[next], "--hold") == 0) {
    held = CreateFileA(argv[next + 1], GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) return Fail("cannot hold the file");
    next += 2;
  }
  if (argc - next >= 2 && std::strcmp(argv[next], "--read-only-stdout") == 0) {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    standardOutput = CreateFileA(argv[next + 1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &inherited, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (standardOutput == INVALID_HANDLE_VALUE) return Fail("cannot open the standard output");
    next += 2;
  }
  std::string line;
  if (argc - next != 1 || !DecodeHex(argv[next], line)) {
    std::fprintf(stderr,
                 "usage: RunCommandLineWin32 [--hold NAME] [--read-only-stdout NAME] HEXLINE\n");
    return 125;
  }

  STARTUPINFOA startup;
  std::memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = standardOutput;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process;
  if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                     &process) == FALSE) {
    return Fail("cannot start the program");
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exitCode = 125;
  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
  return static_cast<int>(exitCode);
}
