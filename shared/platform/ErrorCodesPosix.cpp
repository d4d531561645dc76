#include "ErrorCodesPosix.h"

#include <cerrno>

#include "ConverterErrors.h"

namespace kor {

int InOutCodeOfErrno(int error) {
  switch (error) {
    case ENOENT:
      return InOutCode::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
      return InOutCode::kInvalidFilename;
    case EMFILE:
    case ENFILE:
      return InOutCode::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return InOutCode::kAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return InOutCode::kDiskFull;
    case EPIPE:
      // A pipe whose reader has gone: the broken-pipe code, apart from 32 (a file in use).
      return 109;
    case EIO:
      // The code of a device I/O failure; 5 would read "File access denied".
      return 1117;
    default:
      return error;
  }
}

[[gnu::noinline]] void RaiseErrno(int error) {
  throw EInOutError(InOutCodeOfErrno(error),
                    __builtin_extract_return_addr(__builtin_return_address(0)));
}

}  // namespace kor
