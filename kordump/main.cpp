// kordump: converts record files (.fxh) into history text files (.asc).
#include "KordumpTable.h"
#include "RunConverter.h"

int main(int argc, char** argv) {
  kor::StartConverter(argc, argv);
  return kor::RunConverter(kor::KordumpTable());
}
