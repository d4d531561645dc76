// Integer text read as a number. Every integer the library reads from text goes through
// TextToInteger, except in korpack's fast reader of standard lines, which gets the same values
// by faster means: the fast forms in TextToIntegerFast.h, and its own reading of the digits that
// stand at fixed places, which its tests hold to ParseHistoryLine. The decimal text of an
// integer is IntegerToText.h's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kor {

// Reads `text` as a 32-bit signed integer: leading spaces (code 32 only), one optional sign,
// then decimal digits or hexadecimal digits after "$", "x", "X", "0x" or "0X", running to the
// end of the text or to its first NUL. Hexadecimal takes at most eight significant digits as a
// two's-complement pattern. Raises EConvertError "'<text>' is not a valid integer value",
// naming the whole text handed in.
int32_t TextToInteger(std::string_view text);

// The same rules without raising: false where TextToInteger would raise.
bool TryTextToInteger(std::string_view text, int32_t& value);

// The message of a text that is not an integer.
std::string NotAnIntegerMessage(std::string_view text);

}  // namespace kor
