// The learner's test as a web page runs on this: the same reader, window core, recorder and
// record writer as the program, behind a few C functions that the page's script calls. The
// script only shows what zor_state() tells and forwards the learner's clicks and keys; every
// rule of the test stays here.

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "content/picture_set.h"
#include "content/run_time_error.h"
#include "content/zor_file.h"
#include "results/attempt_content.h"
#include "results/attempt_record.h"
#include "results/file_names.h"
#include "results/recorder.h"
#include "results/sha256.h"
#include "test_window/picture_name.h"
#include "test_window/zor.h"

namespace zor {
namespace {

using nlohmann::json;

// What a screen reader hears of a text shown on several lines: one line, single spaces.
std::string simplified(std::string_view text) {
    std::string out;
    bool blank = false;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            blank = !out.empty();
        } else {
            if (blank) out += ' ';
            blank = false;
            out += c;
        }
    }
    return out;
}

std::string shown(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}

// A colour of the core as CSS, or null for the desktop's own (the browser's default).
json cssColour(Colour c) {
    if (isSystemColour(c)) return nullptr;
    static constexpr char kDigits[] = "0123456789abcdef";
    const unsigned rgb[] = {c & 0xFFu, (c >> 8) & 0xFFu, (c >> 16) & 0xFFu};
    std::string css = "#";
    for (const unsigned part : rgb) {
        css += kDigits[part >> 4];
        css += kDigits[part & 0xF];
    }
    return css;
}

json look(const Look& l) {
    return {{"back", cssColour(l.back)}, {"fore", cssColour(l.fore)}};
}

// The answer list's rows as the learner hears them, as the window's announcer says them.
class AnswerAnnouncer : public StringListObserver {
  public:
    AnswerAnnouncer(const StringList& answers, std::vector<std::string>& said)
        : answers_(answers), said_(said) {}
    void beforeInsert(int) override {}
    void afterInsert(int row) override {
        said_.push_back("Записан отговор: " + answers_.item(row) + ".");
    }
    void beforeRemove(int row) override {
        said_.push_back("Върнат отговор: " + answers_.item(row) + ".");
    }
    void afterRemove(int) override {}
    void beforeReset() override {}
    void afterReset() override {}
    void rowChanged(int) override {}
    void selectionChanged(int) override {}

  private:
    const StringList& answers_;
    std::vector<std::string>& said_;
};

struct Page {
    std::string bytes;
    std::string defaultTitle;
    ZorFileReading reading;
    std::string fingerprint;
    std::vector<DisplaySize> fileSizes;  // by the file's question; 0 wide: no picture
    AttemptContent attempt;
    std::vector<int> filePairs;
    PictureSet pictures;
    std::unique_ptr<ZOR> core;
    std::unique_ptr<AnswerAnnouncer> announcer;
    AttemptRecord record;
    std::unique_ptr<AttemptRecorder> recorder;
    std::string fileName;
    std::vector<std::string> said;
    std::string error;
    std::string out;  // the text last returned to the script
};

Page& page() {
    static Page p;
    return p;
}

const char* give(std::string text) {
    page().out = std::move(text);
    return page().out.c_str();
}

bool keepsResults() {
    return page().reading.results.has_value();
}

// The attempt's content, with the pictures renumbered with their pairs as the program does.
void useAttempt(const std::vector<int>& filePairs) {
    Page& p = page();
    p.filePairs = filePairs;
    p.attempt = attemptContent(p.reading, filePairs);
    std::vector<int> withPicture;
    std::vector<DisplaySize> sizes;
    for (const PictureReference& picture : p.attempt.pictures) {
        const auto fileQ =
            static_cast<std::size_t>(filePairs[static_cast<std::size_t>(picture.question - 1)]);
        if (fileQ >= p.fileSizes.size() || p.fileSizes[fileQ].width <= 0) continue;
        withPicture.push_back(picture.question);
        if (sizes.size() <= static_cast<std::size_t>(picture.question))
            sizes.resize(static_cast<std::size_t>(picture.question) + 1, DisplaySize{0, 0});
        sizes[static_cast<std::size_t>(picture.question)] = p.fileSizes[fileQ];
    }
    const ContentSet& set = p.attempt.content;
    p.pictures = picturesFor(std::max(set.Danni[0].count(), set.Danni[1].count()), withPicture);
    p.pictures.sizes = std::move(sizes);
    p.pictures.windowCaption = p.reading.content.Danni[3].item(0) + " - картина";
    p.recorder.reset();
    p.announcer.reset();
    p.core = std::make_unique<ZOR>(p.attempt.content, p.pictures);
}

// The window's start-up, then the learner hears the instructions once, as in the program.
void load() {
    Page& p = page();
    p.core->Form_Load();
    const std::string instructions = simplified(p.core->prowerkaText(0));
    if (!instructions.empty()) p.said.push_back("Указание: " + instructions);
    p.announcer = std::make_unique<AnswerAnnouncer>(p.core->Slowo(2), p.said);
    p.core->Slowo(2).setObserver(p.announcer.get());
    p.core->onChange = [](ZorChange what, int index) {
        Page& q = page();
        if (what == ZorChange::Ndapis) q.said.push_back(q.core->ndapis() + ".");
        if ((what == ZorChange::ProwerkaText && index == 1) ||
            what == ZorChange::IndicatorVisible) {
            const Verdict verdict = q.core->indicatorVerdict();
            if (q.core->indicatorVisible() && verdict != Verdict::None) {
                q.said.push_back(q.core->prowerkaText(1) + ", " +
                                 (verdict == Verdict::Right ? "верен" : "грешен") + " отговор.");
            }
        }
    };
}

void startRecording() {
    Page& p = page();
    p.recorder = std::make_unique<AttemptRecorder>(*p.core, p.record, nullptr);
}

// The file's question of the attempt's question q, 0 for none.
int fileQuestion(int q) {
    const Page& p = page();
    if (q < 1 || q > static_cast<int>(p.filePairs.size())) return 0;
    return p.filePairs[static_cast<std::size_t>(q - 1)];
}

std::string describedPicture(int q) {
    const Page& p = page();
    std::string description;
    for (const PictureReference& picture : p.attempt.pictures) {
        if (picture.question == q) description = picture.description;
    }
    return pictureName(p.attempt.content, q, description);
}

// Runs a handler as the window does: a run-time error of the core is told, not thrown on.
template <typename F>
void callCore(F&& handler) {
    Page& p = page();
    if (!p.core) return;
    try {
        handler(*p.core);
    } catch (const RunTimeError& error) {
        p.error = error.what();
    } catch (const std::exception& error) {
        p.error = error.what();
    }
}

}  // namespace
}  // namespace zor

using namespace zor;

extern "C" {

// Reads the test file's bytes as the program does. The count of problems (0: sound); the
// default title stands where the file gives none.
EMSCRIPTEN_KEEPALIVE int zor_read(const char* bytes, int length, const char* defaultTitle) {
    Page& p = page();
    p.bytes.assign(bytes, static_cast<std::size_t>(length));
    p.defaultTitle = defaultTitle;
    p.reading = readZorFile(p.bytes, p.defaultTitle);
    if (p.reading.sound() && p.reading.results && p.reading.results->pairsPerAttempt > 0) {
        if (const auto problem =
                pairsPerAttemptProblem(p.reading.content, p.reading.results->pairsPerAttempt))
            addProblem(p.reading.problems, p.reading.results->pairsPerAttemptLine, *problem);
    }
    p.fingerprint = sha256Hex(p.bytes);
    return static_cast<int>(p.reading.problems.size());
}

// The size the picture of the file's question q is shown at, in twips.
EMSCRIPTEN_KEEPALIVE void zor_set_picture(int q, int width, int height) {
    Page& p = page();
    if (q < 1) return;
    if (p.fileSizes.size() <= static_cast<std::size_t>(q))
        p.fileSizes.resize(static_cast<std::size_t>(q) + 1, DisplaySize{0, 0});
    p.fileSizes[static_cast<std::size_t>(q)] = {width, height};
}

// What the page needs before the test starts.
EMSCRIPTEN_KEEPALIVE const char* zor_info() {
    const Page& p = page();
    json problems = json::array();
    for (const ZorFileProblem& problem : p.reading.problems)
        problems.push_back(std::to_string(problem.line) + ": " + problem.message);
    return give(json{{"title", p.reading.content.Danni[3].item(0)},
                     {"results", keepsResults()},
                     {"fingerprint", p.fingerprint},
                     {"problems", problems},
                     {"maxName", kMaxLearnerNameLength},
                     {"maxClass", kMaxClassLength}}
                    .dump());
}

// A new attempt: for a test that keeps its results, with the learner's name and class and
// the pairs drawn with `seed`. An empty text, or why it cannot start (in Bulgarian).
EMSCRIPTEN_KEEPALIVE const char* zor_start(const char* name, const char* learnerClass,
                                           double seed) {
    Page& p = page();
    if (!p.reading.sound()) return give("Тестът има грешки.");
    const int pairs = pairCount(p.reading.content);
    const int count = keepsResults() && p.reading.results->pairsPerAttempt > 0
                          ? p.reading.results->pairsPerAttempt
                          : pairs;
    const auto draw = static_cast<std::uint64_t>(seed);
    useAttempt(keepsResults() ? drawPairs(pairs, count, draw) : drawPairs(pairs, pairs, 0));
    if (keepsResults()) {
        const std::string typedName = learnerText(name, kMaxLearnerNameLength);
        const std::string typedClass = learnerText(learnerClass, kMaxClassLength);
        if (typedName.empty()) return give("Напишете името си.");
        if (typedClass.empty()) return give("Напишете класа си.");
        p.record = newRecord(p.attempt, p.fingerprint, typedName, typedClass, localNow());
        p.fileName = attemptFileName(p.record.learnerClass, p.record.learnerName, p.record.started,
                                     randomBits());
    }
    load();
    if (keepsResults()) startRecording();
    return give("");
}

// Goes on with an attempt kept by the page: its record and file name. Replays its steps
// through the core as the program does. An empty text, or why not.
EMSCRIPTEN_KEEPALIVE const char* zor_resume(const char* recordText, const char* fileName) {
    Page& p = page();
    if (!p.reading.sound() || !keepsResults()) return give("Тестът не пази резултати.");
    auto read = readRecord(recordText);
    if (const auto* problem = std::get_if<RecordProblem>(&read)) return give(problem->reason);
    AttemptRecord record = std::get<AttemptRecord>(std::move(read));
    if (record.fingerprint != p.fingerprint) return give("Записът е от друг тест.");
    std::vector<int> filePairs;
    for (const ShownPair& pair : record.pairs)
        filePairs.push_back(pair.filePair);
    useAttempt(filePairs);
    p.record = std::move(record);
    p.fileName = fileName;
    std::string why;
    try {
        load();
        why = replaySteps(*p.core, p.record);
    } catch (const std::exception& error) {
        why = error.what();
    }
    if (!why.empty()) {
        p.core.reset();
        return give(why);
    }
    p.said.clear();
    startRecording();
    return give("");
}

// A learner's selection of a row (-1: none) in list 0, 1 or 2.
EMSCRIPTEN_KEEPALIVE void zor_select(int list, int row) {
    if (list < 0 || list > 2) return;
    callCore([&](ZOR& core) {
        if (row >= -1 && row < core.Slowo(list).listCount()) core.Slowo(list).setListIndex(row);
    });
}

// A learner's click on the row already selected.
EMSCRIPTEN_KEEPALIVE void zor_reclick(int list) {
    callCore([&](ZOR& core) { core.reclickSlowo(static_cast<std::int16_t>(list)); });
}

// A press of button 0..3 ("Избрах", "Върни", "Оцени", "Обясни").
EMSCRIPTEN_KEEPALIVE void zor_press(int button) {
    callCore([&](ZOR& core) {
        const bool couldGrade = core.uprawl(2).enabled;
        core.pressUprawl(static_cast<std::int16_t>(button));
        Page& p = page();
        if (!couldGrade && core.uprawl(2).enabled) p.said.push_back("„Оцени“ вече е достъпен.");
        if (button == 3 && !core.prowerkaText(0).empty())
            p.said.push_back("Обяснение: " + simplified(core.prowerkaText(0)));
    });
}

EMSCRIPTEN_KEEPALIVE void zor_picture_click() {
    callCore([](ZOR& core) { core.Grafika_Click(0); });
}

EMSCRIPTEN_KEEPALIVE void zor_close_picture() {
    callCore([](ZOR& core) { core.closePictureWindow(); });
}

// Everything the page shows, and what the learner hears since the last call.
EMSCRIPTEN_KEEPALIVE const char* zor_state() {
    Page& p = page();
    if (!p.core) return give("null");
    const ZOR& core = *p.core;
    json lists = json::array();
    for (int i = 0; i < 3; ++i) {
        lists.push_back({{"rows", core.Slowo(i).rows()},
                         {"selected", core.Slowo(i).listIndex()},
                         {"look", look(core.slowoLook(i))}});
    }
    json buttons = json::array();
    for (int i = 0; i < 4; ++i) {
        const Uprawl& b = core.uprawl(i);
        buttons.push_back(
            {{"caption", b.caption}, {"enabled", b.enabled}, {"back", cssColour(b.back)}});
    }
    const Verdict verdict = core.indicatorVerdict();
    json window = nullptr;
    if (const ZOR_Graphika* g = core.graphika()) {
        window = {{"visible", g->visible()},
                  {"caption", g->caption()},
                  {"file", fileQuestion(g->picture())},
                  {"name", describedPicture(g->picture())},
                  {"width", g->displayWidth() / 15},
                  {"height", g->displayHeight() / 15}};
    }
    // The window's width and the lists' widths as the test lays them out, in pixels.
    json geometry = {{"width", (core.outerWidth() - 120) / 15},
                     {"lists", {core.slowoWidth(0) / 15, core.slowoWidth(1) / 15}}};
    json state = {
        {"caption", core.caption()},
        {"geometry", geometry},
        {"lists", lists},
        {"buttons", buttons},
        {"count", core.ndapis()},
        {"countLook", look(core.ndapisLook())},
        {"formBack", cssColour(core.formBack())},
        {"explanation", shown(core.prowerkaText(0))},
        {"explanationLook", look(core.prowerkaLook())},
        {"indicator",
         {{"text", core.prowerkaText(1)},
          {"visible", core.indicatorVisible()},
          {"back", cssColour(core.indicatorBack())},
          {"verdict", verdict == Verdict::Right   ? "верен"
                      : verdict == Verdict::Wrong ? "грешен"
                                                  : ""}}},
        {"preview",
         {{"file", fileQuestion(core.previewPicture())},
          {"name", describedPicture(core.previewPicture())}}},
        {"pictureWindow", window},
        {"gradeWaiting", core.gradeWaiting()},
        {"said", p.said},
        {"error", p.error},
    };
    if (keepsResults()) {
        state["record"] = {{"finished", p.record.finished()},
                           {"name", p.record.learnerName},
                           {"class", p.record.learnerClass},
                           {"fileName", p.fileName}};
    }
    p.said.clear();
    p.error.clear();
    return give(state.dump());
}

// The attempt's record as the program writes it, and its file name there.
EMSCRIPTEN_KEEPALIVE const char* zor_record() {
    return give(keepsResults() && page().core ? writeRecord(page().record) : std::string());
}

EMSCRIPTEN_KEEPALIVE const char* zor_file_name() {
    return give(page().fileName);
}

}  // extern "C"
