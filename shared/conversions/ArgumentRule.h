// The argument rule: how a command line splits into arguments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Platform.h"

namespace kor {

// Splits a whole command line, program name first. Before each argument, characters of code 1
// to 32 are skipped, and so is any pair of double quotes that stands there. An argument runs
// while characters are above code 32; a double quote opens a stretch, ended by the next double
// quote or the end of the line, in which every character counts. Quotes are never part of an
// argument and there is no escape character. The walk stops at the first empty argument. The
// second byte of a two-byte character (after a byte for which `isLeadByte` is true) is never
// taken for a blank or a quote.
std::vector<std::string> SplitCommandLine(std::string_view line,
                                          bool (*isLeadByte)(unsigned char) = nullptr);

// The arguments after the program's own name on `commandLine`: of words split already, those
// that are not empty; of a whole line, what SplitCommandLine gives with the code page's lead
// bytes, after the first word.
std::vector<std::string> ArgumentsOf(const CommandLine& commandLine);

// Makes `arguments` the run's, as ArgumentCount and ArgumentAt give them; set once at start-up.
void SetCommandLineArguments(std::vector<std::string> arguments);

// The number of arguments after the program's own name.
int ArgumentCount();
// Argument n (from 1) after the program's name; empty when there are fewer.
std::string ArgumentAt(int n);

}  // namespace kor
