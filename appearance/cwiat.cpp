/*
 * Holds the appearance window's state and turns its clicks, slider moves and menu commands into
 * reads and writes of the record Cweta(0), reporting every visible change through onChange. In
 * that record, entry 1 is the font name and entry 2 the size. Entries 3, 7, 11 and 15 are the four
 * colours (window, sample background, sample text, buttons), each followed by its red, green and
 * blue. Form_Load must run first: it fills the lists, writes the RGB entries and sets the sliders.
 * Option1_Click and slider moves then edit the record, and mnu_zapis_Click applies it to the test
 * window.
 */
#include "appearance/cwiat.h"

#include <algorithm>
#include <cstdio>

#include "content/numeric.h"
#include "content/run_time_error.h"

namespace zor {

std::string colourCodeText(std::int32_t colour) {
    char hex[16];
    // The unsigned cast prints a negative colour in two's complement, so -1 gives "FFFFFFFF".
    std::snprintf(hex, sizeof hex, "%X", static_cast<std::uint32_t>(colour));
    // A non-negative number is written with a blank where its sign would stand.
    return std::string("Цвят в 10/16-тичен код =") + (colour >= 0 ? " " : "") +
           decimalText(colour) + " /H" + hex;
}

// The size list gets fixed rows "8" to "14"; the family list stays empty until Popylni_shriftowe
// fills it.
Cwiat::Cwiat(ZOR& zor, const FontSystem& fonts) : zor_(zor), fonts_(fonts) {
    for (const char* size : {"8", "9", "10", "11", "12", "13", "14"}) {
        List_font_[1].addItem(size);
    }
    for (std::int16_t i = 0; i < 2; ++i) {
        List_font_[static_cast<std::size_t>(i)].setClickHandler([this, i] { List_font_Click(i); });
    }
}

void Cwiat::changed(CwiatChange what, int index) {
    if (onChange) onChange(what, index);
}

std::int32_t Cwiat::colourEntry(int index) {
    return roundToInt32(strictNumber(entry(index)));
}

// Only moveSlider clamps; record values reaching here from Form_Load or Option1_Click throw if
// they are outside 0..255.
void Cwiat::setSlider(int index, std::int32_t value) {
    if (value < 0 || value > kSliderMax) {
        throw RunTimeError(RunTimeError::Kind::Overflow,
                           "slider value " + decimalText(value) + " outside 0..255");
    }
    slider_[static_cast<std::size_t>(index)] = value;
    changed(CwiatChange::SliderValue, index);
}

void Cwiat::composeFromSliders() {
    // Inverse of cwetowe_RGB: red 128, green 0, blue 255 compose to 128 + 16711680 = 16711808.
    composed_ = slider_[0] + 256 * slider_[1] + 65536 * slider_[2];
}

void Cwiat::setFontSize(float requested) {
    // The sample keeps the size the display really gives it, as a font read back does.
    sample_.font.size = fonts_.renderedSize(sample_.font.name, requested);
    changed(CwiatChange::SampleLook);
}

// The flag is set before the notice, so a view that reacts to Unload already sees unloaded() true.
void Cwiat::unload() {
    unloaded_ = true;
    changed(CwiatChange::Unload);
}

// windowFontName_ must be set before Popylni_shriftowe selects by it. Opredeli_cwqt must run
// before the sliders are read, because it writes entries 4 to 6 from colour 3.
void Cwiat::Form_Load() {
    windowFontName_ = entry(1);
    List_font(0).clear();
    Popylni_shriftowe();
    // No break at a match: with equal names the last one stays selected.
    for (int i = 0; i < List_font(0).listCount(); ++i) {
        if (List_font(0).item(i) == entry(1)) List_font(0).setListIndex(i);
    }
    const int sizes = List_font(1).listCount();
    setFontSize(static_cast<float>(strictNumber(entry(2))));
    // A record size that is not exactly one of the row texts, such as "12.5", selects no row.
    for (int i = 0; i < sizes; ++i) {
        if (List_font(1).item(i) == entry(2)) List_font(1).setListIndex(i);
    }
    Opredeli_cwqt();
    for (int i = 0; i < 3; ++i)
        setSlider(i, colourEntry(4 + i));
}

void Cwiat::Popylni_shriftowe() {
    StringList& fonts = List_font(0);
    fonts.clear();
    for (const std::string& family : fonts_.families())
        fonts.addItem(family);
    for (int j = 0; j < fonts.listCount(); ++j) {
        if (fonts.item(j) == windowFontName_) fonts.setListIndex(j);
    }
}

// A size choice stores the rendered size, so the record gets that size rounded, which can differ
// from the chosen row.
void Cwiat::List_font_Click(std::int16_t index) {
    if (index == 0) {
        const std::string name = List_font(0).item(List_font(0).listIndex());
        sample_.font.name = name;
        changed(CwiatChange::SampleLook);
        setEntry(1, name);
    } else if (index == 1) {
        const std::string size = List_font(1).item(List_font(1).listIndex());
        setFontSize(static_cast<float>(strictNumber(size)));
        setEntry(2, decimalText(roundToInt16(sample_.font.size)));
    }
}

void Cwiat::cwetowe_RGB(const std::int32_t& colour) {
    // Only the low three bytes are kept: 16711808 gives red 128, green 0, blue 255.
    const auto bits = static_cast<std::uint32_t>(colour);
    red_ = static_cast<std::int32_t>(bits & 0xFF);
    green_ = static_cast<std::int32_t>((bits >> 8) & 0xFF);
    blue_ = static_cast<std::uint8_t>((bits >> 16) & 0xFF);
}

void Cwiat::Opredeli_cwqt() {
    const auto form = static_cast<Colour>(colourEntry(3));
    picColorBack_ = form;
    optionBack_[0] = form;
    changed(CwiatChange::PicColorBack);
    changed(CwiatChange::OptionBack, 0);

    sample_.back = static_cast<Colour>(colourEntry(7));
    optionBack_[1] = sample_.back;
    changed(CwiatChange::SampleLook);
    changed(CwiatChange::OptionBack, 1);

    sample_.fore = static_cast<Colour>(colourEntry(11));
    optionBack_[2] = sample_.fore;
    changed(CwiatChange::SampleLook);
    changed(CwiatChange::OptionBack, 2);

    optionBack_[3] = static_cast<Colour>(colourEntry(15));
    changed(CwiatChange::OptionBack, 3);

    for (int t = 0; t < 4; ++t) {
        // k runs over 3, 7, 11 and 15, so colour t's components go to k+1 to k+3; for t = 1 that
        // is entries 8, 9 and 10.
        const int k = 4 * t + 3;
        cwetowe_RGB(colourEntry(k));
        setEntry(k + 1, decimalText(red_));
        setEntry(k + 2, decimalText(green_));
        setEntry(k + 3, decimalText(blue_));
    }
}

void Cwiat::Otdelni_Update() {
    for (int i = 0; i < 3; ++i) {
        labelST_[static_cast<std::size_t>(i)] = decimalText(slider_[static_cast<std::size_t>(i)]);
        changed(CwiatChange::LabelST, i);
    }
    const auto colour = static_cast<Colour>(composed_);
    // Target 3, the button colour, has no case here; it changes only its option button and the
    // picture colour.
    switch (target_) {
        case 0:
            formBack_ = colour;
            changed(CwiatChange::FormBack);
            break;
        case 1:
            sample_.back = colour;
            changed(CwiatChange::SampleLook);
            break;
        case 2:
            sample_.fore = colour;
            changed(CwiatChange::SampleLook);
            break;
        default:
            break;
    }
    if (target_ < optionBack_.size()) {
        optionBack_[target_] = colour;
        changed(CwiatChange::OptionBack, target_);
    }
    picColorBack_ = colour;
    changed(CwiatChange::PicColorBack);
    labelCv3_ = colourCodeText(composed_);
    changed(CwiatChange::LabelCv, 3);
}

// Index 2 loads entries 12 to 14. composed_ is rebuilt from those three values, not read from
// entry 11.
void Cwiat::Option1_Click(std::int16_t index) {
    if (index < 0 || index > 3) return;
    target_ = static_cast<std::uint8_t>(index);
    changed(CwiatChange::Target);
    for (int i = 0; i < 3; ++i)
        setSlider(i, colourEntry(4 * index + 4 + i));
    composeFromSliders();
    Otdelni_Update();
}

// The slider already holds its new value. For target 1 and index 2 this writes entry 10, then the
// composed colour to entry 7.
void Cwiat::Slider1_Scroll(std::int16_t index) {
    if (index < 0 || index > 2) return;
    const int k = 4 * target_ + 3;
    // The record is written before anything on the window changes.
    setEntry(k + index + 1, decimalText(slider_[static_cast<std::size_t>(index)]));
    composeFromSliders();
    setEntry(k, decimalText(composed_));
    Otdelni_Update();
}

void Cwiat::moveSlider(std::int16_t index, int value) {
    if (index < 0 || index > 2) return;
    setSlider(index, std::clamp(value, 0, kSliderMax));
    Slider1_Scroll(index);
}

// The look comes from the record, not from sample_, so the font size is the text in entry 2.
void Cwiat::mnu_zapis_Click() {
    Look text;
    text.back = static_cast<Colour>(colourEntry(7));
    text.fore = static_cast<Colour>(colourEntry(11));
    text.font.name = entry(1);
    text.font.size = static_cast<float>(strictNumber(entry(2)));
    // The buttons, the indicator and the pictures keep their colours; target 3 (the button
    // colour) is kept in the record but applied to nothing.
    zor_.setLooks(static_cast<Colour>(colourEntry(3)), text);
    unload();
}

// Entries already written by clicks and slider moves stay in the record; only setLooks is skipped.
void Cwiat::mnu_Otkaz_Click() {
    unload();
}

}  // namespace zor
