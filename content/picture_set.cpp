/*
 * Builds the picture flags, whose item q marks whether question q shows a picture, and gives each
 * question's display-box size, falling back to one standard box where none is stored.
 */
#include "content/picture_set.h"

#include <algorithm>
#include <vector>

namespace zor {

namespace {

// The built-in entries, with or without a picture, all give the display box this size.
constexpr DisplaySize kStandardBox{1695, 1815};

}  // namespace

// A negative q, a q past the stored sizes, or a stored width of 0 or less gives the standard box.
DisplaySize PictureSet::displaySize(int q) const {
    const auto i = static_cast<std::size_t>(q);
    if (q < 0 || i >= sizes.size() || sizes[i].width <= 0) return kStandardBox;
    return sizes[i];
}
int PictureSet::displayWidth(int q) const {
    return displaySize(q).width;
}
int PictureSet::displayHeight(int q) const {
    return displaySize(q).height;
}

const PictureSet& shippedPictures() {
    static const PictureSet set = [] {
        // After the note, resize(22, "1") sets items 1..21 to "1" and resize(31, "0") sets items
        // 22..30 to "0", so there are 31 items in all.
        std::vector<std::string> flags{"Utochnenie dali ima grafika - 30 br"};
        flags.resize(22, "1");
        flags.resize(31, "0");
        return PictureSet{ContentList(std::move(flags)), {}, {}};
    }();
    return set;
}

PictureSet picturesFor(int questions, const std::vector<int>& withPicture) {
    // The flags hold the note plus one item per question, and a negative count leaves the note
    // alone; questions = 3 with withPicture {2, 5} gives note, "0", "1", "0", and 5 is skipped.
    const auto count = static_cast<std::size_t>(std::max(questions, 0)) + 1;
    std::vector<std::string> flags(count, std::string(1, '0'));
    flags.front() = "Utochnenie dali ima grafika";
    for (int q : withPicture) {
        if (q >= 1 && q <= questions) flags[static_cast<std::size_t>(q)].front() = '1';
    }
    return PictureSet{ContentList(std::move(flags)), {}, {}};
}

}  // namespace zor
