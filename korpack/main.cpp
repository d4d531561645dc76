// korpack: converts history text files (.asc) into record files (.fxh).
#include "KorpackTable.h"
#include "RunConverter.h"

int main(int argc, char** argv) {
  kor::StartConverter(argc, argv);
  return kor::RunConverter(kor::KorpackTable());
}
