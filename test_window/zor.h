#pragma once

// The test window's core: every piece of state that the test reads or writes, and every
// handler. The Qt view forwards clicks, keys and selections to the handlers below and
// shows what this class holds; it is told of each change through onChange and the lists'
// observers. The steps of the learner's attempt (a pair recorded or taken back, the grade)
// are told apart, through onStep, by the handlers that take them.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "content/content_set.h"
#include "content/picture_set.h"
#include "test_window/look.h"
#include "test_window/string_list.h"
#include "test_window/zor_graphika.h"

namespace zor {

// What changed in the window, for the view to show again.
enum class ZorChange {
    Caption,
    Geometry,       // outer width, lists' left and width
    Ndapis,         // the status label's caption
    UprawlEnabled,  // index: the button
    ProwerkaText,   // index: 0 explanation box, 1 indicator
    IndicatorBack,  // background of the indicator
    IndicatorVisible,
    Preview,        // the picture in the preview box
    PictureWindow,  // the picture window was created, changed, shown or hidden
    PictureWindowUnloaded,
    Looks,  // colours and fonts that the appearance window applies
};

// The indicator's verdict on the answer last reviewed: none before the first review.
enum class Verdict { None, Right, Wrong };

// A step of the learner's attempt, as the handler that takes it tells it. Pairs are named by
// their expressions as the content holds them, each with the verdict "Оцени" gives it.
struct ZorStep {
    enum class Kind {
        Recorded,           // "Избрах" recorded `pair`
        RecordedByExplain,  // "Обясни" recorded `pair` to explain it
        TakenBack,          // "Върни" took `pair` back
        Graded,             // "Оцени" gave `grade`; `answers` are the answers it counted
    };
    struct Pair {
        std::string left;
        std::string right;
        bool correct = false;  // counted right at "Оцени"

        bool operator==(const Pair&) const = default;
    };

    ZorStep() = default;
    // A pair recorded or taken back.
    ZorStep(Kind how, Pair which) : kind(how), pair(std::move(which)) {}
    // The grading.
    ZorStep(std::int16_t percent, std::vector<Pair> counted)
        : kind(Kind::Graded), grade(percent), answers(std::move(counted)) {}

    Kind kind = Kind::Recorded;
    Pair pair;                  // not for Graded
    std::int16_t grade = 0;     // Graded: the percentage of right answers
    std::vector<Pair> answers;  // Graded: the answer list, in its order

    bool operator==(const ZorStep&) const = default;
};

struct Uprawl {
    std::string caption;
    bool enabled = true;
    Colour back = system_colour::kButtonFace;
};

class ZOR {
  public:
    // Keeps references to both: they must outlive the window, so temporaries are refused.
    ZOR(const ContentSet& content = shippedContent(),
        const PictureSet& pictures = shippedPictures());
    ZOR(const ContentSet&& content, const PictureSet& pictures = shippedPictures()) = delete;
    ZOR(const ContentSet& content, const PictureSet&& pictures) = delete;
    ZOR(const ContentSet&& content, const PictureSet&& pictures) = delete;
    ZOR(const ZOR&) = delete;
    ZOR& operator=(const ZOR&) = delete;

    // --- Event handlers ---
    void Form_Load();
    void Uprawl_Click(std::int16_t index);
    void Slowo_Click(std::int16_t index);
    void dum_N_Click(std::int16_t index);
    void Grafika_Click(std::int16_t index);
    // A press of a button as a learner makes it: disabled buttons take no press.
    void pressUprawl(std::int16_t index);
    // The picture window's close box: the window is discarded until its next use.
    void closePictureWindow();
    // A learner's click (or Space) on the row of Slowo(index) that is already selected. Code
    // that selects a selected row raises nothing; a learner who clicks an answer again wants
    // it reviewed again, as a click on any other answer does. The expression lists ignore it.
    void reclickSlowo(std::int16_t index);

    // --- Lists (the view selects rows in the shown ones as the learner does) ---
    StringList& Slowo(int index) { return Slowo_[static_cast<std::size_t>(index)]; }
    const StringList& Slowo(int index) const { return Slowo_[static_cast<std::size_t>(index)]; }
    const StringList& dum_N(int index) const { return dum_N_[static_cast<std::size_t>(index)]; }
    const StringList& Nastroiki() const { return Nastroiki_; }
    // The appearance record; only the appearance window reads and writes it.
    StringList& Cweta(int index) { return Cweta_[static_cast<std::size_t>(index)]; }

    // The test's content, for what the view names (the pair a picture shows).
    const ContentSet& content() const { return content_; }

    // --- Window and control properties ---
    const std::string& caption() const { return caption_; }
    int outerWidth() const { return outerWidth_; }  // twips
    int slowoLeft(int index) const { return slowoLeft_[static_cast<std::size_t>(index)]; }
    int slowoWidth(int index) const { return slowoWidth_[static_cast<std::size_t>(index)]; }
    const std::string& ndapis() const { return ndapis_; }
    const Uprawl& uprawl(int index) const { return uprawl_[static_cast<std::size_t>(index)]; }
    // A grade waits for "Оцени": no pair is left to record ("Остават: 0"), "Оцени" has not
    // been pressed, and the rule that enables "Оцени" lets it grade the answers as they
    // stand now (the button itself follows that rule only at the next press of a button).
    // Uprawl_Click(2) then gives the grade as the button would.
    bool gradeWaiting() const;
    // Once a grade waits, runs the rule that enables "Оцени" at once rather than at the next
    // press, which a learner who hears the window and cannot see the button would not know
    // to make. Where the rule let it grade earlier (the built-in test) nothing changes.
    void offerWaitingGrade();
    const std::string& prowerkaText(int index) const {
        return prowerkaText_[static_cast<std::size_t>(index)];
    }
    Verdict indicatorVerdict() const;
    Colour indicatorBack() const { return indicatorBack_; }
    bool indicatorVisible() const { return indicatorVisible_; }
    std::int16_t Tekusht_nomer() const { return Tekusht_nomer_; }
    int previewPicture() const { return previewPicture_; }  // question number, 0 for none
    // The picture window, or null while it is not created.
    const ZOR_Graphika* graphika() const { return graphika_.get(); }

    // --- Appearance (applied by the appearance window) ---
    Colour formBack() const { return formBack_; }
    const Look& slowoLook(int index) const { return slowoLook_[static_cast<std::size_t>(index)]; }
    const Look& prowerkaLook() const { return prowerkaLook_; }
    const Look& ndapisLook() const { return ndapisLook_; }
    void setLooks(Colour formBack, const Look& textLook);

    std::function<void(ZorChange, int index)> onChange;
    // Told of each step when its handler has made the step's changes to the answer list (or
    // shown the grade). Each change of the window still reaches onChange alone.
    std::function<void(const ZorStep&)> onStep;

  private:
    // Start-up
    void Popylni_nomera();
    void Popylni_slowa();
    void Nomerirai_slowa();
    void Pokaji_ostawashti();
    void Razreshi_Oceni();
    // Pairs, evaluation, explanations
    void Zapishi_izbora(ZorStep::Kind how);
    void Wyrni_izbora();
    void Oceni_testa();
    void reviewAnswer();
    void Pokaji_obqsnenie(std::int16_t q);
    void Obqsni_otgowor();
    void Obqsni_dwojka();
    // Pictures
    void Pokaji_grafika(std::int16_t q);
    ZOR_Graphika& graphikaForm();

    void indexGradedRows();
    int timesCounted(int answer) const;
    ZorStep::Pair answerAt(int answer) const;
    void numberColumn(int word, int content, int pool);
    int firstPosition(int side, const std::string& text) const;
    void setProwerkaText(int index, std::string text);
    void setEnabled(int button, bool enabled);
    void changed(ZorChange what, int index = 0);
    void stepTaken(const ZorStep& step);

    const ContentSet& content_;
    const PictureSet& pictures_;
    // Where each text first stands in the content's left and right lists, so that a
    // displayed expression finds its question number without a search of the list.
    std::array<std::unordered_map<std::string_view, int>, 2> firstPositions_;
    // The number pools' rows that "Оцени" counts an answer against, by their left number:
    // found once with the pools, so that each recorded answer's verdict is a look-up.
    std::unordered_multimap<std::string, int> gradedRows_;

    std::array<StringList, 3> Slowo_{StringList(true), StringList(true), StringList(false)};
    std::array<StringList, 7> dum_N_;
    StringList Nastroiki_;
    std::array<StringList, 1> Cweta_;

    std::string caption_;
    int outerWidth_;
    std::array<int, 2> slowoLeft_{240, 6360};
    std::array<int, 2> slowoWidth_{6105, 3375};
    std::string ndapis_ = "Оставащи:";
    std::array<Uprawl, 4> uprawl_;
    std::array<std::string, 2> prowerkaText_;
    Colour indicatorBack_ = 65280;
    bool indicatorVisible_ = false;
    std::int16_t Tekusht_nomer_ = 0;
    int previewPicture_ = 0;
    std::unique_ptr<ZOR_Graphika> graphika_;

    Colour formBack_ = 32768;
    std::array<Look, 3> slowoLook_;
    Look prowerkaLook_;
    Look ndapisLook_;
};

}  // namespace zor
