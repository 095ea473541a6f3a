/*
 * Drives the appearance window Cwiat over a fresh ZOR test window, with FakeFonts supplying the
 * display's font names and rendered sizes. Each test builds an Opening, which hooks the window's
 * change callback and then runs Form_Load. The test then clicks option buttons, moves sliders or
 * picks list rows, and reads back both the window's controls and the record zor.Cweta(0). Slider
 * and size changes are written into the record at once. mnu_zapis_Click applies the record to the
 * test window's looks, while mnu_Otkaz_Click only unloads. A record value that is no longer valid
 * surfaces as a RunTimeError.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "appearance/cwiat.h"
#include "content/run_time_error.h"

namespace zor {
namespace {

// A display with a chosen set of fonts that renders every size as asked, unless told
// otherwise for a size.
class FakeFonts : public FontSystem {
  public:
    // The names are given unsorted, so the tests can check that the window sorts them.
    std::vector<std::string> names{"Courier New", "Times New Roman", "Arial"};
    std::map<float, float> rendered;

    std::vector<std::string> families() const override { return names; }
    // Sizes missing from the rendered map come back as asked. Tests fill the map to make the
    // display round a size.
    float renderedSize(const std::string&, float pointSize) const override {
        const auto found = rendered.find(pointSize);
        return found == rendered.end() ? pointSize : found->second;
    }
};

// The record as shipped, one row per entry. Index 1 is the font name and index 2 the size. Index 3
// is the form colour, with its red, green and blue at 4–6. Index 7 is the text background, with
// components at 8–10. Index 11 is the text colour, with components at 12–14. Index 15 is the
// button colour, with components at 16–18. Rows 8–10 hold 0, 128, 0 although row 7 holds 16777215.
const std::vector<std::string> kInitialRecord = {
    "всичко това е за управление на цветове",
    "Times New Roman",
    "12",
    "128",
    "128",
    "0",
    "0",
    "16777215",
    "0",
    "128",
    "0",
    "8",
    "8",
    "0",
    "0",
    "192",
    "192",
    "0",
    "0",
};

std::vector<std::string> record(ZOR& zor) {
    return zor.Cweta(0).rows();
}

// One opening of the appearance window over a test window, with every change counted.
struct Opening {
    // The callback is set before Form_Load, so an unload during loading would also be counted. It
    // captures this Opening, so the count lands in the object the test reads.
    Opening(ZOR& zor, const FontSystem& fonts) : cwiat(std::make_unique<Cwiat>(zor, fonts)) {
        cwiat->onChange = [this](CwiatChange what, int) {
            if (what == CwiatChange::Unload) ++unloads;
        };
        cwiat->Form_Load();
    }
    Cwiat& operator*() { return *cwiat; }
    Cwiat* operator->() { return cwiat.get(); }

    std::unique_ptr<Cwiat> cwiat;
    int unloads = 0;
};

// Each test gets a fresh ZOR with the shipped record. Loops that need a fresh record per case
// build their own ZOR but share the fonts fixture, changing it per case.
class CwiatTest : public ::testing::Test {
  protected:
    ZOR zor;
    FakeFonts fonts;
};

// 8421504 is 128 in each of the three components, that is 128 + 128·256 + 128·65536. It is the
// layout's grey, not the record's form colour of 128.
TEST_F(CwiatTest, OpeningShowsTheRecordButNotTheComposedColour) {
    Opening w(zor, fonts);

    EXPECT_EQ(w->target(), 0);
    EXPECT_EQ(w->composed(), 0);
    EXPECT_EQ(w->Slider1(0), 128);
    EXPECT_EQ(w->Slider1(1), 0);
    EXPECT_EQ(w->Slider1(2), 0);
    // Otdelni_Update has not run: layout captions and background stay.
    EXPECT_EQ(w->Label_ST(0), "R");
    EXPECT_EQ(w->Label_ST(1), "G");
    EXPECT_EQ(w->Label_ST(2), "B");
    EXPECT_EQ(w->Label_Cv3(), "Цвят");
    EXPECT_EQ(w->formBack(), 8421504u);

    EXPECT_EQ(w->picColorBack(), 128u);
    EXPECT_EQ(w->optionBack(0), 128u);
    EXPECT_EQ(w->optionBack(1), 16777215u);
    EXPECT_EQ(w->optionBack(2), 8u);
    EXPECT_EQ(w->optionBack(3), 192u);
    EXPECT_EQ(w->sample().back, 16777215u);
    EXPECT_EQ(w->sample().fore, 8u);
    EXPECT_EQ(w->sample().font, (Font{"Times New Roman", 12}));

    // The display's fonts are sorted; the record's font and size are preselected.
    EXPECT_EQ(w->List_font(0).rows(),
              (std::vector<std::string>{"Arial", "Courier New", "Times New Roman"}));
    // In the sorted list, index 2 is "Times New Roman", and index 4 of the size list 8..14 is
    // "12".
    EXPECT_EQ(w->List_font(0).listIndex(), 2);
    EXPECT_EQ(w->List_font(1).rows(),
              (std::vector<std::string>{"8", "9", "10", "11", "12", "13", "14"}));
    EXPECT_EQ(w->List_font(1).listIndex(), 4);
    EXPECT_EQ(w->windowFontName(), "Times New Roman");
}

// Cancelling writes only rows 8–10, setting them to 255, and unloads once. The test window keeps
// its own form colour, 32768, and its word look, because nothing is applied.
TEST_F(CwiatTest, CancelRightAfterOpeningOnlyMendsTheTextBackgroundComponents) {
    const Look slowoBefore = zor.slowoLook(0);
    Opening w(zor, fonts);
    w->mnu_Otkaz_Click();

    std::vector<std::string> expected = kInitialRecord;
    expected[8] = expected[9] = expected[10] = "255";
    EXPECT_EQ(record(zor), expected);
    EXPECT_EQ(w.unloads, 1);
    EXPECT_EQ(zor.formBack(), 32768u);
    EXPECT_EQ(zor.slowoLook(0), slowoBefore);
}

// Target 1 is the text background. The sliders and captions show 255 and the composed colour
// 16777215, but the form keeps the layout grey and the record is left unchanged.
TEST_F(CwiatTest, OptionButtonLoadsItsTargetWithoutWritingTheRecord) {
    Opening w(zor, fonts);
    const auto before = record(zor);

    w->Option1_Click(1);

    EXPECT_EQ(w->target(), 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w->Slider1(i), 255);
        EXPECT_EQ(w->Label_ST(i), "255");
    }
    EXPECT_EQ(w->composed(), 16777215);
    EXPECT_EQ(w->picColorBack(), 16777215u);
    EXPECT_EQ(w->sample().back, 16777215u);
    EXPECT_EQ(w->Label_Cv3(), "Цвят в 10/16-тичен код = 16777215 /HFFFFFF");
    EXPECT_EQ(w->formBack(), 8421504u);
    EXPECT_EQ(record(zor), before);
}

// The form target is current after opening. Red 0, with green and blue already 0, makes the
// composed colour 0. That value goes to row 3, the form, the picture and option 0, while the
// sample keeps its look.
TEST_F(CwiatTest, MovingRedToZeroOnTheFormTarget) {
    Opening w(zor, fonts);
    const Look sampleBefore = w->sample();

    w->moveSlider(0, 0);

    EXPECT_EQ(zor.Cweta(0).item(4), "0");
    EXPECT_EQ(zor.Cweta(0).item(3), "0");
    EXPECT_EQ(w->formBack(), 0u);
    EXPECT_EQ(w->picColorBack(), 0u);
    EXPECT_EQ(w->optionBack(0), 0u);
    EXPECT_EQ(w->Label_Cv3(), "Цвят в 10/16-тичен код = 0 /H0");
    EXPECT_EQ(w->Label_ST(0), "0");
    EXPECT_EQ(w->Label_ST(1), "0");
    EXPECT_EQ(w->sample(), sampleBefore);
}

// Composed is r + 256·g + 65536·b. For example, 1, 2, 3 gives 1 + 512 + 196608 = 197121, shown as
// decimal and as hex 30201 without leading zeros.
TEST_F(CwiatTest, ComposedColourIsTheSumOfTheThreeSliders) {
    struct Case {
        int r, g, b;
        std::int32_t composed;
        const char* line;
    };
    const Case cases[] = {
        {128, 0, 0, 128, "Цвят в 10/16-тичен код = 128 /H80"},
        {0, 0, 0, 0, "Цвят в 10/16-тичен код = 0 /H0"},
        {255, 255, 255, 16777215, "Цвят в 10/16-тичен код = 16777215 /HFFFFFF"},
        {0, 255, 0, 65280, "Цвят в 10/16-тичен код = 65280 /HFF00"},
        {1, 2, 3, 197121, "Цвят в 10/16-тичен код = 197121 /H30201"},
    };
    Opening w(zor, fonts);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        w->moveSlider(0, c.r);
        w->moveSlider(1, c.g);
        w->moveSlider(2, c.b);
        EXPECT_EQ(w->composed(), c.composed);
        EXPECT_EQ(w->Label_Cv3(), c.line);
        EXPECT_EQ(zor.Cweta(0).item(3), std::to_string(c.composed));
        EXPECT_EQ(zor.Cweta(0).item(4), std::to_string(c.r));
        EXPECT_EQ(zor.Cweta(0).item(5), std::to_string(c.g));
        EXPECT_EQ(zor.Cweta(0).item(6), std::to_string(c.b));
    }
    // The learner's slider cannot leave 0..255.
    w->moveSlider(2, 300);
    // 300 is clamped to 255 and -4 is clamped to 0.
    EXPECT_EQ(w->Slider1(2), 255);
    w->moveSlider(2, -4);
    EXPECT_EQ(w->Slider1(2), 0);
}

// Opening leaves the caption as it is, so clicking the form target again is what fills the caption
// and sliders from the stored 128.
TEST_F(CwiatTest, ClickOnTheFormTargetShowsTheStoredColour) {
    Opening w(zor, fonts);
    w->Option1_Click(0);
    EXPECT_EQ(w->Label_Cv3(), "Цвят в 10/16-тичен код = 128 /H80");
    EXPECT_EQ(w->formBack(), 128u);
    EXPECT_EQ(w->Label_ST(0), "128");
}

// With target 2 (the text colour), green 200 makes row 11 equal 8 + 200·256 = 51208 and row 13
// equal "200". Only the sample's text colour and option 2 change.
TEST_F(CwiatTest, TextColourTargetChangesOnlyTheSampleText) {
    Opening w(zor, fonts);
    w->Option1_Click(2);
    const auto before = record(zor);

    w->moveSlider(1, 200);

    auto expected = before;
    expected[11] = std::to_string(8 + 200 * 256);
    expected[13] = "200";
    EXPECT_EQ(record(zor), expected);
    EXPECT_EQ(w->sample().fore, static_cast<Colour>(8 + 200 * 256));
    EXPECT_EQ(w->sample().back, 16777215u);
    EXPECT_EQ(w->formBack(), 8421504u);
    EXPECT_EQ(w->optionBack(2), static_cast<Colour>(8 + 200 * 256));
}

// With target 3 (the buttons), blue 16 makes row 15 equal 192 + 16·65536 = 1048768. Only option 3
// shows it, and saving leaves the form and the word looks at the record's other colours.
TEST_F(CwiatTest, ButtonTargetIsStoredButShownOnlyOnItsOptionButton) {
    Opening w(zor, fonts);
    w->Option1_Click(3);
    w->moveSlider(2, 16);
    EXPECT_EQ(zor.Cweta(0).item(15), std::to_string(192 + 16 * 65536));
    EXPECT_EQ(zor.Cweta(0).item(18), "16");
    EXPECT_EQ(w->optionBack(3), static_cast<Colour>(192 + 16 * 65536));
    EXPECT_EQ(w->formBack(), 8421504u);
    EXPECT_EQ(w->sample().back, 16777215u);
    EXPECT_EQ(w->sample().fore, 8u);

    w->mnu_zapis_Click();
    EXPECT_EQ(zor.formBack(), 128u);
    EXPECT_EQ(zor.slowoLook(0).back, 16777215u);
    EXPECT_EQ(zor.slowoLook(0).fore, 8u);
}

// Cancel keeps edits in the record: red 40 on the text colour stores 40 in row 11. Reopening
// starts on the form target again, so moving blue to 255 writes 128 + 255·65536 to row 3 and
// leaves row 11 alone.
TEST_F(CwiatTest, ReopeningStartsOnTheFormTargetWithTheEditedRecord) {
    {
        Opening first(zor, fonts);
        first->Option1_Click(2);
        first->moveSlider(0, 40);
        first->mnu_Otkaz_Click();
    }
    EXPECT_EQ(zor.Cweta(0).item(11), "40");

    Opening second(zor, fonts);
    EXPECT_EQ(second->target(), 0);
    EXPECT_EQ(second->sample().fore, 40u);
    second->moveSlider(2, 255);

    EXPECT_EQ(zor.Cweta(0).item(6), "255");
    EXPECT_EQ(zor.Cweta(0).item(3), std::to_string(128 + 255 * 65536));
    EXPECT_EQ(second->formBack(), static_cast<Colour>(128 + 255 * 65536));
    EXPECT_EQ(zor.Cweta(0).item(11), "40");
    EXPECT_EQ(second->sample().fore, 40u);
}

// Row 1 of the size list is "9". Row 2 of the record takes it at once, and a later opening
// preselects it.
TEST_F(CwiatTest, SizeChoiceGoesToTheSampleAndTheRecordAtOnce) {
    Opening w(zor, fonts);
    w->List_font(1).setListIndex(1);

    EXPECT_EQ(w->sample().font.size, 9.0f);
    EXPECT_EQ(zor.Cweta(0).item(2), "9");
    EXPECT_EQ(zor.slowoLook(0).font.size, 12.0f);  // the test window waits for Запис
    w->mnu_Otkaz_Click();

    Opening again(zor, fonts);
    EXPECT_EQ(again->List_font(1).listIndex(), 1);
    EXPECT_EQ(again->sample().font.size, 9.0f);
}

// Row 2 of the size list is 10. The fake display renders it as the case's size, which the sample
// shows unrounded while the record stores it rounded, so 10.5 gives "10" and 11.5 gives "12".
TEST_F(CwiatTest, RecordKeepsTheSizeTheDisplayRendersToTheNearestPoint) {
    struct Case {
        float rendered;
        const char* stored;
    };
    // Halves go to the even neighbour.
    const Case cases[] = {{9.75f, "10"}, {10.5f, "10"}, {11.5f, "12"}, {10.25f, "10"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rendered);
        ZOR z;
        fonts.rendered = {{10.0f, c.rendered}};
        Opening w(z, fonts);
        w->List_font(1).setListIndex(2);
        EXPECT_EQ(w->sample().font.size, c.rendered);
        EXPECT_EQ(z.Cweta(0).item(2), c.stored);
    }
}

// The font name must match exactly, case included. With two equal names the last one is selected.
// The record's name and the sample's font stay as they are in every case.
TEST_F(CwiatTest, FontListPreselectionNeedsAnExactName) {
    struct Case {
        const char* name;
        std::vector<std::string> display;
        int selected;
    };
    const Case cases[] = {
        {"record font missing", {"Arial", "Courier New"}, -1},
        {"case differs", {"times new roman", "Arial"}, -1},
        {"no fonts at all", {}, -1},
        {"equal names: the last one", {"Times New Roman", "Arial", "Times New Roman"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZOR z;
        fonts.names = c.display;
        Opening w(z, fonts);
        EXPECT_EQ(w->List_font(0).listCount(), static_cast<int>(c.display.size()));
        EXPECT_EQ(w->List_font(0).listIndex(), c.selected);
        EXPECT_EQ(z.Cweta(0).item(1), "Times New Roman");
        EXPECT_EQ(w->sample().font.name, "Times New Roman");
        // The size list does not depend on the fonts.
        EXPECT_EQ(w->List_font(1).listIndex(), 4);
    }
}

// A font the display lacks selects nothing, and the sample keeps the layout's font. The window
// font name and the saved look still follow the record.
TEST_F(CwiatTest, UnknownRecordFontLeavesTheSampleOnItsLayoutFont) {
    zor.Cweta(0).setItem(1, "Garamond");
    Opening w(zor, fonts);
    EXPECT_EQ(w->List_font(0).listIndex(), -1);
    EXPECT_EQ(w->sample().font.name, "Times New Roman");
    EXPECT_EQ(zor.Cweta(0).item(1), "Garamond");
    EXPECT_EQ(w->windowFontName(), "Garamond");

    // Запис still hands the record's name to the test window.
    w->mnu_zapis_Click();
    EXPECT_EQ(zor.slowoLook(0).font.name, "Garamond");
}

TEST_F(CwiatTest, RecordFontOnTheDisplayGoesToTheSample) {
    zor.Cweta(0).setItem(1, "Courier New");
    Opening w(zor, fonts);
    EXPECT_EQ(w->List_font(0).listIndex(), 1);
    EXPECT_EQ(w->sample().font.name, "Courier New");
}

// A size of 16 is outside the 8..14 list, so no row is selected. The sample shows the rendered
// 15.5, but the record keeps "16" because no list choice wrote it.
TEST_F(CwiatTest, SizeOutsideTheListSelectsNothingAndKeepsTheRecord) {
    zor.Cweta(0).setItem(2, "16");
    fonts.rendered = {{16.0f, 15.5f}};
    Opening w(zor, fonts);
    EXPECT_EQ(w->List_font(1).listIndex(), -1);
    EXPECT_EQ(w->sample().font.size, 15.5f);
    EXPECT_EQ(zor.Cweta(0).item(2), "16");
}

// One save sends exactly one Looks change and one unload. The word and check looks take the
// record's text colours and font. Ndapis takes only the colours, and uprawl keeps 33023.
TEST_F(CwiatTest, SaveRightAfterOpeningAppliesTheShippedRecord) {
    int looksChanges = 0;
    zor.onChange = [&](ZorChange what, int) {
        if (what == ZorChange::Looks) ++looksChanges;
    };
    const Colour ndapisBack = zor.ndapisLook().back;
    ASSERT_NE(ndapisBack, 16777215u);

    Opening w(zor, fonts);
    w->mnu_zapis_Click();

    const Look text{16777215, 8, Font{"Times New Roman", 12}};
    EXPECT_EQ(zor.formBack(), 128u);
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ(zor.slowoLook(j), text);
    EXPECT_EQ(zor.prowerkaLook(), text);
    EXPECT_EQ(zor.ndapisLook().back, 16777215u);
    EXPECT_EQ(zor.ndapisLook().fore, 8u);
    EXPECT_EQ(looksChanges, 1);
    EXPECT_EQ(w.unloads, 1);
    EXPECT_TRUE(w->unloaded());
    // The buttons keep their own colours.
    EXPECT_EQ(zor.uprawl(0).back, 33023u);
}

// A cancelled window still leaves its edits in the record. Red 0 on white gives 255·256 +
// 255·65536 = 16776960, and size row 6 is "14". The next save applies both.
TEST_F(CwiatTest, CancelledEditsAreAppliedByALaterSave) {
    {
        Opening first(zor, fonts);
        first->Option1_Click(1);
        first->moveSlider(0, 0);  // text background becomes cyan
        first->List_font(1).setListIndex(6);
        first->mnu_Otkaz_Click();
    }
    EXPECT_EQ(zor.formBack(), 32768u);
    EXPECT_NE(zor.slowoLook(2).back, 16776960u);

    Opening second(zor, fonts);
    second->Option1_Click(1);
    EXPECT_EQ(second->Slider1(0), 0);
    EXPECT_EQ(second->Slider1(1), 255);
    second->mnu_zapis_Click();
    EXPECT_EQ(zor.slowoLook(2).back, 16776960u);
    EXPECT_EQ(zor.prowerkaLook().font.size, 14.0f);
    EXPECT_EQ(zor.ndapisLook().back, 16776960u);
}

// The record is changed after opening. A component of 300 throws Overflow when target 1 is loaded,
// and a colour of "white" throws TypeMismatch when saving.
TEST_F(CwiatTest, ARecordThatIsNoLongerValidIsARunTimeError) {
    Opening w(zor, fonts);
    zor.Cweta(0).setItem(9, "300");
    try {
        w->Option1_Click(1);
        FAIL() << "a slider value above 255 went in";
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.kind(), RunTimeError::Kind::Overflow);
    }

    zor.Cweta(0).setItem(7, "white");
    try {
        w->mnu_zapis_Click();
        FAIL() << "a colour that is not a number was applied";
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.kind(), RunTimeError::Kind::TypeMismatch);
    }
}

}  // namespace
}  // namespace zor
