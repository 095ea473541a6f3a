#pragma once

// The appearance window's core: its working state (colour target, composed colour), the
// state of every control that the window shows, and every handler. It reads and writes the
// appearance record only through ZOR::Cweta(0) and restyles the test window only through
// ZOR::setLooks. The Qt view forwards the learner's slider moves, option clicks, size
// choices and menu commands here and shows what this class holds, told through onChange
// and the lists' observers.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "appearance/font_system.h"
#include "test_window/look.h"
#include "test_window/string_list.h"
#include "test_window/zor.h"

namespace zor {

// What changed in the window, for the view to show again.
enum class CwiatChange {
    SliderValue,  // index: the slider
    LabelST,      // index: the value label
    LabelCv,      // index: the label (only 3, the colour-code line, changes)
    FormBack,     // the window's own background
    PicColorBack,
    OptionBack,  // index: the option button
    Target,      // the selected option button
    SampleLook,  // colours and font of Text_Cv(0)
    Unload,      // the window must close and be discarded
};

class Cwiat {
  public:
    static constexpr int kSliderMax = 255;
    static constexpr Colour kLayoutFormBack = 8421504;
    static constexpr Colour kLayoutPicColorBack = 12632256;

    // fonts must outlive this object; zor is the test window that owns the record.
    Cwiat(ZOR& zor, const FontSystem& fonts);
    Cwiat(const Cwiat&) = delete;
    Cwiat& operator=(const Cwiat&) = delete;

    // --- Event handlers and procedures ---
    void Form_Load();
    void Popylni_shriftowe();
    void List_font_Click(std::int16_t index);
    void cwetowe_RGB(const std::int32_t& colour);
    void Opredeli_cwqt();
    void Otdelni_Update();
    void Option1_Click(std::int16_t index);
    void Slider1_Scroll(std::int16_t index);
    void mnu_zapis_Click();
    void mnu_Otkaz_Click();
    // The learner moved a slider to value: the value goes in, then Slider1_Scroll runs.
    void moveSlider(std::int16_t index, int value);

    // --- Lists (the view selects rows in the size list as the learner does) ---
    StringList& List_font(int index) { return List_font_[static_cast<std::size_t>(index)]; }
    const StringList& List_font(int index) const {
        return List_font_[static_cast<std::size_t>(index)];
    }

    // --- Working state ---
    std::uint8_t target() const { return target_; }
    std::int32_t composed() const { return composed_; }
    std::int32_t red() const { return red_; }
    std::int32_t green() const { return green_; }
    std::uint8_t blue() const { return blue_; }

    // --- Control properties ---
    int Slider1(int index) const { return slider_[static_cast<std::size_t>(index)]; }
    const std::string& Label_ST(int index) const {
        return labelST_[static_cast<std::size_t>(index)];
    }
    const std::string& Label_Cv3() const { return labelCv3_; }
    Colour formBack() const { return formBack_; }
    Colour picColorBack() const { return picColorBack_; }
    Colour optionBack(int index) const { return optionBack_[static_cast<std::size_t>(index)]; }
    // Text_Cv(0), the sample: background, text colour and font.
    const Look& sample() const { return sample_; }
    // The window's own font name: set from the record at opening, used to find the font in
    // the display's list. Controls that were laid out keep their own fonts.
    const std::string& windowFontName() const { return windowFontName_; }
    bool unloaded() const { return unloaded_; }

    std::function<void(CwiatChange, int index)> onChange;

  private:
    const std::string& entry(int index) { return zor_.Cweta(0).item(index); }
    void setEntry(int index, std::string text) { zor_.Cweta(0).setItem(index, std::move(text)); }
    std::int32_t colourEntry(int index);
    void setSlider(int index, std::int32_t value);
    void composeFromSliders();
    void setFontSize(float requested);
    void unload();
    void changed(CwiatChange what, int index = 0);

    ZOR& zor_;
    const FontSystem& fonts_;

    std::array<StringList, 2> List_font_{StringList(true), StringList(false)};

    std::uint8_t target_ = 0;
    std::int32_t composed_ = 0;
    std::int32_t red_ = 0;
    std::int32_t green_ = 0;
    std::uint8_t blue_ = 0;

    std::array<int, 3> slider_{0, 0, 0};
    std::array<std::string, 3> labelST_{"R", "G", "B"};
    std::string labelCv3_ = "Цвят";
    Colour formBack_ = kLayoutFormBack;
    Colour picColorBack_ = kLayoutPicColorBack;
    std::array<Colour, 4> optionBack_{system_colour::kButtonFace, system_colour::kButtonFace,
                                      system_colour::kButtonFace, system_colour::kButtonFace};
    Look sample_;
    std::string windowFontName_ = "Times New Roman";
    bool unloaded_ = false;
};

// "Цвят в 10/16-тичен код = 128 /H80": decimal with the blank of a positive sign, then
// upper-case hexadecimal without leading zeros.
std::string colourCodeText(std::int32_t colour);

}  // namespace zor
