#include "content/error_text.h"

#include <cerrno>

namespace zor {

namespace {

struct ErrorWords {
    std::errc condition;
    const char* words;
};

constexpr ErrorWords kWords[] = {
    {std::errc::no_such_file_or_directory, "файлът или папката липсва"},
    {std::errc::not_a_directory, "част от пътя не е папка"},
    {std::errc::permission_denied, "няма право на достъп"},
    {std::errc::operation_not_permitted, "няма право на достъп"},
    {std::errc::read_only_file_system, "дискът е само за четене"},
    {std::errc::no_space_on_device, "дискът е пълен"},
    {std::errc::file_exists, "файл със същото име вече има"},
    {std::errc::filename_too_long, "пътят е твърде дълъг"},
    // What content/exclusive_file.h says when another entry took the file's place.
    {std::errc::operation_canceled, "файлът беше подменен междувременно"},
};

// Not in std::errc, so not mapped between categories: a POSIX system's own codes are errno
// values too, Windows' are not.
bool quotaExceeded([[maybe_unused]] const std::error_code& error) {
#ifdef EDQUOT
    if (error.value() != EDQUOT) return false;
    if (error.category() == std::generic_category()) return true;
#ifndef _WIN32
    if (error.category() == std::system_category()) return true;
#endif
#endif
    return false;
}

}  // namespace

std::string errorText(const std::error_code& error) {
    for (const ErrorWords& entry : kWords) {
        if (error == entry.condition) return entry.words;
    }
    if (quotaExceeded(error)) return "квотата на диска е изчерпана";
    return "грешка на системата (" + error.message() + ")";
}

}  // namespace zor
