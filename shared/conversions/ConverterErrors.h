// The two error kinds that end a run of either program, and the one way they are raised.
//
// EInOutError is raised by a failed file or standard-output operation and carries its code;
// EConvertError by a text that is not an integer or a time of day out of range. Both remember
// the code address of the place that raised them, which the failure report shows.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kor {

class ConverterError : public std::runtime_error {
 public:
  ConverterError(const char* kind, const std::string& message, const void* raiseAddress)
      : std::runtime_error(message), kind_(kind), message_(message), raiseAddress_(raiseAddress) {}

  // The whole message; unlike what(), it keeps any NUL of a text it names.
  const std::string& Message() const { return message_; }

  // "EInOutError" or "EConvertError", as the failure report names it.
  const char* Kind() const { return kind_; }
  const void* RaiseAddress() const { return raiseAddress_; }

  // The name of the file the failure is about, where a library function that takes a file's
  // name raised it (the message stays the programs' own); empty otherwise.
  const std::optional<std::string>& File() const { return file_; }
  void SetFile(const std::string& name) { file_ = name; }

 private:
  const char* kind_;
  std::string message_;
  const void* raiseAddress_;
  std::optional<std::string> file_;
};

class EInOutError : public ConverterError {
 public:
  EInOutError(int code, const void* raiseAddress);
  int Code() const { return code_; }

 private:
  int code_;
};

// The four fields of a history line, in their order on the line.
enum class HistoryField { Date, Seconds, Value1, Value2 };

// "Date", "Seconds", "Value1" or "Value2".
std::string_view HistoryFieldName(HistoryField field);

class EConvertError : public ConverterError {
 public:
  EConvertError(const std::string& message, const void* raiseAddress)
      : ConverterError("EConvertError", message, raiseAddress) {}

  // Where the failure stands, for a caller of the in-memory conversions; the message stays the
  // one the programs report. Line: the 1-based number of the failing line of a history text,
  // with the field that failed. Record: the 0-based index of the refused record of a span.
  // Each is empty where the error is not about one.
  const std::optional<std::uint64_t>& Line() const { return line_; }
  const std::optional<HistoryField>& Field() const { return field_; }
  const std::optional<std::uint64_t>& Record() const { return record_; }

  void SetLine(std::uint64_t line) { line_ = line; }
  void SetField(HistoryField field) { field_ = field; }
  void SetRecord(std::uint64_t record) { record_ = record; }

 private:
  std::optional<std::uint64_t> line_;
  std::optional<HistoryField> field_;
  std::optional<std::uint64_t> record_;
};

// The message of an I/O error code: "File not found" for 2 ... "I/O error %d" for codes
// without a text of their own.
std::string InOutErrorMessage(int code);

// Raise an error of either kind at the caller's code address.
[[noreturn]] void RaiseInOutError(int code);
[[noreturn]] void RaiseConvertError(const std::string& message);

// Raises what the outcome code of a write that did not complete stands for: RunStopped
// (RunStopped.h) for InOutCode::kStopped, a write cut short by a stop request, which is not an
// error; EInOutError with the code, at the caller's code address, for any other.
[[noreturn]] void RaiseWriteFailure(int code);

// The run-time's own I/O codes, beside those the operating system passes through.
namespace InOutCode {
inline constexpr int kFileNotFound = 2;
inline constexpr int kInvalidFilename = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kSharingViolation = 32;
inline constexpr int kReadBeyondEnd = 100;
inline constexpr int kDiskFull = 101;
inline constexpr int kFileNotOpen = 103;
inline constexpr int kNotOpenForOutput = 105;
// Not an error: the outcome of a read or write that a stop request cut short.
inline constexpr int kStopped = -1;
}  // namespace InOutCode

}  // namespace kor
