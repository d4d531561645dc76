/*
 * Runs the field rules over the shared line cases and expects either each case's record or each
 * case's failure message.
 */
#include "HistoryLineFields.h"

#include <gtest/gtest.h>

#include <string>

#include "ErrorAssertions.h"
#include "HistoryLineCases.h"

namespace kor {

namespace {

using namespace HistoryLineCases;

TEST(HistoryLine, FieldRulesGiveTheRecordOrTheFirstFailingField) {
  for (const LineCase& c : kLineCases) {
    // Standard lines and lines holding a carriage return are skipped; every other case goes
    // straight to the field rules.
    if (c.Standard || c.Line.find('\r') != std::string::npos) continue;
    SCOPED_TRACE(c.Line);
    if (c.Message.empty()) {
      try {
        EXPECT_EQ(ParseHistoryLine(c.Line), c.Record);
      } catch (const EConvertError& error) {
        ADD_FAILURE() << "raised " << error.Message();
      }
    } else {
      // A failing case expects its own text followed by the integer-conversion suffix.
      EXPECT_EQ(MessageOf<EConvertError>([&] { ParseHistoryLine(c.Line); }),
                c.Message + " is not a valid integer value");
    }
  }
}

}  // namespace

}  // namespace kor
