#include "TextLineReader.h"

#include <cstring>

namespace kor {

namespace {

constexpr char kCtrlZ = 26;

// Reads more bytes after those not yet taken. False when nothing more came.
bool Refill(TextLineReader& reader) {
  if (reader.DataEnded) return false;
  // Bytes not yet taken move to the front.
  const std::size_t kept = reader.End - reader.Begin;
  if (kept != 0 && reader.Begin != 0) {
    std::memmove(reader.Buffer.get(), reader.Buffer.get() + reader.Begin, kept);
  }
  reader.Begin = 0;
  reader.End = kept;
  const std::size_t got = reader.Source.Read(reader.Buffer.get() + kept, reader.Capacity - kept);
  if (got == 0) {
    reader.DataEnded = true;
    reader.Source.InputEnded();
    return false;
  }
  reader.End = kept + got;
  return true;
}

// Ends the input at the first Ctrl-Z among the bytes from Begin up to `before`, if there is
// one. Bytes are searched for it only once they are about to become part of a line.
bool EndsAtCtrlZ(TextLineReader& reader, std::size_t before) {
  const char* data = reader.Buffer.get();
  const void* stop = std::memchr(data + reader.Begin, kCtrlZ, before - reader.Begin);
  if (stop == nullptr) return false;
  reader.End = static_cast<std::size_t>(static_cast<const char*>(stop) - data);
  // A Ctrl-Z after the end of the data, among the bytes read before, ends nothing new.
  if (!reader.DataEnded) {
    reader.DataEnded = true;
    reader.Source.InputEnded();
  }
  return true;
}

}  // namespace

TextLineReader::TextLineReader(TextSource& source, std::size_t capacity)
    : Source(source),
      Capacity(capacity < 2 ? 2 : capacity),
      // Every byte is read into before it is looked at: no need to clear the buffer first.
      Buffer(std::make_unique_for_overwrite<char[]>(Capacity)) {}

bool ReadRawLine(TextLineReader& reader, std::string_view& raw) {
  reader.Pending.clear();
  for (;;) {
    const char* data = reader.Buffer.get();
    const std::size_t available = reader.End - reader.Begin;
    const void* found = std::memchr(data + reader.Begin, '\n', available);
    const std::size_t lineEnd =
        found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - data)
                         : reader.End;
    if (!EndsAtCtrlZ(reader, lineEnd) && found != nullptr) {
      const std::string_view piece(data + reader.Begin, lineEnd - reader.Begin);
      reader.Begin = lineEnd + 1;
      if (reader.Pending.empty()) {
        raw = piece;
      } else {
        reader.Pending += piece;
        raw = reader.Pending;
      }
      return true;
    }
    // No line end among the bytes read: a line longer than the buffer moves to Pending.
    if (!reader.DataEnded && reader.Begin == 0 && reader.End == reader.Capacity) {
      reader.Pending.append(data, reader.End);
      reader.Begin = reader.End = 0;
    }
    if (!Refill(reader)) {
      const std::string_view rest(reader.Buffer.get() + reader.Begin, reader.End - reader.Begin);
      reader.Begin = reader.End;
      if (rest.empty() && reader.Pending.empty()) return false;
      reader.Pending += rest;
      raw = reader.Pending;
      return true;
    }
  }
}

std::string_view LineText(std::string_view raw, std::string& storage) {
  const std::size_t carriageReturn = raw.find('\r');
  if (carriageReturn == std::string_view::npos) return raw;
  // The common case, a CR just before the line feed, needs no copy.
  if (carriageReturn + 1 == raw.size()) return raw.substr(0, carriageReturn);
  storage.clear();
  for (const char c : raw) {
    if (c != '\r') storage += c;
  }
  return storage;
}

}  // namespace kor
