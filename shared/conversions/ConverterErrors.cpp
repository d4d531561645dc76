/*
 * Builds the messages of the converters' errors and raises them, recording the caller's code
 * address at the point of the raise.
 */
#include "ConverterErrors.h"

#include "IntegerToText.h"
#include "RunStopped.h"

namespace kor {

EInOutError::EInOutError(int code, const void* raiseAddress)
    : ConverterError("EInOutError", InOutErrorMessage(code), raiseAddress), code_(code) {}

std::string_view HistoryFieldName(HistoryField field) {
  switch (field) {
    case HistoryField::Date:
      return "Date";
    case HistoryField::Seconds:
      return "Seconds";
    case HistoryField::Value1:
      return "Value1";
    case HistoryField::Value2:
      return "Value2";
  }
  return {};
}

std::string InOutErrorMessage(int code) {
  switch (code) {
    case 2:
      return "File not found";
    case 3:
      return "Invalid filename";
    case 4:
      return "Too many open files";
    case 5:
      return "File access denied";
    case 100:
      return "Read beyond end of file";
    case 101:
      return "Disk full";
    case 106:
      return "Invalid numeric input";
    // Codes without a text of their own get the number written out: 32 gives "I/O error 32" and -1
    // gives "I/O error -1".
    default:
      return "I/O error " + IntegerToText(code);
  }
}

// Not inlined, so that the return address is the raise site in the caller.
[[gnu::noinline]] void RaiseInOutError(int code) {
  // The return address of this frame is the instruction after the call in the caller, which serves
  // as the raise site.
  throw EInOutError(code, __builtin_extract_return_addr(__builtin_return_address(0)));
}

[[gnu::noinline]] void RaiseWriteFailure(int code) {
  // A stop request's outcome becomes RunStopped, never an EInOutError.
  if (code == InOutCode::kStopped) throw RunStopped{};
  throw EInOutError(code, __builtin_extract_return_addr(__builtin_return_address(0)));
}

[[gnu::noinline]] void RaiseConvertError(const std::string& message) {
  throw EConvertError(message, __builtin_extract_return_addr(__builtin_return_address(0)));
}

}  // namespace kor
