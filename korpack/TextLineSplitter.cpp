#include "TextLineSplitter.h"

#include <cstring>

namespace kor {

namespace {

constexpr char kCtrlZ = 26;

// Ends the input at the first Ctrl-Z among the bytes from Begin up to `before`, if there is
// one. Bytes are searched for it only once they are about to become part of a line.
bool EndsAtCtrlZ(TextLineSplitter& reader, std::size_t before) {
  const char* data = reader.Data;
  const void* stop = std::memchr(data + reader.Begin, kCtrlZ, before - reader.Begin);
  if (stop == nullptr) return false;
  reader.End = static_cast<std::size_t>(static_cast<const char*>(stop) - data);
  reader.DataEnded = true;
  return true;
}

// The line that the end of the input closes, if there is one.
TextLineStep TakeLastLine(TextLineSplitter& reader, std::string_view& raw) {
  if (reader.LastTaken) return TextLineStep::Ended;
  reader.LastTaken = true;
  const std::string_view rest(reader.Data + reader.Begin, reader.End - reader.Begin);
  reader.Begin = reader.End;
  if (rest.empty() && reader.Pending.empty()) return TextLineStep::Ended;
  reader.Pending += rest;
  reader.LineCarried = false;
  reader.LineInPending = true;
  raw = reader.Pending;
  return TextLineStep::Line;
}

}  // namespace

TextLineSplitter::TextLineSplitter(std::size_t capacity)
    : Capacity(capacity < 2 ? 2 : capacity),
      // Every byte is stored before it is looked at: no need to clear the buffer first.
      OwnBuffer(std::make_unique_for_overwrite<char[]>(Capacity)),
      Buffer(OwnBuffer.get()),
      Data(Buffer) {}

TextLineSplitter::TextLineSplitter(std::span<char> room)
    : Capacity(room.size() < 2 ? 2 : room.size()),
      // Every byte is stored before it is looked at, so what the room held before counts for
      // nothing.
      OwnBuffer(room.size() < 2 ? std::make_unique_for_overwrite<char[]>(Capacity) : nullptr),
      Buffer(room.size() < 2 ? OwnBuffer.get() : room.data()),
      Data(Buffer) {}

std::span<char> TextRoom(TextLineSplitter& reader) {
  char* const data = reader.Buffer;
  if (reader.Begin == 0 && reader.End == reader.Capacity) {
    // No line end among a full buffer: a line longer than the buffer moves to Pending.
    reader.Pending.append(data, reader.End);
    reader.LineCarried = true;
    reader.End = 0;
  } else if (reader.Begin != 0) {
    // Bytes not yet taken move to the front.
    const std::size_t kept = reader.End - reader.Begin;
    if (kept != 0) std::memmove(data, data + reader.Begin, kept);
    reader.Begin = 0;
    reader.End = kept;
  }
  return {data + reader.End, reader.Capacity - reader.End};
}

void TextStored(TextLineSplitter& reader, std::size_t count) {
  if (count == 0) reader.DataEnded = true;
  reader.End += count;
}

TextLineStep ReadRawLine(TextLineSplitter& reader, std::string_view& raw) {
  if (reader.LineInPending) {
    reader.Pending.clear();
    reader.LineInPending = false;
  }
  if (reader.EndTold) return TakeLastLine(reader, raw);
  const char* data = reader.Data;
  const void* found = std::memchr(data + reader.Begin, '\n', reader.End - reader.Begin);
  const std::size_t lineEnd = found != nullptr
                                  ? static_cast<std::size_t>(static_cast<const char*>(found) - data)
                                  : reader.End;
  if (EndsAtCtrlZ(reader, lineEnd) || (found == nullptr && reader.DataEnded)) {
    reader.EndTold = true;
    return TextLineStep::InputEnded;
  }
  if (found == nullptr) return TextLineStep::NeedsBytes;
  const std::string_view piece(data + reader.Begin, lineEnd - reader.Begin);
  reader.Begin = lineEnd + 1;
  if (!reader.LineCarried) {
    raw = piece;
  } else {
    reader.Pending += piece;
    reader.LineCarried = false;
    reader.LineInPending = true;
    raw = reader.Pending;
  }
  return TextLineStep::Line;
}

bool BorrowText(TextLineSplitter& reader, std::string_view bytes) {
  if (reader.Begin != reader.End || reader.DataEnded || reader.Data != reader.Buffer) {
    return false;
  }
  reader.Data = bytes.data();
  reader.Begin = 0;
  reader.End = bytes.size();
  return true;
}

void ReturnBorrowedText(TextLineSplitter& reader) {
  if (reader.Data == reader.Buffer) return;
  const std::string_view rest(reader.Data + reader.Begin, reader.End - reader.Begin);
  reader.Data = reader.Buffer;
  reader.Begin = 0;
  if (rest.size() <= reader.Capacity) {
    if (!rest.empty()) std::memcpy(reader.Buffer, rest.data(), rest.size());
    reader.End = rest.size();
  } else {
    // Longer than the buffer: a line not yet ended, as TextRoom moves one.
    reader.Pending.append(rest);
    reader.LineCarried = true;
    reader.End = 0;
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
