#include "ConvertRecordFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ConverterErrors.h"
#include "ErrorAssertions.h"
#include "HistoryRecordBytes.h"
#include "StandardOutput.h"
#include "TemporaryDirectory.h"

namespace kor {

namespace {

// A fresh working directory for the conversion, which writes its output there.
class InWorkingDirectory {
 public:
  InWorkingDirectory() : directory_("korconvert"), before_(std::filesystem::current_path()) {
    std::filesystem::current_path(directory_.Path());
  }
  ~InWorkingDirectory() {
    // The progress lines leave while the test's own output is still there to take them.
    FlushStandardOutput();
    std::filesystem::current_path(before_);
  }
  InWorkingDirectory(const InWorkingDirectory&) = delete;
  InWorkingDirectory& operator=(const InWorkingDirectory&) = delete;

 private:
  TemporaryDirectory directory_;
  std::filesystem::path before_;
};

void WriteFile(const std::string& name, const std::vector<HistoryRecord>& records) {
  const std::vector<unsigned char> bytes = EncodeHistoryRecords(records);
  std::ofstream(name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& name) {
  std::ifstream file(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TimeTextSettings Dotted12Hour() {
  TimeTextSettings settings;
  settings.Separator = ".";
  settings.AmDesignator = "vorm.";
  settings.PmDesignator = "nachm.";
  return settings;
}

// The settings a caller passes are the ones the lines follow, whatever the active ones are.
TEST(ConvertRecordFile, TheLinesFollowTheSettingsPassedNotTheActiveOnes) {
  const InWorkingDirectory directory;
  WriteFile("audusd.fxh", {{20090818, 50709, 8712, 8715}, {20090818, 3661, -1, 0}});
  SetActiveTimeTextSettings(kRoundTripTimeTextSettings);
  struct Case {
    TimeTextSettings Settings;
    std::string Text;
  };
  const Case cases[] = {
      {Dotted12Hour(), "18/08/2009 2.05.09 nachm. 8712 8715\r\n18/08/2009 1.01.01 vorm. -1 0\r\n"},
      {kRoundTripTimeTextSettings, "18/08/2009 14:05:09 8712 8715\r\n18/08/2009 01:01:01 -1 0\r\n"},
  };
  for (const Case& c : cases) {
    ConvertRecordFile("audusd.fxh", c.Settings, false);
    EXPECT_EQ(ReadFile("audusd.asc"), c.Text);
  }
  EXPECT_EQ(ActiveTimeTextSettings(), kRoundTripTimeTextSettings);
  // Back to the defaults a program starts with.
  SetActiveTimeTextSettings(TimeTextSettings{});
}

// Settings the writer refuses are refused before any file is opened: an existing output stays.
TEST(ConvertRecordFile, RefusedSettingsTouchNoFile) {
  const InWorkingDirectory directory;
  WriteFile("audusd.fxh", {{20090818, 50709, 8712, 8715}});
  std::ofstream("audusd.asc", std::ios::binary) << "older text\r\n";
  TimeTextSettings settings = kRoundTripTimeTextSettings;
  settings.Separator = "::";
  EXPECT_EQ(MessageOf<EConvertError>([&] { ConvertRecordFile("audusd.fxh", settings, false); }),
            kLongTimeSeparatorMessage);
  EXPECT_EQ(ReadFile("audusd.asc"), "older text\r\n");
  EXPECT_EQ(MessageOf<EConvertError>([&] { ConvertRecordFile("missing.fxh", settings, false); }),
            kLongTimeSeparatorMessage);
}

}  // namespace

}  // namespace kor
