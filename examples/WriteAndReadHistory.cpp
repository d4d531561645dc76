// Writes a few observations to a record file, reads the records back as history text lines,
// and converts the whole record file into a history text file, all through the installed
// korpack package, whose names are in the namespace kor.
//
//   write_and_read_history [record file]     (default: history.fxh)
#include <korpack/ConvertRecordFile.h>
#include <korpack/ConverterErrors.h>
#include <korpack/HistoryLineFields.h>
#include <korpack/HistoryLineText.h>
#include <korpack/MyTime.h>
#include <korpack/StandardOutput.h>
#include <korpack/Structs.h>

#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : "history.fxh";
  const char* const lines[] = {
      "18/08/2009 14:05:09 8712 8715",
      "18/08/2009 14:10:41 8709 8712",
      "19/08/2009 00:00:00 -2147483648 2147483647",
  };
  // Times of a 24-hour clock with leading zeros: lines that read back into the same records.
  kor::TimeTextSettings settings;
  settings.Clock24 = true;
  settings.LeadingZero = true;

  try {
    std::ofstream records(path, std::ios::binary | std::ios::trunc);
    for (const char* line : lines) {
      unsigned char bytes[kor::kHistoryRecordSize];
      kor::EncodeHistoryRecord(kor::ParseHistoryLine(line), bytes);
      records.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
    records.close();
    if (!records) {
      std::cerr << "cannot write " << path << "\n";
      return 1;
    }

    std::ifstream input(path, std::ios::binary);
    unsigned char bytes[kor::kHistoryRecordSize];
    std::string text(kor::LongestHistoryLine(settings), '\0');
    while (input.read(reinterpret_cast<char*>(bytes), sizeof bytes)) {
      const char* end =
          kor::FormatHistoryLine(text.data(), kor::DecodeHistoryRecord(bytes), settings);
      std::cout.write(text.data(), end - text.data());
    }
    std::cout.flush();

    // The whole file at once, as kordump converts it: history.asc in the working directory.
    kor::SetActiveTimeTextSettings(settings);
    kor::ConvertRecordFile(path);
    kor::FlushStandardOutput();
  } catch (const kor::ConverterError& error) {
    std::cerr << error.Kind() << ": " << error.what() << "\n";
    return 1;
  }
  return 0;
}
