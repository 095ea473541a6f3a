#pragma once

// The program's exit statuses, which the commands and the windows' runs return; they are
// listed in the manual page.

namespace zor::ui {

// Exit statuses besides 0; each outcome has its own.
constexpr int kExitBadTestFile = 1;
constexpr int kExitRunTimeError = 2;
constexpr int kExitWrongCommandLine = 64;   // EX_USAGE
constexpr int kExitResultsUnreadable = 66;  // EX_NOINPUT: --results cannot read its folder
constexpr int kExitResultsNotWritten = 73;  // EX_CANTCREAT: results or CSV cannot be written
constexpr int kExitNoDisplay = 69;          // EX_UNAVAILABLE

}  // namespace zor::ui
