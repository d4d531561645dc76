// korpack: converts history text files (.asc) into record files (.fxh).
#include "KorpackTexts.h"
#include "Platform.h"
#include "RunConverter.h"

int main(int argc, char** argv) {
  kor::StartProcess(argc, argv);
  return kor::RunConverter(kor::KorpackTable());
}
