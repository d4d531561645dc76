/*
 * Uses Windows' test for a lead byte of the ANSI code page.
 */
#include "AnsiCodePageWin32.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

bool IsAnsiLeadByte(unsigned char c) { return IsDBCSLeadByte(c) != FALSE; }
