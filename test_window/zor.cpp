#include "test_window/zor.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "content/numeric.h"
#include "content/run_time_error.h"

namespace zor {
namespace {

constexpr char kCrLf[] = "\r\n";

// The appearance record's built-in entries: a note, font name and size, then four colour
// blocks (value, red, green, blue) for form, text background, text and buttons.
constexpr const char* kInitialLooks[] = {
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

}  // namespace

ZOR::ZOR(const ContentSet& content, const PictureSet& pictures)
    : content_(content), pictures_(pictures), caption_(29, ' '), outerWidth_(11865 + 120) {
    uprawl_[0] = {"Избрах", true, 33023};
    uprawl_[1] = {"Върни", true, 8454143};
    uprawl_[2] = {"Оцени", false, 16761024};
    uprawl_[3] = {"Обясни", true, 49152};

    for (int i = 1; i <= 50; ++i) {
        dum_N_[4].addItem(decimalText(i));
        dum_N_[5].addItem(decimalText(i));
    }
    dum_N_[6].addItem("Списък за ???");
    for (int i = 0; i < 49; ++i)
        dum_N_[6].addItem("0");
    Nastroiki_.addItem("Zapiswam po-malkiq broj");
    for (const char* entry : kInitialLooks)
        Cweta_[0].addItem(entry);

    prowerkaLook_.back = 14737632;
    ndapisLook_ = {8438015, system_colour::kButtonText, Font{}};

    for (std::size_t side = 0; side < 2; ++side) {
        const std::vector<std::string>& items = content_.Danni[side].items();
        for (std::size_t i = 0; i < items.size(); ++i)
            firstPositions_[side].try_emplace(items[i], static_cast<int>(i));
    }
    for (std::int16_t i = 0; i < 3; ++i)
        Slowo_[i].setClickHandler([this, i] { Slowo_Click(i); });
    for (std::int16_t i = 0; i < 7; ++i)
        dum_N_[i].setClickHandler([this, i] { dum_N_Click(i); });
}

Verdict ZOR::indicatorVerdict() const {
    // The words that a review shows in the indicator.
    const std::string& text = prowerkaText_[1];
    if (text == "ДА") return Verdict::Right;
    if (text == "НЕ") return Verdict::Wrong;
    return Verdict::None;
}

void ZOR::changed(ZorChange what, int index) {
    if (onChange) onChange(what, index);
}

void ZOR::stepTaken(const ZorStep& step) {
    if (onStep) onStep(step);
}

void ZOR::setProwerkaText(int index, std::string text) {
    prowerkaText_[static_cast<std::size_t>(index)] = std::move(text);
    changed(ZorChange::ProwerkaText, index);
}

void ZOR::setEnabled(int button, bool enabled) {
    uprawl_[static_cast<std::size_t>(button)].enabled = enabled;
    changed(ZorChange::UprawlEnabled, button);
}

// ---------------------------------------------------------------------------------------
// Start-up

void ZOR::Form_Load() {
    const ContentList& layout = content_.Danni[3];
    caption_ = layout.item(0);
    changed(ZorChange::Caption);
    outerWidth_ = static_cast<int>(layout.value(1));
    slowoLeft_[0] = static_cast<int>(layout.value(2));
    slowoWidth_[0] = static_cast<int>(layout.value(3));
    slowoLeft_[1] = static_cast<int>(layout.value(4));
    slowoWidth_[1] = static_cast<int>(layout.value(5));
    changed(ZorChange::Geometry);

    setProwerkaText(0, content_.Ukazanie);

    const int n = content_.Danni[0].count();
    const int m = content_.Danni[1].count();
    Nastroiki_.setItem(0, decimalText(n < m ? n : m));

    Popylni_nomera();
    indexGradedRows();
    Popylni_slowa();
    Nomerirai_slowa();

    Slowo_[0].setListIndex(0);
    Slowo_[1].setListIndex(0);
    Razreshi_Oceni();
}

void ZOR::Popylni_nomera() {
    for (int side = 0; side < 2; ++side) {
        StringList& pool = dum_N_[static_cast<std::size_t>(4 + side)];
        const int count = content_.Danni[static_cast<std::size_t>(side)].count();
        pool.clear();
        // Two runs: taking a pair back finds every number twice (see Wyrni_izbora).
        for (int run = 0; run < 2; ++run) {
            for (int i = 1; i <= count; ++i)
                pool.addItem(decimalText(i));
        }
    }
}

// The first `pairs` rows of the pools, which "Оцени" counts answers against; the pools and
// the count stay as Form_Load leaves them.
void ZOR::indexGradedRows() {
    const double pairs = numericValue(Nastroiki_.item(0));
    gradedRows_.clear();
    for (int j = 0; j <= pairs - 1; ++j)
        gradedRows_.emplace(dum_N_[4].item(j), j);
}

void ZOR::Popylni_slowa() {
    for (int side = 0; side < 2; ++side) {
        for (const std::string& text : content_.Danni[static_cast<std::size_t>(side)].items()) {
            Slowo_[static_cast<std::size_t>(side)].addItem(text);
        }
    }
}

void ZOR::Nomerirai_slowa() {
    numberColumn(0, 0, 4);
    numberColumn(1, 1, 5);
}

// The position of the first content item of a side equal to the text. Reads past the
// content's end give the empty text, so the empty text is found there; -1 for any other
// text that the content does not hold.
int ZOR::firstPosition(int side, const std::string& text) const {
    const auto& positions = firstPositions_[static_cast<std::size_t>(side)];
    if (const auto found = positions.find(text); found != positions.end()) return found->second;
    return text.empty() ? content_.Danni[static_cast<std::size_t>(side)].count() : -1;
}

// Rebuilds a number column: each row gets the pool row at the position of the first
// content item equal to the word.
void ZOR::numberColumn(int word, int contentIndex, int pool) {
    const StringList& words = Slowo_[static_cast<std::size_t>(word)];
    StringList& column = dum_N_[static_cast<std::size_t>(word)];
    column.clear();
    for (int i = 0; i < words.listCount(); ++i) {
        const int j = firstPosition(contentIndex, words.item(i));
        // The position is a 16-bit integer: the search for a word that no content item
        // matches overflows it, as a run-time error.
        if (j < 0) {
            throw RunTimeError(RunTimeError::Kind::Overflow,
                               "\"" + words.item(i) + "\" is not in the content");
        }
        column.addItem(dum_N_[static_cast<std::size_t>(pool)].item(j));
    }
}

void ZOR::Pokaji_ostawashti() {
    const int a = Slowo_[0].listCount();
    const int b = Slowo_[1].listCount();
    ndapis_ = "Остават: " + decimalText(a < b ? a : b);
    changed(ZorChange::Ndapis);
}

bool ZOR::gradeWaiting() const {
    const std::int32_t answers = Slowo_[2].listCount();
    const std::int32_t rightRows = Slowo_[1].listCount();
    const bool evaluated = !uprawl_[0].enabled;
    const bool nothingLeft = Slowo_[0].listCount() == 0 || rightRows == 0;
    return !evaluated && nothingLeft && answers > 0 && answers >= 3 * rightRows;
}

void ZOR::offerWaitingGrade() {
    if (gradeWaiting() && !uprawl_[2].enabled) Razreshi_Oceni();
}

void ZOR::Razreshi_Oceni() {
    // 3 x rows in 32 bits: 16-bit arithmetic would overflow above 10922 rows.
    const std::int32_t rightRows = Slowo_[1].listCount();
    setEnabled(2, Slowo_[2].listCount() >= 3 * rightRows);
}

// ---------------------------------------------------------------------------------------
// Buttons and selections

void ZOR::pressUprawl(std::int16_t index) {
    if (index >= 0 && index < 4 && uprawl_[static_cast<std::size_t>(index)].enabled) {
        Uprawl_Click(index);
    }
}

void ZOR::Uprawl_Click(std::int16_t index) {
    Razreshi_Oceni();
    const bool evaluated = !uprawl_[0].enabled;
    switch (index) {
        case 0:
            Zapishi_izbora(ZorStep::Kind::Recorded);
            break;
        case 1:
            Wyrni_izbora();
            break;
        case 2:
            if (Slowo_[2].listCount() == 0) return;
            Oceni_testa();
            setEnabled(3, true);
            setEnabled(2, false);
            break;
        case 3:
            if (!evaluated) {
                if (Slowo_[0].listIndex() < 0 || Slowo_[1].listIndex() < 0) return;
                Obqsni_dwojka();
                setEnabled(3, false);
            } else {
                if (Slowo_[2].listIndex() < 0) return;
                Obqsni_otgowor();
                setEnabled(2, false);
            }
            break;
        default:
            break;
    }
}

void ZOR::Slowo_Click(std::int16_t index) {
    switch (index) {
        case 0:
            dum_N_[0].setListIndex(Slowo_[0].listIndex());
            Tekusht_nomer_ = roundToInt16(numericValue(dum_N_[0].item(dum_N_[0].listIndex())));
            Pokaji_grafika(Tekusht_nomer_);
            break;
        case 1:
            dum_N_[1].setListIndex(Slowo_[1].listIndex());
            break;
        case 2:
            reviewAnswer();
            break;
        default:
            break;
    }
}

void ZOR::reclickSlowo(std::int16_t index) {
    if (index == 2 && Slowo_[2].listIndex() >= 0) Slowo_Click(2);
}

void ZOR::dum_N_Click(std::int16_t index) {
    if (index == 0 || index == 1) Slowo_[index].setListIndex(dum_N_[index].listIndex());
}

// ---------------------------------------------------------------------------------------
// Pairs

void ZOR::Zapishi_izbora(ZorStep::Kind how) {
    const int i = Slowo_[0].listIndex();
    const int j = Slowo_[1].listIndex();
    if (i < 0 || j < 0) return;
    Slowo_[2].addItem(Slowo_[0].item(i) + " " + Slowo_[1].item(j));
    dum_N_[2].addItem(dum_N_[0].item(i));
    dum_N_[3].addItem(dum_N_[1].item(j));
    Slowo_[0].removeItem(i);
    Slowo_[1].removeItem(j);
    dum_N_[0].removeItem(i);
    dum_N_[1].removeItem(j);
    Pokaji_ostawashti();
    stepTaken(ZorStep(how, answerAt(Slowo_[2].listCount() - 1)));
}

void ZOR::Wyrni_izbora() {
    const int a = Slowo_[2].listIndex();
    if (a < 0) return;
    const ZorStep step(ZorStep::Kind::TakenBack, answerAt(a));
    // Every number stands twice in its pool: the first match brings the expression back,
    // the second reads past the content's end and adds an empty row, which sorts to row 0
    // and is removed again below.
    for (int side = 0; side < 2; ++side) {
        const StringList& pool = dum_N_[static_cast<std::size_t>(4 + side)];
        const std::string& number = dum_N_[static_cast<std::size_t>(2 + side)].item(a);
        const ContentList& items = content_.Danni[static_cast<std::size_t>(side)];
        for (int p = 0; p < pool.listCount(); ++p) {
            if (pool.item(p) == number)
                Slowo_[static_cast<std::size_t>(side)].addItem(items.item(p));
        }
    }
    dum_N_[2].removeItem(a);
    dum_N_[3].removeItem(a);
    Slowo_[2].removeItem(a);
    // The review this raises reads only the answer lists, which are consistent here; the
    // word lists still hold their empty rows.
    if (Slowo_[2].listCount() > a) Slowo_[2].setListIndex(a);
    Nomerirai_slowa();
    Slowo_[0].removeItem(0);
    Slowo_[1].removeItem(0);
    dum_N_[0].removeItem(0);
    dum_N_[1].removeItem(0);
    Pokaji_ostawashti();
    if (Slowo_[2].listIndex() < 0 && Slowo_[2].listCount() >= 1) {
        Slowo_[2].setListIndex(Slowo_[2].listCount() - 1);
    }
    stepTaken(step);
}

// An answer counts once for every row j of the first `pairs` pool rows whose two numbers are
// the answer's numbers.
int ZOR::timesCounted(int answer) const {
    const auto [first, last] = gradedRows_.equal_range(dum_N_[2].item(answer));
    int count = 0;
    for (auto row = first; row != last; ++row) {
        if (dum_N_[3].item(answer) == dum_N_[5].item(row->second)) ++count;
    }
    return count;
}

// An answer by its expressions: the content's items at its question numbers, the ones that
// "Върни" brings back.
ZorStep::Pair ZOR::answerAt(int answer) const {
    auto expression = [&](int side) -> const std::string& {
        const std::string& number = dum_N_[static_cast<std::size_t>(2 + side)].item(answer);
        return content_.Danni[static_cast<std::size_t>(side)].item(
            static_cast<int>(numericValue(number)) - 1);
    };
    return {expression(0), expression(1), timesCounted(answer) > 0};
}

// ---------------------------------------------------------------------------------------
// Evaluation and review

void ZOR::Oceni_testa() {
    const double pairs = numericValue(Nastroiki_.item(0));
    std::vector<ZorStep::Pair> answers;
    int count = 0;
    for (int i = 0; i < Slowo_[2].listCount(); ++i) {
        count += timesCounted(i);
        answers.push_back(answerAt(i));
    }
    const std::int16_t grade = roundToInt16(count * 100 / pairs);
    setEnabled(0, false);
    setEnabled(1, false);
    ndapis_ = "Верни: " + decimalText(grade) + "%";
    changed(ZorChange::Ndapis);
    if (Slowo_[2].listCount() >= 1) Slowo_[2].setListIndex(0);
    Slowo_Click(2);
    indicatorVisible_ = true;
    changed(ZorChange::IndicatorVisible);
    stepTaken(ZorStep(grade, std::move(answers)));
}

void ZOR::reviewAnswer() {
    const int v = Slowo_[2].listIndex();
    if (v < 0) return;  // every caller selects an entry first
    setProwerkaText(0, "");
    dum_N_[2].setListIndex(v);
    Tekusht_nomer_ = roundToInt16(numericValue(dum_N_[2].item(v)));
    Pokaji_grafika(Tekusht_nomer_);
    const bool right = dum_N_[2].item(v) == dum_N_[3].item(v);
    indicatorBack_ = right ? 65280 : 255;
    changed(ZorChange::IndicatorBack);
    setProwerkaText(1, right ? "ДА" : "НЕ");
}

// ---------------------------------------------------------------------------------------
// Explanations

void ZOR::Pokaji_obqsnenie(std::int16_t q) {
    setProwerkaText(0, "");
    const int pair = static_cast<std::int16_t>(q - 1);
    std::string text = prowerkaText_[0] + kCrLf + "\"" + content_.Danni[0].item(pair) +
                       "\" е във връзка с \"" + content_.Danni[1].item(pair) + "\"";
    if (content_.explanationFlag(q) > 0) {
        for (const std::string& line : content_.explanationLines(q).items()) {
            text += kCrLf + line;
        }
    }
    setProwerkaText(0, std::move(text));
    Pokaji_grafika(q);
}

void ZOR::Obqsni_otgowor() {
    const int v = Slowo_[2].listIndex();
    dum_N_[2].setListIndex(v);
    Pokaji_obqsnenie(roundToInt16(numericValue(dum_N_[2].item(v))));
}

void ZOR::Obqsni_dwojka() {
    const int v = Slowo_[0].listIndex();
    if (v < 0) return;
    setProwerkaText(0, "");
    // An expression the content does not hold would be found just past its end.
    const int found = firstPosition(0, Slowo_[0].item(v));
    const int position = found < 0 ? content_.Danni[0].count() : found;
    const auto q = static_cast<std::int16_t>(position + 1);
    Zapishi_izbora(ZorStep::Kind::RecordedByExplain);
    Pokaji_obqsnenie(q);
}

// ---------------------------------------------------------------------------------------
// Pictures

ZOR_Graphika& ZOR::graphikaForm() {
    if (!graphika_) graphika_ = std::make_unique<ZOR_Graphika>(pictures_);
    return *graphika_;
}

void ZOR::Pokaji_grafika(std::int16_t q) {
    const StringList& flags = graphikaForm().Spis_graf();
    // Item 0 is a note, not a flag; a number without an entry has no picture.
    const bool hasEntry = q >= 1 && q < flags.listCount();
    const double flag = hasEntry ? strictNumber(flags.item(q)) : 0;
    previewPicture_ = flag != 0 ? q : 0;
    changed(ZorChange::Preview);
    graphika_->setVisible(false);
    changed(ZorChange::PictureWindow);
}

void ZOR::Grafika_Click(std::int16_t) {
    const std::int16_t q = Tekusht_nomer_;
    ZOR_Graphika& window = graphikaForm();
    if (numericValue(window.Spis_graf().item(q)) <= 0) return;
    window.showPicture(q);
    window.setVisible(true);
    changed(ZorChange::PictureWindow);
}

void ZOR::closePictureWindow() {
    graphika_.reset();
    changed(ZorChange::PictureWindowUnloaded);
}

// ---------------------------------------------------------------------------------------
// Appearance

void ZOR::setLooks(Colour formBack, const Look& textLook) {
    formBack_ = formBack;
    for (Look& look : slowoLook_)
        look = textLook;
    prowerkaLook_ = textLook;
    ndapisLook_.back = textLook.back;
    ndapisLook_.fore = textLook.fore;
    changed(ZorChange::Looks);
}

}  // namespace zor
