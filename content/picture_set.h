#pragma once

#include <string>
#include <vector>

#include "content/content_set.h"

namespace zor {

struct DisplaySize {
    int width;   // twips
    int height;  // twips
};

// The picture entries: whether question q has a picture, and the size its display box
// takes in the picture window. The images themselves belong to the user interface, which
// knows them by question number.
struct PictureSet {
    // Item 0 is a note; item q is "1" when question q has a picture, else "0".
    ContentList flags;
    // Display sizes by question; where there is none (or it is 0 wide), the standard box of
    // the built-in pictures. A teacher's picture gets the size it is shown at.
    std::vector<DisplaySize> sizes;
    // The picture window's title; empty for the built-in test's own.
    std::string windowCaption;

    DisplaySize displaySize(int q) const;
    int displayWidth(int q) const;   // twips
    int displayHeight(int q) const;  // twips
};

// The built-in test's entries 1..30, 21 of them with a picture.
const PictureSet& shippedPictures();

// Entries for questions 1..questions; those listed in `withPicture` have one.
PictureSet picturesFor(int questions, const std::vector<int>& withPicture);

}  // namespace zor
