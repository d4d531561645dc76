#include "KorpackTable.h"

#include "ConvertTextFile.h"
#include "Structs.h"
#include "TextLineSplitter.h"

namespace kor {

namespace {

constexpr char kUsage[] = "ERROR: Usage is korpack -h | -v | [drive:][path]filename";

constexpr char kHelp[] =
    "Usage is korpack -h | -v | [drive:][path]filename\r\n"
    "\r\n"
    "Creates binary files with the extension fxh from ascii files with the extension\r\n"
    "asc\r\n"
    "\r\n"
    "    [drive:][path]filename\r\n"
    "                  Specifies the file(s) to convert. Specify multiple files\r\n"
    "                  by using wildcards. filename may be with or without\r\n"
    "                  extension. eg: audusd.asc and audusd are both valid\r\n"
    "                  as are *.asc and *\r\n"
    "    -h            Print this help to stdout\r\n"
    "    -v            Print version information to stdout\r\n";

// The program's own version text, fixed as it is and different in the two programs. It is
// unrelated to the version of the package and the library, which is CMake's alone (project()
// in the top CMakeLists.txt) and changes when they do.
constexpr char kVersion[] = "Version 1.0.0 18/08/2009";

}  // namespace

const ConverterTable& KorpackTable() {
  // The room: one read of text, and one block of records.
  static const ConverterTable table{
      ".asc",   false,           kUsage,        kHelp,
      kVersion, ConvertTextFile, kTextReadSize, kRecordsPerBlock * kHistoryRecordSize};
  return table;
}

}  // namespace kor
