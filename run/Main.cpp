// Main: the check run, step by step.
#include "run/Module1.h"

#include "about/frmSplash.h"
#include "base/record_format.h"
#include "run/Text.h"

namespace Module1 {

void Main() {
  // Any failure from here until the log file is opened ends the run: what
  // is pending is dropped, nothing more is shown, nothing is written.
  try {
    ArgCount = 0;
    const ArgList Args = SplitArguments(3);

    if (ArgCount == 0 || Args.at(1) == L"/?") {
      about::ShowSplash();
      return;
    }

    bool numeric = false;
    const std::int16_t Mode = ReadSmallInteger(Args.at(1), numeric);
    if (!numeric || Mode < 1 || Mode > 3) return;
    const std::int16_t Threshold = ReadSmallInteger(Args.at(2), numeric);
    if (!numeric || Threshold < record_format::kLowestThreshold ||
        Threshold > record_format::kHighestThreshold) {
      return;
    }

    std::wstring LogPath;
    if (ArgCount == 2) {
      LogPath = kDefaultLogPath;
    } else if (ArgCount > 2) {
      LogPath = Args.at(3);
    }

    const std::wstring Drive = WindowsDirectory().substr(0, 1);
    // The run's date is the moment before the disk is queried; it is written
    // out as text only when a record needs it.
    const platform::Instant RunDate = platform::Clock();

    const std::int32_t TotalMb = DiskFigure(Drive, TotalBytes);
    const std::int32_t FreeMb = DiskFigure(Drive, FreeBytes);
    if (TotalMb == 0) return;  // the division fails
    const std::int16_t FreePercent = RoundToInt16(double(FreeMb) / double(TotalMb) * 100.0);
    const bool Below = FreePercent < Threshold;
    if (!Below) return;

    const std::wstring WarningLine = Widen(record_format::kWarningStart) + Decimal(Threshold) +
                                     Widen(record_format::kWarningEnd);
    const std::wstring LowSpaceNotice = L"The Windows drive capacity is: " + Decimal(TotalMb) +
                                        L" Mb\r" + L"The Windows drive free space is: " +
                                        Decimal(FreeMb) + L" Mb\r\r" + WarningLine;

    bool LogWanted = false;
    if (Mode == 1 || Mode == 2) {
      platform::ShowMessageBox(LowSpaceNotice, kAppTitle, platform::kOkOnly | platform::kIconStop);
    }
    if (Mode == 2 || Mode == 3) LogWanted = true;
    if (!LogWanted) return;

    const platform::DateTimeSeparators separators =
        RecordSeparators(platform::UserDateTimeSeparators());
    const std::wstring RunDateText = DateText(platform::ToLocalTime(RunDate), separators.date);
    const LogRecord record = BuildLogRecord(RunDateText, WarningLine, separators);
    DeliverRecord(LogPath, record, Threshold);
  } catch (...) {
  }
}

}  // namespace Module1
