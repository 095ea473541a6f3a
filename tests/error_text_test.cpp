#include "content/error_text.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace zor {
namespace {

// Errors reach the table as the standard library gives them (generic) and as the system's
// own calls do (system category); both read the same.
TEST(ErrorText, SaysTheCauseInWordsForAFileAndAFolder) {
    const struct {
        std::errc condition;
        const char* words;
    } cases[] = {
        {std::errc::no_such_file_or_directory, "файлът или папката липсва"},
        {std::errc::not_a_directory, "част от пътя не е папка"},
        {std::errc::permission_denied, "няма право на достъп"},
        {std::errc::operation_not_permitted, "няма право на достъп"},
        {std::errc::read_only_file_system, "дискът е само за четене"},
        {std::errc::no_space_on_device, "дискът е пълен"},
        {std::errc::file_exists, "файл със същото име вече има"},
        {std::errc::filename_too_long, "пътят е твърде дълъг"},
        {std::errc::operation_canceled, "файлът беше подменен междувременно"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        EXPECT_EQ(errorText(std::make_error_code(c.condition)), c.words);
#ifndef _WIN32
        EXPECT_EQ(errorText(std::error_code(static_cast<int>(c.condition), std::system_category())),
                  c.words);
#endif
    }
#ifdef EDQUOT
    EXPECT_EQ(errorText(std::error_code(EDQUOT, std::generic_category())),
              "квотата на диска е изчерпана");
    EXPECT_EQ(errorText(std::error_code(EDQUOT, std::system_category())),
              "квотата на диска е изчерпана");
#endif
    // Any other error is the system's, with its own words kept for whoever helps.
    const std::error_code other = std::make_error_code(std::errc::io_error);
    EXPECT_EQ(errorText(other), "грешка на системата (" + other.message() + ")");
}

}  // namespace
}  // namespace zor
