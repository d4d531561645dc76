// Reads history text held in memory into records, writes them to a record file, reads the
// record file back and writes its records as history text lines, and converts the whole record
// file into a history text file, all through the installed korpack package, whose names are in
// the namespace kor.
//
//   write_and_read_history [record file]     (default: history.fxh)
#include <korpack/ConvertRecordFile.h>
#include <korpack/ConverterErrors.h>
#include <korpack/HistoryRecordBytes.h>
#include <korpack/HistoryTextParser.h>
#include <korpack/HistoryTextWriter.h>
#include <korpack/MyTime.h>
#include <korpack/StandardOutput.h>
#include <korpack/Structs.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : "history.fxh";
  // A text as it may arrive: CR LF and LF line ends, the last line without one.
  const std::string_view text =
      "18/08/2009 14:05:09 8712 8715\r\n"
      "18/08/2009 14:10:41 8709 8712\n"
      "19/08/2009 00:00:00 -2147483648 2147483647";

  try {
    // The text in pieces of 16 bytes, as from a socket or a file read in parts; the records
    // come back in blocks.
    kor::HistoryTextParser reader;
    std::vector<kor::HistoryRecord> records;
    for (std::size_t at = 0; at < text.size(); at += 16) {
      reader.Feed(text.substr(at, 16));
      for (auto block = reader.Next(); !block.empty(); block = reader.Next()) {
        records.insert(records.end(), block.begin(), block.end());
      }
    }
    reader.Finish();
    for (auto block = reader.Next(); !block.empty(); block = reader.Next()) {
      records.insert(records.end(), block.begin(), block.end());
    }

    const std::vector<unsigned char> bytes = kor::EncodeHistoryRecords(records);
    std::ofstream output(path, std::ios::binary | std::ios::trunc);
    output.write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
    output.close();
    if (!output) {
      std::cerr << "cannot write " << path << "\n";
      return 1;
    }

    // The record file back, its lines written with times that read back into the same counts.
    std::ifstream input(path, std::ios::binary);
    const std::vector<unsigned char> stored((std::istreambuf_iterator<char>(input)),
                                            std::istreambuf_iterator<char>());
    kor::HistoryTextWriter writer(kor::kRoundTripTimeTextSettings);
    writer.Write(kor::DecodeHistoryRecords(stored));
    std::cout << writer.Text();
    std::cout.flush();

    // The whole file at once, as kordump converts it: history.asc in the working directory.
    // Its progress line goes through the library's buffered standard output, which only
    // FlushStandardOutput writes out.
    kor::ConvertRecordFile(path, kor::kRoundTripTimeTextSettings, false);
    kor::FlushStandardOutput();
  } catch (const kor::EConvertError& error) {
    std::cerr << error.Kind() << ": " << error.what();
    if (error.Line()) std::cerr << " (line " << *error.Line() << ")";
    std::cerr << "\n";
    return 1;
  } catch (const kor::ConverterError& error) {
    std::cerr << error.Kind() << ": " << error.what() << "\n";
    return 1;
  }
  return 0;
}
