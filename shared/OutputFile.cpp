#include "OutputFile.h"

#include "ConverterErrors.h"

namespace kor {

WriteOutcome AppendWholeUnits(FileHandle file, std::uint64_t& fileSize, const char* data,
                              std::size_t size, WholeUnitsFunction wholeUnits) {
  WriteOutcome outcome = WriteToFile(file, data, size);
  if (outcome.Code != 0) {
    const std::size_t kept = wholeUnits(data, outcome.Stored);
    if (kept != outcome.Stored) {
      try {
        CutFileTo(file, fileSize + kept);
      } catch (const EInOutError&) {
        // The write's own failure is the one reported.
      }
    }
    outcome.Stored = kept;
  }
  fileSize += outcome.Stored;
  return outcome;
}

}  // namespace kor
