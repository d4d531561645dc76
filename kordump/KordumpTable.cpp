#include "KordumpTable.h"

#include "ConvertRecordFile.h"
#include "HistoryTextWriting.h"
#include "Structs.h"

namespace kor {

namespace {

constexpr char kUsage[] = "ERROR: Usage is kordump -h | -v | [-p] [drive:][path]filename";

constexpr char kHelp[] =
    "Usage is kordump -h | -v | [-p] [drive:][path]filename\r\n"
    "\r\n"
    "Creates ascii files with the extension asc from binary files with the extension\r\n"
    "fxh.\r\n"
    "\r\n"
    "    [drive:][path]filename\r\n"
    "                  Specifies the file(s) to convert. Specify multiple files\r\n"
    "                  by using wildcards. Filename may be with or without\r\n"
    "                  extension. eg: audusd and audusd.fxh are both valid\r\n"
    "                  as are *.fxh and *\r\n"
    "    -p            Prints the lines of the fxh file in ascii format to stdout\r\n"
    "    -h            Print this help to stdout\r\n"
    "    -v            Print version information to stdout\r\n";

// The program's own version text, fixed as it is and different in the two programs. It is
// unrelated to the version of the package and the library, which is CMake's alone (project()
// in the top CMakeLists.txt) and changes when they do.
constexpr char kVersion[] = "Version 1.0.0 22/08/2002";

}  // namespace

const ConverterTable& KordumpTable() {
  // The room: one block of records, and the lines of one block under ordinary settings.
  static const ConverterTable table{".fxh",
                                    true,
                                    kUsage,
                                    kHelp,
                                    kVersion,
                                    ConvertRecordFile,
                                    kRecordsPerBlock * kHistoryRecordSize,
                                    kOrdinaryBlockText};
  return table;
}

}  // namespace kor
