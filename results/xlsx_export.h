#pragma once

// The teacher's tables as a workbook that a spreadsheet opens by a double click, without
// asking for a character set or a separator: the attempts on the sheet "Опити", with real
// numbers (the grade as a percentage, the duration as a time), real dates in the learner's
// local time and text that is never taken for a formula; and the pairs of each version of a
// test, hardest first, on a sheet of their own named by the test's title.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "results/summary.h"

namespace zor {

inline constexpr const char* kAttemptsSheet = "Опити";

// A sheet's name for a test's title: characters a spreadsheet forbids in a name ([]:*?/\)
// become spaces, the name is cut to 31 characters (UTF-16 units, as a spreadsheet counts
// them), with room for " (2)" and on when a name is taken already; names are compared as a
// spreadsheet does, without regard to case. `taken` holds the names given so far and gets
// the new one.
std::string sheetName(std::string_view title, std::vector<std::string>& taken);

// Writes the workbook of these files to `path`. An error text (Bulgarian), or empty.
std::string writeResultsXlsx(const std::vector<ResultFile>& files,
                             const std::filesystem::path& path);

// Writes the workbook to the file a teacher named (a path in UTF-8, "-" for the standard
// output). The workbook is made in a temporary file beside the target and renamed over it,
// so that a failure never leaves half a workbook where a whole one was; a symbolic link
// stays a link (the file it names is replaced), and a target that is no regular file (a
// device such as /dev/stdout) is written into in place. An error text, or empty.
std::string saveResultsXlsx(const std::vector<ResultFile>& files, std::string_view xlsxFile);

// zor-test --results FOLDER [--test FILE]... --xlsx FILE, with no window: the folder's
// records checked against their test (those named and those found beside the folder) and
// counted once (attempt_set.h), as a workbook. Each problem goes to `tell`, one line's
// text, as --csv does: the folder that cannot be read (nothing is written), a test file
// named that cannot serve, each file not counted, the attempts that could not be checked,
// the workbook not written.
enum class ResultsXlsxOutcome { Written, FolderUnreadable, NotWritten };
ResultsXlsxOutcome exportResultsXlsx(const std::filesystem::path& folder, std::string_view xlsxFile,
                                     const std::function<void(const std::string&)>& tell,
                                     const std::vector<std::filesystem::path>& testFiles = {});

}  // namespace zor
