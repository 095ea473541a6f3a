#pragma once

#include <string>

#include "content/content_set.h"

namespace zor {

// The picture entries 1..30: whether question q has a picture, and the size its display
// box takes in the picture window. The images themselves belong to the user interface,
// which knows them by question number.
struct PictureSet {
    // Item 0 is a note; item q (1..30) is "1" when question q has a picture, else "0".
    ContentList flags;
    int displayWidth(int q) const;   // twips
    int displayHeight(int q) const;  // twips
};

const PictureSet& shippedPictures();

}  // namespace zor
