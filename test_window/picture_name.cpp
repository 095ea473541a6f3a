/*
 * Chooses the spoken name for a pair's picture from the test content.
 */
#include "test_window/picture_name.h"

namespace zor {

std::string pictureName(const ContentSet& content, int q, std::string_view description) {
    // Numbers outside the pairs, 0 included, mean no picture.
    if (q < 1 || q > content.Danni[0].count()) return "Картина: няма";
    if (!description.empty()) return std::string(description);
    const std::string& left = content.Danni[0].item(q - 1);
    if (left.empty()) return "Картина";
    return "Картина към „" + left + "“";
}

}  // namespace zor
