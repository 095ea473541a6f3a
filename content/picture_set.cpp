#include "content/picture_set.h"

#include <vector>

namespace zor {

// Every entry, with or without a picture, gives its display box the same size.
int PictureSet::displayWidth(int) const {
    return 1695;
}
int PictureSet::displayHeight(int) const {
    return 1815;
}

const PictureSet& shippedPictures() {
    static const PictureSet set = [] {
        std::vector<std::string> flags{"Utochnenie dali ima grafika - 30 br"};
        flags.resize(22, "1");
        flags.resize(31, "0");
        return PictureSet{ContentList(std::move(flags))};
    }();
    return set;
}

}  // namespace zor
