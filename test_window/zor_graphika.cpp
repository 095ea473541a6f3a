/*
 * Holds the picture window's state drawn from a picture set: construction copies each question's
 * picture flag and sizes the display box for index 0, and showPicture later resizes both the box
 * and the window for one question.
 */
#include "test_window/zor_graphika.h"

namespace zor {

ZOR_Graphika::ZOR_Graphika(const PictureSet& pictures) : pictures_(pictures) {
    for (const std::string& flag : pictures.flags.items())
        Spis_graf_.addItem(flag);
    displayWidth_ = pictures.displayWidth(0);
    displayHeight_ = pictures.displayHeight(0);
}

std::string ZOR_Graphika::caption() const {
    if (!pictures_.windowCaption.empty()) return pictures_.windowCaption;
    return std::string(kSiteAddress) + " - ZOR picture";
}

void ZOR_Graphika::showPicture(int q) {
    displayWidth_ = pictures_.displayWidth(q);
    displayHeight_ = pictures_.displayHeight(q);
    picture_ = q;
    // Room for the tool window's border and title bar around the display box.
    outerWidth_ = static_cast<int>(static_cast<float>(displayWidth_) + 100.0f);
    // For example, a display box of 600 by 400 twips gives a window of 700 by 650 twips.
    outerHeight_ = static_cast<int>(static_cast<float>(displayHeight_) + 250.0f);
}

}  // namespace zor
