#include "Timestamps.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "ConverterErrors.h"
#include "PythonErrors.h"
#include "RecordArray.h"
#include "Structs.h"

namespace kor::python {

namespace py = pybind11;

namespace {

// The days from 1 January 1970 to Date, where Date is a day of the years 1 to 9999.
std::optional<std::int64_t> DaysSinceEpoch(std::int32_t date) {
  const std::int32_t year = date / 10000;
  if (date <= 0 || year > 9999) return std::nullopt;
  const std::chrono::year_month_day day{std::chrono::year(year),
                                        std::chrono::month(static_cast<unsigned>(date / 100 % 100)),
                                        std::chrono::day(static_cast<unsigned>(date % 100))};
  if (year < 1 || !day.ok()) return std::nullopt;
  return std::chrono::sys_days(day).time_since_epoch().count();
}

}  // namespace

py::array RecordTimestamps(const py::handle& records) {
  const RecordArrayView view(records);
  py::array result(py::dtype("datetime64[s]"),
                   std::vector<py::ssize_t>{static_cast<py::ssize_t>(view.Size())});
  auto* const out = static_cast<std::int64_t*>(result.mutable_data());
  std::optional<EConvertError> refused;
  std::size_t refusedIndex = 0;
  {
    const py::gil_scoped_release unlocked;
    view.ForEachPiece([&](std::size_t first, std::span<const HistoryRecord> piece) {
      for (std::size_t i = 0; i < piece.size(); ++i) {
        const HistoryRecord& record = piece[i];
        const std::optional<std::int64_t> days = DaysSinceEpoch(record.Date);
        if (!days || record.Seconds < 0 || record.Seconds >= kSecondsPerDay) {
          // The message of a Seconds count is the one the writers give for it.
          refused.emplace(days ? "Invalid argument to time encode"
                               : "Date " + std::to_string(record.Date) + " is not a day",
                          nullptr);
          refused->SetField(days ? HistoryField::Seconds : HistoryField::Date);
          refusedIndex = first + i;
          return false;
        }
        out[first + i] = *days * kSecondsPerDay + record.Seconds;
      }
      return true;
    });
  }
  if (refused) {
    refused->SetRecord(refusedIndex);
    ThrowConvertError(*refused,
                      "record " + std::to_string(refusedIndex) + ": " + refused->Message());
  }
  return result;
}

}  // namespace kor::python
