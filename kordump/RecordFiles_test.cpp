/*
 * These tests check the record file layer. Writing records must give exactly the bytes that
 * EncodeHistoryRecords gives, and reading must hand them back in blocks of 1 to kRecordsPerBlock
 * records, dropping a trailing partial record. Failures must raise EInOutError with the expected
 * code and the file's name, and a read into a caller's room must also pick up bytes appended while
 * it reads. RecordFileWriter must accept records in pieces and refuse any use after Close. Each
 * test works in its own TemporaryDirectory.
 */
#include "RecordFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ConverterErrors.h"
#include "HistoryRecordBytes.h"
#include "TemporaryDirectory.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

namespace kor {

namespace {

std::vector<HistoryRecord> CountingRecords(int count) {
  std::vector<HistoryRecord> records;
  records.reserve(static_cast<std::size_t>(count));
  // The last two fields, i and -i, differ for every record, so a record that is lost, repeated or
  // reordered changes the comparison.
  for (int i = 0; i < count; ++i) records.push_back({20090818, i % kSecondsPerDay, i, -i});
  return records;
}

std::string FileBytes(const std::string& name) {
  std::ifstream file(name, std::ios::binary);
  // A file that cannot be opened gives an empty string, because the stream's buffer yields end of
  // file at once.
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(RecordFiles, WriteGivesTheRecordsBytesAndReadGivesThemBackInBlocks) {
  const TemporaryDirectory directory("record-files");
  const std::string name = (directory.Path() / "t.fxh").string();
  // Around the block size: none, one, a block, a block and one, two blocks and part of one.
  for (const int count : {0, 1, 4096, 4097, 9000}) {
    SCOPED_TRACE(count);
    const std::vector<HistoryRecord> records = CountingRecords(count);
    WriteRecordFile(name, records);
    const std::vector<unsigned char> encoded = EncodeHistoryRecords(records);
    // The file holds the encoded records and nothing else, so there are no bytes before, between
    // or after them.
    EXPECT_EQ(FileBytes(name), std::string(encoded.begin(), encoded.end()));
    std::vector<std::size_t> blocks;
    std::vector<HistoryRecord> read;
    ReadRecordFile(name, [&](std::span<const HistoryRecord> block) {
      blocks.push_back(block.size());
      read.insert(read.end(), block.begin(), block.end());
    });
    EXPECT_EQ(read, records);
    // Each callback block is non-empty and within kRecordsPerBlock; with 0 records the callback
    // may never run.
    for (const std::size_t size : blocks) EXPECT_TRUE(size >= 1 && size <= kRecordsPerBlock);
    // The overload without a callback must give the same records in one vector.
    EXPECT_EQ(ReadRecordFile(name), records);
  }
}

TEST(RecordFiles, ReadDropsTheBytesOfARecordCutShort) {
  const TemporaryDirectory directory("record-files");
  const std::string name = (directory.Path() / "cut.fxh").string();
  const std::vector<unsigned char> bytes = EncodeHistoryRecords(CountingRecords(3));
  // Only the first 40 of the three encoded records' bytes are written, which cuts the third record
  // short.
  std::ofstream(name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(40));
  EXPECT_EQ(ReadRecordFile(name), CountingRecords(2));
}

TEST(RecordFiles, FailuresAreTheProgramsAndNameTheFile) {
  const TemporaryDirectory directory("record-files");
  const std::string missing = (directory.Path() / "missing.fxh").string();
  const std::string inMissingDirectory = (directory.Path() / "none" / "t.fxh").string();
  struct Case {
    const char* What;
    std::function<void()> Call;
    std::string File;
    int Code;
  };
  // On Windows a write into a missing directory is expected to report code 3; elsewhere it reports
  // 2, like the missing file.
  const Case cases[] = {
      {"read of a missing file", [&] { ReadRecordFile(missing); }, missing, 2},
#ifdef _WIN32
      {"write into a missing directory",
       [&] { WriteRecordFile(inMissingDirectory, CountingRecords(1)); }, inMissingDirectory, 3},
#else
      {"write into a missing directory",
       [&] { WriteRecordFile(inMissingDirectory, CountingRecords(1)); }, inMissingDirectory, 2},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    try {
      c.Call();
      // This line is reached only when the call returns without throwing; any exception other than
      // EInOutError escapes and fails the test.
      ADD_FAILURE() << "raised nothing";
    } catch (const EInOutError& error) {
      EXPECT_EQ(error.Code(), c.Code);
      EXPECT_EQ(error.Message(), InOutErrorMessage(c.Code));
      EXPECT_EQ(error.File(), c.File);
    }
  }
}

// A room that, once the first read has stored its bytes, changes the file being read.
class ChangingRoom final : public RecordFileRoom {
 public:
  explicit ChangingRoom(std::function<void()> change) : change_(std::move(change)) {}
  void Reserve(std::size_t byteCount) override { reserved_ = byteCount; }
  // From the second call on, bytes_ has already been sized by the first call, so the change runs
  // once; std::exchange empties change_ before the call, so it never runs again. The buffer then
  // grows past filled_ by the larger of the request and the reserve: with a reserve of 1000 and a
  // request of 10, it ends at filled_ + 1000.
  std::span<unsigned char> Room(std::size_t byteCount) override {
    if (!bytes_.empty() && change_) std::exchange(change_, nullptr)();
    bytes_.resize(filled_ + std::max(byteCount, reserved_));
    return std::span<unsigned char>(bytes_).subspan(filled_);
  }
  void Stored(std::size_t byteCount) override { filled_ += byteCount; }
  std::vector<HistoryRecord> Records() const {
    // Only whole records are decoded; stored bytes past the last whole record are ignored.
    std::vector<HistoryRecord> records(filled_ / kHistoryRecordSize);
    DecodeHistoryRecords(std::span(bytes_).first(filled_), records);
    return records;
  }

 private:
  std::function<void()> change_;
  std::vector<unsigned char> bytes_;
  std::size_t filled_ = 0;
  std::size_t reserved_ = 0;
};

TEST(RecordFiles, ReadIntoARoomReadsWhatIsAppendedWhileItReads) {
  const TemporaryDirectory directory("record-files-into");
  const std::string name = (directory.Path() / "t.fxh").string();
  const std::vector<HistoryRecord> first = CountingRecords(5000);
  const std::vector<HistoryRecord> appended = CountingRecords(300);
  const std::vector<unsigned char> appendedBytes = EncodeHistoryRecords(appended);
  struct Case {
    const char* Name;
    std::function<void()> Change;  // appends `appended`, which must be read too
  };
  const std::vector<Case> cases = {
      {"appended while read",
       [&] {
         std::ofstream(name, std::ios::binary | std::ios::app)
             .write(reinterpret_cast<const char*>(appendedBytes.data()),
                    static_cast<std::streamsize>(appendedBytes.size()));
       }},
      {"unchanged", nullptr},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.Name);
    WriteRecordFile(name, first);
    ChangingRoom room(test.Change);
    ReadRecordFileInto(name, room);
    std::vector<HistoryRecord> expected = first;
    // Only the appending case expects the 300 appended records after the first 5000.
    if (test.Change) expected.insert(expected.end(), appended.begin(), appended.end());
    EXPECT_EQ(room.Records(), expected);
  }
}

TEST(RecordFileWriter, WritesPiecesAndRefusesUseAfterClose) {
  const TemporaryDirectory directory("record-files");
  const std::string name = (directory.Path() / "pieces.fxh").string();
  const std::vector<HistoryRecord> records = CountingRecords(5000);
  RecordFileWriter writer(name);
  writer.Write(std::span(records).first(3));
  writer.Write(std::span(records).subspan(3));
  writer.Close();
  EXPECT_EQ(ReadRecordFile(name), records);
  EXPECT_THROW(writer.Write(records), std::logic_error);
  EXPECT_THROW(writer.Close(), std::logic_error);
  EXPECT_EQ(ReadRecordFile(name), records);
}

#ifndef _WIN32
// A write that the file size limit cuts short keeps whole records only, and its error names
// the file. The limit is lowered in a child process, which reports the error's code as its
// exit status (99 where the error does not name the file).
TEST(RecordFileWriter, AWriteCutShortKeepsWholeRecordsAndNamesTheFile) {
  const TemporaryDirectory directory("record-files");
  const std::string name = (directory.Path() / "limited.fxh").string();
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // With SIGXFSZ ignored, a write past the size limit fails with an error instead of killing the
    // child.
    std::signal(SIGXFSZ, SIG_IGN);
    // The limit is 100 bytes; the test expects six whole records to fit and the seventh to be
    // refused.
    const rlimit size{100, 100};
    setrlimit(RLIMIT_FSIZE, &size);
    int status = 0;
    try {
      WriteRecordFile(name, CountingRecords(10));
    } catch (const EInOutError& error) {
      status = error.File() == name ? error.Code() : 99;
    }
    _exit(status);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child killed by a signal has no exit status to compare.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), InOutCode::kDiskFull);
  EXPECT_EQ(ReadRecordFile(name), CountingRecords(6));
  EXPECT_EQ(FileBytes(name).size(), 6 * kHistoryRecordSize);
}
#endif

}  // namespace

}  // namespace kor
