/*
 * Tests HistoryTextParser against the program's reading rules: texts fed in pieces of every size
 * and read in blocks of several sizes, failing lines reported with their number and field after
 * the records before them, bytes read straight into Room, the last line held until Finish,
 * refusals of misuse, and agreement with korpack's own file conversion. ReadInPieces drives most
 * cases. It feeds each piece and drains Next, then calls Finish and drains again. It records any
 * EConvertError into a Reading and checks that the failed reader raises it again. Cases compare
 * Readings field by field.
 */
#include "HistoryTextParser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ConvertTextFile.h"
#include "ConverterErrors.h"
#include "HistoryLineFields.h"
#include "HistoryRecordBytes.h"
#include "StandardOutput.h"
#include "TemporaryDirectory.h"

namespace kor {

namespace {

using namespace std::string_literals;

// The record of "18/08/2009 14:05:09 8712 8715": the time is seconds since midnight, 14*3600 +
// 5*60 + 9 = 50709; likewise 14:10:41 gives 51041 in kSecond.
constexpr HistoryRecord kFirst{20090818, 50709, 8712, 8715};
constexpr HistoryRecord kSecond{20090818, 51041, 8709, 8712};
// The values sit at the 32-bit integer limits, read from "-2147483648 2147483647".
constexpr HistoryRecord kThird{20090819, 0, -2147483648, 2147483647};

// What reading a text gave: the records handed back, in order, and the error that ended it.
struct Reading {
  std::vector<HistoryRecord> Records;
  std::string Message;  // empty when no line failed
  std::uint64_t Line = 0;
  std::string Field;
  // The reader's RecordsRead() when the error came; compared with Records.size() below.
  std::uint64_t RecordsBeforeError = 0;
};

// Feeds `text` in pieces of `piece` bytes (the whole text at once for 0) to a reader handing
// back blocks of at most `blockRecords` records.
Reading ReadInPieces(const std::string& text, std::size_t piece, std::size_t blockRecords = 7) {
  // The default of 7 records splits longer texts over several blocks.
  HistoryTextParser reader(blockRecords);
  Reading reading;
  // Drains Next until an empty block, which is also when the fed piece may go, and checks that no
  // block exceeds the reader's size.
  const auto takeBlocks = [&] {
    for (auto block = reader.Next(); !block.empty(); block = reader.Next()) {
      EXPECT_LE(block.size(), blockRecords);
      reading.Records.insert(reading.Records.end(), block.begin(), block.end());
    }
  };
  try {
    // A piece of 0 becomes one step past the text's end, so the whole text is one Feed; an empty
    // text gets no Feed at all.
    const std::size_t step = piece == 0 ? text.size() + 1 : piece;
    // For a 31-byte text in pieces of 5, the pieces start at 0, 5, ..., 30, and substr clips the
    // last one to 1 byte.
    for (std::size_t at = 0; at < text.size(); at += step) {
      reader.Feed(std::string_view(text).substr(at, step));
      takeBlocks();
    }
    reader.Finish();
    takeBlocks();
    // After Finish and a full drain the text must have ended, whether or not it held a Ctrl-Z.
    EXPECT_TRUE(reader.Ended());
  } catch (const EConvertError& error) {
    reading.Message = error.Message();
    reading.Line = error.Line().value_or(0);
    reading.Field = error.Field() ? std::string(HistoryFieldName(*error.Field())) : "";
    reading.RecordsBeforeError = reader.RecordsRead();
    // Every later call raises the same error again.
    try {
      // A failed reader rethrows its stored error rather than reading on.
      reader.Next();
      ADD_FAILURE() << "a reader that failed read on";
    } catch (const EConvertError& again) {
      EXPECT_EQ(again.Message(), error.Message());
    }
  }
  // A reading that failed at its first line, or did not fail, compares Records.size() with itself;
  // otherwise the reader's count must equal what was collected.
  EXPECT_EQ(reading.RecordsBeforeError == 0 ? reading.Records.size() : reading.RecordsBeforeError,
            reading.Records.size());
  return reading;
}

struct TextCase {
  const char* Name;
  std::string Text;
  std::vector<HistoryRecord> Records;
};

// Each text with the records every piece size and block size must give; the last case shows
// dashes, dots, a plus sign, a $ hex value (0x220B) and extra blanks still read.
const TextCase kTextCases[] = {
    {"empty", "", {}},
    {"line end at the end begins no line", "18/08/2009 14:05:09 8712 8715\r\n", {kFirst}},
    {"CR LF, LF and a last line without a line end",
     "18/08/2009 14:05:09 8712 8715\r\n18/08/2009 14:10:41 8709 8712\n"
     "19/08/2009 00:00:00 -2147483648 2147483647",
     {kFirst, kSecond, kThird}},
    {"a lone CR is dropped, not a line end",
     "18/08/2009 14:05:09 87\r12 8715\n18/08/2009 14:10:41 8709 8712\r\r\n",
     {kFirst, kSecond}},
    {"Ctrl-Z ends the text inside a line; that line still counts",
     "18/08/2009 14:05:09 8712 8715\n18/08/2009 14:10:41 8709 8712\x1A"
     "garbage\nmore garbage\n",
     {kFirst, kSecond}},
    {"Ctrl-Z at the start of a line", "18/08/2009 14:05:09 8712 8715\r\n\x1Anot a line", {kFirst}},
    {"lines of no standard shape between standard ones",
     "18-08-2009 14.05.09 +8712 $220B\n18/08/2009 14:10:41 8709 8712\n"
     "19/08/2009 00:00:00 -2147483648   2147483647\t\r\n",
     {{20090818, 50709, 8712, 0x220B}, kSecond, kThird}},
};

TEST(HistoryTextParser, ReadsByTheProgramsRulesInPiecesOfEverySize) {
  for (const TextCase& c : kTextCases) {
    // From 0 (whole text) up to one past the text's size, so every split point inside every line
    // is met.
    for (std::size_t piece = 0; piece <= c.Text.size() + 1; ++piece) {
      // One-record blocks make Next stop after every line; 4096 takes a whole text in one block.
      for (std::size_t blockRecords : {1, 2, 4096}) {
        const Reading reading = ReadInPieces(c.Text, piece, blockRecords);
        EXPECT_EQ(reading.Message, "") << c.Name << ", pieces of " << piece;
        EXPECT_EQ(reading.Records, c.Records) << c.Name << ", pieces of " << piece;
      }
    }
    EXPECT_EQ(ReadHistoryText(c.Text), c.Records) << c.Name;
  }
}

struct ErrorCase {
  std::string Text;
  std::uint64_t Line;
  const char* Field;
  // The line as ParseHistoryLine sees it: its CR dropped and anything from a Ctrl-Z on cut off.
  std::string FailingLine;  // what ParseHistoryLine refuses with the same message
};

TEST(HistoryTextParser, AFailingLineNamesItsNumberAndFieldAfterTheRecordsBeforeIt) {
  const std::string good = "18/08/2009 14:05:09 8712 8715\r\n";
  const ErrorCase cases[] = {
      {"", 1, "Date", ""},
      {good + "\r\n", 2, "Date", ""},
      {good + good + "18/08/20x9 14:05:09 8712 8715\n", 3, "Date", "18/08/20x9 14:05:09 8712 8715"},
      {good + "18/08/2009 14:?5:09 8712 8715", 2, "Seconds", "18/08/2009 14:?5:09 8712 8715"},
      {good + good + good + "18/08/2009 14:05:09 87?2 8715\r\n" + good, 4, "Value1",
       "18/08/2009 14:05:09 87?2 8715"},
      {good + "18/08/2009 14:05:09 8712 1.6666\n", 2, "Value2", "18/08/2009 14:05:09 8712 1.6666"},
      {good + "18/08/2009 14:05:09 8712\x1A 8715\n", 2, "Value1", "18/08/2009 14:05:09 8712"},
  };
  // The expected message comes from ParseHistoryLine alone, which sets the field but no line
  // number; the reader adds the number.
  for (const ErrorCase& c : cases) {
    std::string message;
    try {
      ParseHistoryLine(c.FailingLine);
    } catch (const EConvertError& error) {
      message = error.Message();
      ASSERT_TRUE(error.Field());
      EXPECT_EQ(HistoryFieldName(*error.Field()), c.Field);
      EXPECT_FALSE(error.Line());
    }
    ASSERT_NE(message, "") << c.FailingLine;
    // The good line is 31 bytes, so pieces of 31, 32 and 33 put their borders just at, past and
    // beyond a line end.
    for (std::size_t piece : {0, 1, 2, 3, 5, 31, 32, 33}) {
      // Blocks of two records make the records before a failing line span several blocks before
      // the error is raised.
      const Reading reading = ReadInPieces(c.Text, piece, 2);
      if (c.Text.empty()) {
        // An empty text has no line at all.
        EXPECT_EQ(reading.Message, "");
        continue;
      }
      EXPECT_EQ(reading.Message, message) << c.Text;
      EXPECT_EQ(reading.Line, c.Line) << c.Text << ", pieces of " << piece;
      EXPECT_EQ(reading.Field, c.Field) << c.Text;
      // Every line before the failing one is the good line, so Line - 1 copies of kFirst come
      // first.
      EXPECT_EQ(reading.Records, std::vector<HistoryRecord>(c.Line - 1, kFirst)) << c.Text;
    }
  }
  // The message quotes the refused field's text as it stood.
  EXPECT_EQ(ReadInPieces("18/08/2009 14:05:09 8712 ?\n", 0).Message,
            "'?' is not a valid integer value");
}

TEST(HistoryTextParser, ReadsStraightIntoItsRoom) {
  const std::string text = "18/08/2009 14:05:09 8712 8715\r\n18/08/2009 14:10:41 8709 8712";
  // One-record blocks, so Next hands back each line as soon as it is read.
  HistoryTextParser reader(1);
  std::vector<HistoryRecord> records;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::span<char> room = reader.Room();
    ASSERT_FALSE(room.empty());
    // Three bytes at a time, however much room there is.
    const std::size_t count = std::min<std::size_t>({room.size(), 3, text.size() - at});
    text.copy(room.data(), count, at);
    reader.Stored(count);
    at += count;
    for (auto block = reader.Next(); !block.empty(); block = reader.Next()) {
      records.insert(records.end(), block.begin(), block.end());
    }
  }
  reader.Finish();
  for (auto block = reader.Next(); !block.empty(); block = reader.Next()) {
    records.insert(records.end(), block.begin(), block.end());
  }
  EXPECT_EQ(records, (std::vector<HistoryRecord>{kFirst, kSecond}));
  // RecordsRead counts every record handed back, over both blocks.
  EXPECT_EQ(reader.RecordsRead(), 2u);
}

TEST(HistoryTextParser, HoldsTheLastLineUntilFinish) {
  // Whether the text ends at a Ctrl-Z or at the end of the data, the line that the end closes
  // comes only after Finish; before it, every other line's record is handed back.
  for (const std::string& text :
       {"18/08/2009 14:05:09 8712 8715\n18/08/2009 14:10:41 8709 8712\x1Arest"s,
        "18/08/2009 14:05:09 8712 8715\n18/08/2009 14:10:41 8709 8712"s}) {
    HistoryTextParser reader;
    // A copy of the text, so that it can be overwritten once Next has given an empty block.
    std::string piece = text;
    reader.Feed(piece);
    const auto first = reader.Next();
    EXPECT_EQ(std::vector<HistoryRecord>(first.begin(), first.end()),
              std::vector<HistoryRecord>{kFirst});
    EXPECT_TRUE(reader.Next().empty());
    // The piece may go once Next has given an empty block: the last line is the reader's.
    piece.assign(piece.size(), 'x');
    // Only a Ctrl-Z shows the end before Finish; without one, the end of the data is known only
    // after Finish.
    EXPECT_EQ(reader.EndSeen(), text.find('\x1A') != std::string::npos);
    EXPECT_FALSE(reader.Ended());
    reader.Finish();
    const auto last = reader.Next();
    EXPECT_EQ(std::vector<HistoryRecord>(last.begin(), last.end()),
              std::vector<HistoryRecord>{kSecond});
    EXPECT_TRUE(reader.Next().empty());
    EXPECT_TRUE(reader.EndSeen());
    EXPECT_TRUE(reader.Ended());
  }
}

// One call, or a few, on a reader, as a caller makes them.
struct Call {
  enum Kind {
    Feed,      // Feed(Text)
    Take,      // Next until an empty block
    TakeOne,   // Next once
    Store,     // Room, Text copied into it, Stored(its size)
    Room,      // Room alone
    // Uses the room from an earlier Room call, so a Feed can come between Room and Stored.
    Stored,    // Text copied into the room the last Room gave, Stored(its size)
    Overfill,  // Room, then Stored of one byte more than it holds
    Finish,
  };
  Call(Kind what, std::string text = "") : What(what), Text(std::move(text)) {}
  Kind What;
  std::string Text;
};

struct ContractCase {
  const char* Name;
  std::vector<Call> Calls;
  // The index of the call expected to throw std::logic_error, or -1 when none should.
  int Refused;                            // the call that throws std::logic_error; -1: none
  std::vector<std::string> MessageNames;  // what its message names
  std::vector<HistoryRecord> Records;     // what the calls, then Finish and Next, hand back
};

const std::string kFirstLine = "18/08/2009 14:05:09 8712 8715\r\n";
const std::string kSecondLine = "18/08/2009 14:10:41 8709 8712\n";
const std::string kThirdLine = "19/08/2009 00:00:00 -2147483648 2147483647";

// Makes the case's calls on a reader of one-record blocks, then Finish and Next to the end.
void CheckContractCase(const ContractCase& c) {
  // One-record blocks let TakeOne leave the reader partway through a fed piece.
  HistoryTextParser reader(1);
  std::vector<HistoryRecord> records;
  const auto take = [&](bool once) {
    for (auto block = reader.Next(); !block.empty(); block = reader.Next()) {
      records.insert(records.end(), block.begin(), block.end());
      if (once) return;
    }
  };
  // Kept across calls so that a Stored can use the room of an earlier Room.
  std::span<char> room;
  int refused = -1;
  for (int i = 0; i < static_cast<int>(c.Calls.size()); ++i) {
    const Call& call = c.Calls[static_cast<std::size_t>(i)];
    try {
      switch (call.What) {
        case Call::Feed:
          reader.Feed(call.Text);
          break;
        case Call::Take:
        case Call::TakeOne:
          take(call.What == Call::TakeOne);
          break;
        case Call::Store:
          room = reader.Room();
          // Store is Room followed by the same copy and Stored as a Stored call.
          [[fallthrough]];
        case Call::Stored:
          ASSERT_GE(room.size(), call.Text.size());
          call.Text.copy(room.data(), call.Text.size());
          reader.Stored(call.Text.size());
          break;
        case Call::Room:
          room = reader.Room();
          break;
        case Call::Overfill:
          room = reader.Room();
          reader.Stored(room.size() + 1);
          break;
        case Call::Finish:
          reader.Finish();
          break;
      }
    } catch (const std::logic_error& error) {
      EXPECT_EQ(refused, -1) << "a second refusal at call " << i;
      refused = i;
      for (const std::string& name : c.MessageNames) {
        EXPECT_NE(std::string(error.what()).find(name), std::string::npos)
            << error.what() << " does not name " << name;
      }
    }
  }
  EXPECT_EQ(refused, c.Refused);
  // What was handed over before the refusal is still read, and nothing else.
  reader.Finish();
  take(false);
  EXPECT_EQ(records, c.Records);
  EXPECT_TRUE(reader.Ended());
}

TEST(HistoryTextParser, RefusesMisuseAndNeverDropsBytes) {
  // In the "still reads a fed piece" case, TakeOne with one-record blocks leaves the second line
  // unread in the piece, so the Store after it is refused.
  const ContractCase cases[] = {
      {"two Feeds before the blocks are taken keep both pieces",
       {{Call::Feed, kFirstLine}, {Call::Feed, kSecondLine}},
       -1,
       {},
       {kFirst, kSecond}},
      {"pieces that split lines are joined in order",
       {{Call::Feed, kFirstLine.substr(0, 12)},
        {Call::Feed, kFirstLine.substr(12) + kSecondLine.substr(0, 3)},
        {Call::Feed, kSecondLine.substr(3) + kThirdLine}},
       -1,
       {},
       {kFirst, kSecond, kThird}},
      {"a piece fed while a block was taken and the reader still reads the first",
       {{Call::Feed, kFirstLine + kSecondLine}, {Call::TakeOne}, {Call::Feed, kThirdLine}},
       -1,
       {},
       {kFirst, kSecond, kThird}},
      {"an empty piece drops nothing",
       {{Call::Feed, kFirstLine}, {Call::Feed, ""}, {Call::Take}, {Call::Feed, kSecondLine}},
       -1,
       {},
       {kFirst, kSecond}},
      {"Feed after Finish throws and its bytes give no record",
       {{Call::Feed, kFirstLine}, {Call::Finish}, {Call::Feed, kSecondLine}},
       2,
       {"Feed", "Finish"},
       {kFirst}},
      {"Room after Finish throws",
       {{Call::Feed, kFirstLine}, {Call::Take}, {Call::Finish}, {Call::Room}},
       3,
       {"Room", "Finish"},
       {kFirst}},
      {"Room/Stored while fed bytes are not yet taken",
       {{Call::Feed, kFirstLine}, {Call::Store, kSecondLine}},
       1,
       {"Feed", "Room/Stored"},
       {kFirst}},
      {"Room/Stored while the reader still reads a fed piece",
       {{Call::Feed, kFirstLine + kSecondLine}, {Call::TakeOne}, {Call::Store, kThirdLine}},
       2,
       {"Feed", "Room/Stored"},
       {kFirst, kSecond}},
      {"Stored after a Feed that followed Room",
       {{Call::Room}, {Call::Feed, kFirstLine}, {Call::Stored, kSecondLine}},
       2,
       {"Feed", "Room/Stored"},
       {kFirst}},
      {"Stored of more than the room",
       {{Call::Feed, kFirstLine}, {Call::Take}, {Call::Overfill}},
       2,
       {"Stored", "Room"},
       {kFirst}},
      {"Feed, then Room/Stored once the blocks are taken, and back",
       {{Call::Feed, kFirstLine},
        {Call::Take},
        {Call::Store, kSecondLine},
        {Call::Take},
        {Call::Feed, kThirdLine}},
       -1,
       {},
       {kFirst, kSecond, kThird}},
  };
  for (const ContractCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A failed ASSERT returns from CheckContractCase; any exception other than the caught
    // logic_error is reported here instead of ending the test.
    try {
      CheckContractCase(c);
    } catch (const std::exception& error) {
      ADD_FAILURE() << "unexpected exception: " << error.what();
    }
  }
}

// korpack's own conversion of the text, in a fresh working directory: the records it wrote
// and its error message.
Reading ConvertWithKorpack(const std::string& text) {
  // ConvertTextFile takes a relative name and writes mixed.fxh next to it, so the working
  // directory is switched to a fresh one and switched back afterwards.
  TemporaryDirectory directory("history-text-reader");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(directory.Path());
  Reading reading;
  std::ofstream("mixed.asc", std::ios::binary) << text;
  try {
    ConvertTextFile("mixed.asc");
  } catch (const EConvertError& error) {
    reading.Message = error.Message();
    reading.Line = error.Line().value_or(0);
  }
  FlushStandardOutput();
  std::ifstream records("mixed.fxh", std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(records)),
                                         std::istreambuf_iterator<char>());
  // The record file's bytes decoded into records, for comparison with the parser's records.
  reading.Records = DecodeHistoryRecords(bytes);
  std::filesystem::current_path(before);
  return reading;
}

TEST(HistoryTextParser, AgreesWithKorpackOnAMixedText) {
  // Many lines, standard and not, of every line end, so that korpack's reads end inside lines.
  std::string text;
  // About 30,000 lines of at least 31 bytes each come to well over the 256 KiB read size, so
  // korpack's reads end partway through lines.
  for (int i = 0; i < 30000; ++i) {
    text += "18/08/2009 14:05:09 8712 8715\r\n";
    if (i % 7 == 0) text += "18-08-2009 14:10:41 $2205 8712\n";
    if (i % 11 == 0) text += "19/08/2009 00:00:00 -2147483648 2147483647\r\r\n";
  }
  // Tails: a last line with no line end, a Ctrl-Z followed by text to ignore, and a failing line
  // followed by a good one.
  for (const std::string& tail :
       {"19/08/2009 23:59:59 1 2"s, "19/08/2009 23:59:59 1 2\x1Atail\n"s,
        "18/08/2009 14:05:09 8712 x\r\n18/08/2009 14:05:09 8712 8715\n"s}) {
    const Reading korpack = ConvertWithKorpack(text + tail);
    // Pieces of 4093 bytes cross line ends at shifting points; 65536 gives a few large pieces; 0
    // gives one.
    for (std::size_t piece : {0, 4093, 65536}) {
      const Reading reading = ReadInPieces(text + tail, piece, 4096);
      EXPECT_EQ(reading.Records, korpack.Records) << "pieces of " << piece;
      EXPECT_EQ(reading.Message, korpack.Message);
      EXPECT_EQ(reading.Line, korpack.Line);
    }
  }
}

}  // namespace

}  // namespace kor
