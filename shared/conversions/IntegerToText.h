// The decimal text of an integer. Every integer the library writes as text (the values of a
// history line, the digits of its date and time, the code of an I/O error) is written from
// one table of digits, through IntegerToText and AppendIntegerText here or, inside the
// library, through their fast form beside that table.
#pragma once

#include <cstdint>
#include <string>

namespace kor {

// Decimal digits of the value, "-" in front when negative; no plus sign, blanks or grouping.
std::string IntegerToText(int32_t value);

// Writes the decimal text of `value` at `out` (room for 11 characters), nothing beyond it, and
// returns the end.
char* AppendIntegerText(char* out, int32_t value);

}  // namespace kor
