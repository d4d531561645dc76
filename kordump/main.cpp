// kordump: converts record files (.fxh) into history text files (.asc).
#include "KordumpTexts.h"
#include "Platform.h"
#include "RunConverter.h"

int main(int argc, char** argv) {
  kor::StartProcess(argc, argv);
  return kor::RunConverter(kor::KordumpTable());
}
