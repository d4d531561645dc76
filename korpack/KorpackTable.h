// korpack's values for the front end: default extension, usage, help and version texts.
#pragma once

#include "RunConverter.h"

namespace kor {

const ConverterTable& KorpackTable();

}  // namespace kor
