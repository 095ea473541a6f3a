#pragma once

#include <string>

#include "content/picture_set.h"
#include "test_window/string_list.h"

namespace zor {

// The picture window: a fixed-size tool window whose display box shows one picture
// unscaled from its top-left corner. It is created hidden on first use and lives on while
// hidden; its close box discards it, and the next use creates it again.
class ZOR_Graphika {
  public:
    explicit ZOR_Graphika(const PictureSet& pictures);

    // Flag list: item q tells whether question q has a picture.
    const StringList& Spis_graf() const { return Spis_graf_; }

    std::string caption() const;
    bool visible() const { return visible_; }
    int picture() const { return picture_; }            // question shown in the display box, 0 none
    int displayWidth() const { return displayWidth_; }  // twips
    int displayHeight() const { return displayHeight_; }  // twips
    int outerWidth() const { return outerWidth_; }        // twips
    int outerHeight() const { return outerHeight_; }      // twips

    // Sets the display box to question q's picture and size, and the window's outer size.
    void showPicture(int q);
    void setVisible(bool visible) { visible_ = visible; }

  private:
    const PictureSet& pictures_;
    StringList Spis_graf_;
    bool visible_ = false;
    int picture_ = 0;
    int displayWidth_ = 0;
    int displayHeight_ = 0;
    int outerWidth_ = 0;
    int outerHeight_ = 0;
};

}  // namespace zor
