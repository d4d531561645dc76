// The room that a run makes once and lends to each of its conversions in turn: what one
// file's conversion reads its input into and builds its output in.
//
// Nothing of one conversion is left in it for the next: each conversion writes every byte
// before it reads it, so the room spares the making of buffers for every file and changes
// nothing else.
#pragma once

#include <cstddef>
#include <span>

namespace kor {

struct ScratchRoom {
  std::span<std::byte> Read;   // the input's bytes as they are read
  std::span<std::byte> Write;  // the output's bytes before they are written
};

}  // namespace kor
