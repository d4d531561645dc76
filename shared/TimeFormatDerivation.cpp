/*
 * Derives the clock style, hour padding, designator position and hour-minute separator from a
 * strftime-style time format. SplitFormat breaks a format into directive pieces and merged literal
 * runs. The composites %T, %r and %R are rewritten into their parts and the result is split again,
 * so DeriveTimeTextSettings sees hour and minute as separate pieces. The first hour directive
 * decides clock and padding, and the text between it and the first minute directive after it gives
 * the separator.
 */
#include "TimeFormatDerivation.h"

#include <string>
#include <vector>

namespace {

// One piece of a format: a directive (conversion character, with its padding flag) or a run
// of literal text.
struct FormatPiece {
  char Conversion = 0;  // 0 for literal text
  char Flag = 0;        // '-', '_', '0', '^', '#' or 0
  std::string Text;     // the piece as it stands in the format
};

std::vector<FormatPiece> SplitFormat(std::string_view format) {
  std::vector<FormatPiece> pieces;
  std::size_t pos = 0;
  while (pos < format.size()) {
    // Ordinary characters, and a percent sign that is the format's last byte, join the current
    // literal run.
    if (format[pos] != '%' || pos + 1 >= format.size()) {
      if (pieces.empty() || pieces.back().Conversion != 0) pieces.push_back({});
      pieces.back().Text += format[pos++];
      continue;
    }
    const std::size_t start = pos++;
    FormatPiece piece;
    while (pos < format.size() &&
           std::string_view("-_0^#").find(format[pos]) != std::string_view::npos) {
      // The last of several flags wins: "%-0H" keeps '0'.
      piece.Flag = format[pos++];
    }
    while (pos < format.size() && format[pos] >= '0' && format[pos] <= '9') ++pos;
    while (pos < format.size() && (format[pos] == 'E' || format[pos] == 'O')) ++pos;
    if (pos >= format.size()) {
      // A directive cut off by the end of the format is literal text.
      if (pieces.empty() || pieces.back().Conversion != 0) pieces.push_back({});
      pieces.back().Text += format.substr(start);
      break;
    }
    piece.Conversion = format[pos++];
    piece.Text = std::string(format.substr(start, pos - start));
    if (piece.Conversion == '%') {
      // "%%" stands for a literal percent sign: text, two bytes as written.
      piece.Conversion = 0;
      if (pieces.empty() || pieces.back().Conversion != 0) pieces.push_back({});
      pieces.back().Text += piece.Text;
      continue;
    }
    pieces.push_back(piece);
  }
  return pieces;
}

std::string ExpandCompositeDirectives(std::string_view format) {
  std::string expanded;
  for (const FormatPiece& piece : SplitFormat(format)) {
    switch (piece.Conversion) {
      // Flags on a composite are dropped: "%-T" becomes "%H:%M:%S", whose hour is padded.
      case 'T':
        expanded += "%H:%M:%S";
        break;
      case 'r':
        expanded += "%I:%M:%S %p";
        break;
      case 'R':
        expanded += "%H:%M";
        break;
      default:
        expanded += piece.Text;
    }
  }
  return expanded;
}

bool IsHourDirective(char conversion) {
  return conversion == 'H' || conversion == 'k' || conversion == 'I' || conversion == 'l';
}

}  // namespace

TimeTextSettings DeriveTimeTextSettings(std::string_view timeFormat, std::string_view amText,
                                        std::string_view pmText) {
  TimeTextSettings settings;
  settings.AmDesignator = std::string(amText);
  settings.PmDesignator = std::string(pmText);

  const std::vector<FormatPiece> pieces = SplitFormat(ExpandCompositeDirectives(timeFormat));
  std::size_t hourIndex = pieces.size();
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (IsHourDirective(pieces[i].Conversion)) {
      hourIndex = i;
      break;
    }
  }
  if (hourIndex == pieces.size()) return settings;

  const FormatPiece& hour = pieces[hourIndex];
  settings.Clock24 = hour.Conversion == 'H' || hour.Conversion == 'k';
  const bool padded = hour.Conversion == 'H' || hour.Conversion == 'I';
  settings.LeadingZero = hour.Flag == '0' || (padded && hour.Flag != '-' && hour.Flag != '_');

  for (std::size_t i = 0; i < hourIndex; ++i) {
    if (pieces[i].Conversion == 'p' || pieces[i].Conversion == 'P')
      settings.DesignatorBefore = true;
  }

  // Every piece between the hour and the first minute directive adds its text. None clears the
  // separator ("%H%M"), and one byte becomes it ("%Hh%M" gives "h"). Anything longer, such as " h
  // " or "%%", leaves the default, and with no minute directive the separator is untouched too.
  std::string between;
  for (std::size_t i = hourIndex + 1; i < pieces.size(); ++i) {
    if (pieces[i].Conversion == 'M') {
      if (between.empty()) {
        settings.Separator.clear();
      } else if (between.size() == 1) {
        settings.Separator = between;
      }
      break;
    }
    between += pieces[i].Text;
  }
  return settings;
}
