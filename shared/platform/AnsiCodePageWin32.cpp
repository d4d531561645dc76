/*
 * Wraps the Windows lead-byte test for the current ANSI code page.
 */
#include "AnsiCodePageWin32.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace kor {

bool IsAnsiLeadByte(unsigned char c) { return IsDBCSLeadByte(c) != FALSE; }

}  // namespace kor
