// The system's ANSI code page as the Windows build's argument and name rules step through it.
#pragma once

namespace kor {

// True for the first byte of a two-byte character in the ANSI code page; its second byte is
// never taken for a blank, a double quote or a directory delimiter.
bool IsAnsiLeadByte(unsigned char c);

}  // namespace kor
