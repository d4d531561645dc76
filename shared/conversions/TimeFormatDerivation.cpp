#include "TimeFormatDerivation.h"

#include <string>
#include <utility>
#include <vector>

namespace kor {

namespace {

// One piece of a format: a directive (conversion character, with its padding flag) or a run
// of literal text.
struct FormatPiece {
  char Conversion = 0;  // 0 for literal text
  char Flag = 0;        // '-', '_', '0', '^', '#' or 0
  std::string Text;     // a directive as it stands in the format; literal text as written out
};

constexpr std::string_view kDefaultTwelveHourFormat = "%I:%M:%S %p";

std::vector<FormatPiece> SplitFormat(std::string_view format) {
  std::vector<FormatPiece> pieces;
  std::size_t pos = 0;
  while (pos < format.size()) {
    if (format[pos] != '%' || pos + 1 >= format.size()) {
      if (pieces.empty() || pieces.back().Conversion != 0) pieces.push_back({});
      pieces.back().Text += format[pos++];
      continue;
    }
    const std::size_t start = pos++;
    FormatPiece piece;
    while (pos < format.size() &&
           std::string_view("-_0^#").find(format[pos]) != std::string_view::npos) {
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
    if (piece.Conversion == '%') {
      // "%%" writes one percent sign: a byte of literal text.
      if (pieces.empty() || pieces.back().Conversion != 0) pieces.push_back({});
      pieces.back().Text += '%';
      continue;
    }
    piece.Text = std::string(format.substr(start, pos - start));
    pieces.push_back(piece);
  }
  return pieces;
}

bool HasDirective(std::string_view format, char conversion) {
  for (const FormatPiece& piece : SplitFormat(format)) {
    if (piece.Conversion == conversion) return true;
  }
  return false;
}

// Appends the pieces of `format`, with %T, %R and %r replaced by the pieces they stand for; %r
// by those of `twelveHourFormat`, which holds no %r of its own.
void AppendExpandedPieces(std::vector<FormatPiece>& pieces, std::string_view format,
                          std::string_view twelveHourFormat) {
  for (FormatPiece& piece : SplitFormat(format)) {
    switch (piece.Conversion) {
      case 'T':
        AppendExpandedPieces(pieces, "%H:%M:%S", {});
        break;
      case 'r':
        AppendExpandedPieces(pieces, twelveHourFormat, {});
        break;
      case 'R':
        AppendExpandedPieces(pieces, "%H:%M", {});
        break;
      default:
        pieces.push_back(std::move(piece));
    }
  }
}

bool IsHourDirective(char conversion) {
  return conversion == 'H' || conversion == 'k' || conversion == 'I' || conversion == 'l';
}

}  // namespace

TimeTextSettings DeriveTimeTextSettings(std::string_view timeFormat,
                                        std::string_view twelveHourFormat, std::string_view amText,
                                        std::string_view pmText) {
  TimeTextSettings settings;
  settings.AmDesignator = std::string(amText);
  settings.PmDesignator = std::string(pmText);

  // An empty 12-hour format, or one that holds %r itself, gives way to the default, so that %r
  // is expanded once and no further.
  if (twelveHourFormat.empty() || HasDirective(twelveHourFormat, 'r'))
    twelveHourFormat = kDefaultTwelveHourFormat;
  std::vector<FormatPiece> pieces;
  AppendExpandedPieces(pieces, timeFormat, twelveHourFormat);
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

}  // namespace kor
