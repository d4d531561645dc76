#include "TextLineReader.h"

#include <cstring>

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
  const std::size_t got =
      reader.Source(reader.Context, reader.Buffer.get() + kept, reader.Capacity - kept);
  if (got == 0) {
    reader.DataEnded = true;
    return false;
  }
  char* fresh = reader.Buffer.get() + kept;
  if (const void* stop = std::memchr(fresh, kCtrlZ, got)) {
    reader.End = kept + static_cast<std::size_t>(static_cast<const char*>(stop) - fresh);
    reader.DataEnded = true;
  } else {
    reader.End = kept + got;
  }
  return true;
}

}  // namespace

void StartTextLineReader(TextLineReader& reader, TextSource source, void* context,
                         std::size_t capacity) {
  reader.Source = source;
  reader.Context = context;
  reader.Capacity = capacity < 2 ? 2 : capacity;
  reader.Buffer = std::make_unique<char[]>(reader.Capacity);
  reader.Begin = reader.End = 0;
  reader.DataEnded = false;
  reader.Pending.clear();
}

bool ReadRawLine(TextLineReader& reader, std::string_view& raw) {
  reader.Pending.clear();
  for (;;) {
    const char* data = reader.Buffer.get();
    const std::size_t available = reader.End - reader.Begin;
    if (const void* found = std::memchr(data + reader.Begin, '\n', available)) {
      const auto lineEnd = static_cast<std::size_t>(static_cast<const char*>(found) - data);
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
    if (reader.Begin == 0 && available == reader.Capacity) {
      reader.Pending.append(data, available);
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
  if (raw.find('\r') == std::string_view::npos) return raw;
  storage.clear();
  for (const char c : raw) {
    if (c != '\r') storage += c;
  }
  return storage;
}
