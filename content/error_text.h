#pragma once

// What a failed file operation's error means, in Bulgarian words for the teacher or the
// learner: one table for every place that reads, writes or copies a file. The words follow
// a sentence that already says what could not be done and where ("Не може да се пише в
// „…“: дискът е пълен."), so they name the cause alone, right for a file and for a folder.

#include <string>
#include <system_error>

namespace zor {

std::string errorText(const std::error_code& error);

}  // namespace zor
