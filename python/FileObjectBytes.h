// A binary file object of the caller's (open(..., "rb"), io.BytesIO, gzip.open(...), a socket's
// makefile("rb") or any object with readinto or read giving bytes) as the bytes of a history
// text or a record file, read in pieces. The conversions read without the interpreter lock;
// each read takes it only for the call into the object: readinto into the reader's own buffer
// where the object has it (the view it is given is released after the call, so that the
// object cannot keep it), read otherwise.
//
// A text-mode file object (io.TextIOBase) is refused with TypeError when the source is made;
// one whose read gives str instead of bytes, at that read. An error of the object's is kept:
// the read raises FileObjectFailed (RunStopped for one that ends the program rather than the
// reading, such as KeyboardInterrupt), and RaiseFailure raises the object's error again.
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <cstdint>
#include <utility>

#include "HistoryTextBlockReader.h"
#include "RecordFileReader.h"
#include "RunStopped.h"

namespace kor::python {

// True for a source that is a file object: one with readinto or read, and not a name (str,
// bytes, os.PathLike).
bool IsFileObject(const pybind11::handle& source);

// What a read of the object raises once the object has raised an error of its own.
struct FileObjectFailed {};

class FileObjectBytes final : public TextBytes, public RecordBytes {
 public:
  // With the interpreter lock. `file` is refused with TypeError if it is in text mode.
  explicit FileObjectBytes(const pybind11::handle& file);
  FileObjectBytes(const FileObjectBytes&) = delete;
  FileObjectBytes& operator=(const FileObjectBytes&) = delete;
  ~FileObjectBytes() override;

  // Without the interpreter lock: the next bytes of the object, 0 at the end of its data.
  std::size_t Read(char* buffer, std::size_t size) override;

  // A file object is read as a stream: its size is never asked.
  std::uint64_t Size() override { return 0; }

  // True once a read met an error of the object's; RaiseFailure (with the interpreter lock)
  // raises it again.
  bool Failed() const { return failure_ != nullptr; }
  [[noreturn]] void RaiseFailure() const;

  // The file's name for errors: the object's `name` where it is a str or bytes (open's, gzip's),
  // None otherwise (io.BytesIO).
  pybind11::object FileName() const;

  // Runs `read`, which reads this object through a library reader, without the interpreter
  // lock; where the object itself failed, its error is raised again, with the lock. The
  // library's own errors pass through.
  template <typename Read>
  void ReadUnlocked(Read&& read) {
    try {
      const pybind11::gil_scoped_release unlocked;
      std::forward<Read>(read)();
    } catch (const FileObjectFailed&) {
      RaiseFailure();
    } catch (const RunStopped&) {
      if (Failed()) RaiseFailure();
      throw;
    }
  }

 private:
  std::size_t ReadInto(char* buffer, std::size_t size);
  std::size_t ReadCopy(char* buffer, std::size_t size);

  pybind11::object file_;
  pybind11::object readinto_;  // the object's readinto, or None where it has only read
  pybind11::object read_;
  PyObject* failure_ = nullptr;  // the object's error, owned
};

}  // namespace kor::python
