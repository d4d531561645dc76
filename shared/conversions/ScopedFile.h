// An open file that is let go (closed without a check) when a failure leaves the conversion
// before the file's checked close.
#pragma once

#include "Platform.h"

namespace kor {

struct ScopedFile {
  FileHandle Handle = kNoFile;

  explicit ScopedFile(FileHandle handle) : Handle(handle) {}
  ScopedFile(const ScopedFile&) = delete;
  ScopedFile& operator=(const ScopedFile&) = delete;
  ~ScopedFile() { AbandonFile(Handle); }

  // The checked close of the normal path.
  void Close() {
    const FileHandle handle = Handle;
    Handle = kNoFile;
    CloseFile(handle);
  }
};

}  // namespace kor
