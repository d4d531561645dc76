// The run-time's I/O codes for the POSIX error numbers.
#pragma once

namespace kor {

// ENOENT 2; ENOTDIR and ENAMETOOLONG 3; EMFILE and ENFILE 4; EACCES, EPERM, EROFS and EISDIR 5;
// ENOSPC, EDQUOT and EFBIG 101 ("Disk full"); EPIPE 109; EIO 1117; every other number
// unchanged.
int InOutCodeOfErrno(int error);

[[noreturn]] void RaiseErrno(int error);

}  // namespace kor
