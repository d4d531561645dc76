// Files on Windows: the system's codes passed through, and an output that would be the input.
#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ConverterErrors.h"
#include "Platform.h"
#include "TemporaryDirectory.h"

namespace kor {

namespace {

namespace fs = std::filesystem;

class FileAccessWin32 : public ::testing::Test {
 protected:
  std::string PathOf(const std::string& name) const { return (Directory() / name).string(); }
  const fs::path& Directory() const { return directory_.Path(); }

  void Write(const std::string& name, const std::string& data) const {
    std::ofstream(PathOf(name), std::ios::binary) << data;
  }

  std::string Read(const std::string& name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  const TemporaryDirectory directory_{"korfiles"};
};

// Returns the code of the EInOutError that opening `name` as text input raises, or 0 when the open
// succeeds; a handle that opens is abandoned at once, so it cannot refuse a later open of the same
// file by sharing.
int CodeOfOpening(const std::string& name) {
  try {
    AbandonFile(OpenInputFile(name, FileUse::TextInput));
  } catch (const EInOutError& error) {
    return error.Code();
  }
  return 0;
}

TEST_F(FileAccessWin32, OpeningAnInputPassesTheSystemCodeThrough) {
  fs::create_directory(Directory() / "sub");
  Write("there.asc", "x");
  // Each failing case must give the system's own code unchanged, so a missing file and a path
  // through a missing folder give different codes.
  EXPECT_EQ(CodeOfOpening(PathOf("missing.asc")), 2);
  EXPECT_EQ(CodeOfOpening(PathOf("nowhere\\missing.asc")), 3);
  EXPECT_EQ(CodeOfOpening(PathOf("sub")), 5);  // a directory
  EXPECT_EQ(CodeOfOpening(PathOf("there.asc")), 0);
}

// The first pair fails inside CreateFileA, since TextInput shares reading only; the second fails
// before it, since RecordInput lets others write and the name is then compared with the open
// input. Both must give the same code, and since CREATE_ALWAYS is never reached, the text stays.
TEST_F(FileAccessWin32, AnOutputThatWouldBeTheInputFailsAndLeavesItUntouched) {
  const struct {
    FileUse Input;
    FileUse Output;
  } uses[] = {{FileUse::TextInput, FileUse::RecordOutput},
              {FileUse::RecordInput, FileUse::TextOutput}};
  for (const auto& use : uses) {
    // Rewritten on each pass, so each pair starts from the same content.
    Write("same", "keep me");
    const FileHandle input = OpenInputFile(PathOf("same"), use.Input);
    int code = 0;
    try {
      AbandonFile(CreateOutputFile(PathOf("same"), use.Output, input));
    } catch (const EInOutError& error) {
      code = error.Code();
    }
    CloseFile(input);
    EXPECT_EQ(code, 32);
    EXPECT_EQ(Read("same"), "keep me");
  }
}

// Standard output set to a file that this process opened, as a parent's redirection would.
class StandardOutputSetTo {
 public:
  // The file is opened with OPEN_EXISTING, so it must already exist; the previous handle is kept
  // so that the destructor can put it back.
  explicit StandardOutputSetTo(const std::string& name)
      : previous_(GetStdHandle(STD_OUTPUT_HANDLE)),
        file_(CreateFileA(name.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {
    SetStdHandle(STD_OUTPUT_HANDLE, file_);
  }
  ~StandardOutputSetTo() {
    SetStdHandle(STD_OUTPUT_HANDLE, previous_);
    CloseHandle(file_);
  }

 private:
  HANDLE previous_;
  HANDLE file_;
};

// in.fxh matches the open input handle, and out.asc matches the name about to be created; both
// must fail before CREATE_ALWAYS, so out.asc keeps its text. Only elsewhere.txt lets the create go
// on, which empties out.asc.
TEST_F(FileAccessWin32, StandardOutputOntoTheInputOrTheOutputFailsAndLeavesBothUntouched) {
  const struct {
    std::string StandardOutput;
    int Code;
  } cases[] = {{"in.fxh", 32}, {"out.asc", 32}, {"elsewhere.txt", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.StandardOutput);
    Write("in.fxh", "records");
    Write("out.asc", "earlier");
    // Created empty so that StandardOutputSetTo's OPEN_EXISTING finds it.
    Write("elsewhere.txt", "");
    const FileHandle input = OpenInputFile(PathOf("in.fxh"), FileUse::RecordInput);
    int code = 0;
    {
      // Opened with the right to append only, as a redirection may open it.
      const StandardOutputSetTo standardOutput(PathOf(c.StandardOutput));
      try {
        AbandonFile(CreateOutputFile(PathOf("out.asc"), FileUse::TextOutput, input));
      } catch (const EInOutError& error) {
        code = error.Code();
      }
    }
    // Closed only after the block has ended, so by then standard output has been put back.
    CloseFile(input);
    EXPECT_EQ(code, c.Code);
    EXPECT_EQ(Read("in.fxh"), "records");
    EXPECT_EQ(Read("out.asc"), c.Code == 0 ? "" : "earlier");
  }
}

// CREATE_ALWAYS empties the longer older file first, so FileSizeOf gives 0. Ten bytes written and
// cut to 4 leave "0123". The 5-byte input fills part of the 16-byte buffer, and the next read
// gives 0 at the end.
TEST_F(FileAccessWin32, OutputIsEmptiedWrittenReadAndCut) {
  Write("in.asc", "input");
  Write("out.fxh", "an older and longer text");
  const FileHandle input = OpenInputFile(PathOf("in.asc"), FileUse::TextInput);
  const FileHandle output = CreateOutputFile(PathOf("out.fxh"), FileUse::RecordOutput, input);
  EXPECT_EQ(FileSizeOf(output), 0u);
  const WriteOutcome outcome = WriteToFile(output, "0123456789", 10);
  EXPECT_EQ(outcome.Stored, 10u);
  EXPECT_EQ(outcome.Code, 0);
  EXPECT_EQ(FileSizeOf(output), 10u);
  CutFileTo(output, 4);
  EXPECT_EQ(FileSizeOf(output), 4u);
  char buffer[16];
  EXPECT_EQ(ReadFromFile(input, buffer, sizeof buffer), 5u);
  EXPECT_EQ(std::string(buffer, 5), "input");
  EXPECT_EQ(ReadFromFile(input, buffer, sizeof buffer), 0u);
  CloseFile(input);
  CloseFile(output);
  EXPECT_EQ(Read("out.fxh"), "0123");
}

// A named pipe as the input, whose writer closes once it has sent its bytes: they are read, and
// then the input ends, as a file's does, rather than failing with ERROR_BROKEN_PIPE (109).
TEST_F(FileAccessWin32, ANamedPipeWhoseWriterClosesEndsTheInput) {
  // The process id keeps the pipe name apart from that of another test process running at the same
  // time.
  const std::string name = "\\\\.\\pipe\\korfiles-" + std::to_string(GetCurrentProcessId());
  const HANDLE writer = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_OUTBOUND,
                                         PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE) << GetLastError();
  const FileHandle input = OpenInputFile(name, FileUse::TextInput);
  ASSERT_TRUE(ConnectNamedPipe(writer, nullptr) != FALSE || GetLastError() == ERROR_PIPE_CONNECTED);
  DWORD written = 0;
  ASSERT_NE(WriteFile(writer, "18/08/2009", 10, &written, nullptr), FALSE);
  ASSERT_EQ(written, 10u);
  // With the writer closed, a read past the sent bytes meets a broken pipe, which ReadFromFile
  // turns into 0.
  CloseHandle(writer);
  std::string received;
  char buffer[4];
  // got starts at 1 so that the loop runs at least once. The 10 bytes arrive through the 4-byte
  // buffer as 4, 4 and 2, and a final 0 ends the loop; appending 0 bytes adds nothing.
  for (std::size_t got = 1; got != 0;) {
    got = ReadFromFile(input, buffer, sizeof buffer);
    received.append(buffer, got);
  }
  EXPECT_EQ(received, "18/08/2009");
  // The input stays at its end: another read still gives 0 rather than an error.
  EXPECT_EQ(ReadFromFile(input, buffer, sizeof buffer), 0u);
  CloseFile(input);
}

}  // namespace

}  // namespace kor
