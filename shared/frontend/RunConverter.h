// The command-line front end that both programs run.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ScratchRoom.h"

namespace kor {

// Everything in which the two programs' front ends differ.
struct ConverterTable {
  std::string_view DefaultExtension;  // ".asc" or ".fxh"
  bool AcceptsEchoOption;             // two arguments allowed when the first is "-p"
  std::string_view UsageText;         // written without a line end
  std::string_view HelpText;          // every line ending in CR LF
  std::string_view VersionText;       // written with CR LF after it
  // The per-file conversion, called with the name of each matching entry and the room the run
  // lends to every conversion in turn.
  void (*ConvertFile)(const std::string& name, const ScratchRoom& room);
  // The bytes of that room: what one conversion reads into, and what it builds its output in.
  std::size_t ReadRoom;
  std::size_t WriteRoom;
};

// Called first by each program's entry: watches for running out of memory, starts the process,
// and takes the run's arguments from its command line by the argument rule and the active time
// settings from the user's locale.
void StartConverter(int argc, char** argv);

// Checks the arguments, answers "-h" and "-v", completes the file specification with the
// default extension, and converts each entry the directory search yields for it. Gives the
// exit code: 0, or 1 for a wrong argument list or an error ended through the failure report.
int RunConverter(const ConverterTable& table);

}  // namespace kor
