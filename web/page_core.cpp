/*
 * Runs a test's core for a web page, with no Qt. The calls come in order. read parses and
 * fingerprints the file's bytes. setPicture gives each picture's size. start or resume then builds
 * an attempt's core, and select, reclick, press and the picture calls drive it. state serializes
 * what the page draws as JSON and sends list rows only as changes since its last call. It hands
 * over the screen-reader texts and the last error once, then clears them. When the test keeps
 * results, an AttemptRecorder follows the core and record writes the attempt.
 */
#include "web/page_core.h"

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "content/run_time_error.h"
#include "results/file_names.h"
#include "results/sha256.h"
#include "test_window/picture_name.h"

namespace zor::web {
namespace {

using nlohmann::json;

// What a screen reader hears of a text shown on several lines: one line, single spaces.
std::string simplified(std::string_view text) {
    // Runs of whitespace become one space, and leading and trailing runs are dropped: blank is set
    // only after some text, and a space is written only before a later character. Example: "
    // a\n\n b " gives "a b".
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
    // Drops the carriage return of each CRLF pair and leaves a lone \r in place: "a\r\nb" becomes
    // "a\nb".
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
    // The lowest byte is red, then green, then blue, so 0x00336699 becomes "#996633".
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

// A list's rows as they changed since the page last got them (`sent`, which becomes `rows`):
// the rows that stand in place of all but the first "head" and the last "tail" ones. A step
// adds or takes away a row or two: a list of thousands is not sent whole.
json changedRows(const std::vector<std::string>& rows, std::vector<std::string>& sent) {
    // Example: sent a,b,c,d and rows a,x,c,d give head 1, tail 2 and rows ["x"].
    const std::size_t common = std::min(rows.size(), sent.size());
    std::size_t head = 0;
    while (head < common && rows[head] == sent[head])
        ++head;
    std::size_t tail = 0;
    // tail is bounded by common - head, so head and tail never overlap. Example: sent [a] and rows
    // [a,a] give head 1, tail 0 and rows ["a"].
    while (tail < common - head && rows[rows.size() - 1 - tail] == sent[sent.size() - 1 - tail])
        ++tail;
    json changed = {
        {"head", head},
        {"tail", tail},
        {"rows", std::vector<std::string>(rows.begin() + static_cast<std::ptrdiff_t>(head),
                                          rows.end() - static_cast<std::ptrdiff_t>(tail))}};
    // The next diff is taken against what this call sent, so each change assumes that the page
    // applied the one before.
    sent = rows;
    return changed;
}

json buttonsOf(const ZOR& core) {
    json buttons = json::array();
    // Exactly four buttons are sent, indices 0 to 3.
    for (int i = 0; i < 4; ++i) {
        const Uprawl& b = core.uprawl(i);
        buttons.push_back(
            {{"caption", b.caption}, {"enabled", b.enabled}, {"back", cssColour(b.back)}});
    }
    return buttons;
}

json indicatorOf(const ZOR& core) {
    const Verdict verdict = core.indicatorVerdict();
    // The verdict text is empty for any verdict other than Right or Wrong.
    return {{"text", core.prowerkaText(1)},
            {"visible", core.indicatorVisible()},
            {"back", cssColour(core.indicatorBack())},
            {"verdict", verdict == Verdict::Right   ? "верен"
                        : verdict == Verdict::Wrong ? "грешен"
                                                    : ""}};
}

// The window's width and the lists' widths as the test lays them out, in pixels.
json geometryOf(const ZOR& core) {
    // Sizes from the core are divided by 15 to give pixels; for example, an outerWidth of 9120
    // gives (9120 − 120) / 15 = 600.
    return {{"width", (core.outerWidth() - 120) / 15},
            {"lists", {core.slowoWidth(0) / 15, core.slowoWidth(1) / 15}}};
}

}  // namespace

// The answer list's rows as the learner hears them, as the window's announcer says them.
class PageCore::Announcer : public StringListObserver {
  public:
    // Keeps references to the answer list and to said_. useAttempt drops it before replacing the
    // core whose list it reads.
    Announcer(const StringList& answers, std::vector<std::string>& said)
        : answers_(answers), said_(said) {}
    void beforeInsert(int) override {}
    // An insert is announced after the row exists and a removal before the row goes, so item(row)
    // reads the answer in both cases.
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

PageCore::PageCore() = default;
PageCore::~PageCore() = default;

bool PageCore::keepsResults() const {
    return reading_.results.has_value();
}

// The attempt's content, with the pictures renumbered with their pairs as the program does.
void PageCore::useAttempt(const std::vector<int>& filePairs) {
    // filePairs[q - 1] is the file's question shown as attempt question q, counting from 1.
    filePairs_ = filePairs;
    attempt_ = attemptContent(reading_, filePairs);
    std::vector<int> withPicture;
    std::vector<DisplaySize> sizes;
    for (const PictureReference& picture : attempt_.pictures) {
        const auto fileQ =
            static_cast<std::size_t>(filePairs[static_cast<std::size_t>(picture.question - 1)]);
        // Pictures whose file question got no size from setPicture, or a width of 0, are left out.
        if (fileQ >= fileSizes_.size() || fileSizes_[fileQ].width <= 0) continue;
        withPicture.push_back(picture.question);
        if (sizes.size() <= static_cast<std::size_t>(picture.question))
            sizes.resize(static_cast<std::size_t>(picture.question) + 1, DisplaySize{0, 0});
        sizes[static_cast<std::size_t>(picture.question)] = fileSizes_[fileQ];
    }
    const ContentSet& set = attempt_.content;
    pictures_ = picturesFor(std::max(set.Danni[0].count(), set.Danni[1].count()), withPicture);
    pictures_.sizes = std::move(sizes);
    pictures_.windowCaption = reading_.content.Danni[3].item(0) + " - картина";
    // The recorder and the announcer are dropped before core_ is replaced, because both refer to
    // the old core or its list.
    recorder_.reset();
    announcer_.reset();
    core_ = std::make_unique<ZOR>(attempt_.content, pictures_);
}

// The window's start-up, then the learner hears the instructions once, as in the program.
void PageCore::load() {
    core_->Form_Load();
    // The instructions are queued before the announcer attaches, and rows filled during Form_Load
    // are not announced.
    const std::string instructions = simplified(core_->prowerkaText(0));
    if (!instructions.empty()) said_.push_back("Указание: " + instructions);
    announcer_ = std::make_unique<Announcer>(core_->Slowo(2), said_);
    core_->Slowo(2).setObserver(announcer_.get());
    // Each change of the count, and each verdict that becomes visible, is queued for the screen
    // reader.
    core_->onChange = [this](ZorChange what, int index) {
        if (what == ZorChange::Ndapis) said_.push_back(core_->ndapis() + ".");
        if ((what == ZorChange::ProwerkaText && index == 1) ||
            what == ZorChange::IndicatorVisible) {
            const Verdict verdict = core_->indicatorVerdict();
            if (core_->indicatorVisible() && verdict != Verdict::None) {
                said_.push_back(core_->prowerkaText(1) + ", " +
                                (verdict == Verdict::Right ? "верен" : "грешен") + " отговор.");
            }
        }
    };
}

// The file's question of the attempt's question q, 0 for none.
int PageCore::fileQuestion(int q) const {
    // Question numbers outside the attempt give 0.
    if (q < 1 || q > static_cast<int>(filePairs_.size())) return 0;
    return filePairs_[static_cast<std::size_t>(q - 1)];
}

std::string PageCore::describedPicture(int q) const {
    std::string description;
    for (const PictureReference& picture : attempt_.pictures) {
        // When several references name q, the last one's description is used.
        if (picture.question == q) description = picture.description;
    }
    return pictureName(attempt_.content, q, description);
}

// Runs a handler as the window does: a run-time error of the core is told, not thrown on.
template <typename F>
void PageCore::callCore(F&& handler) {
    // Errors are kept in error_ and not thrown on; state() delivers the latest one once. A later
    // error overwrites an earlier one.
    if (!core_) return;
    try {
        handler(*core_);
    } catch (const RunTimeError& error) {
        error_ = error.what();
    } catch (const std::exception& error) {
        error_ = error.what();
    }
}

int PageCore::read(std::string bytes, std::string defaultTitle) {
    bytes_ = std::move(bytes);
    defaultTitle_ = std::move(defaultTitle);
    reading_ = readZorFile(bytes_, defaultTitle_);
    // pairsPerAttempt is checked only for a sound file that keeps results, and a problem is
    // recorded against its own line.
    if (reading_.sound() && reading_.results && reading_.results->pairsPerAttempt > 0) {
        if (const auto problem =
                pairsPerAttemptProblem(reading_.content, reading_.results->pairsPerAttempt))
            addProblem(reading_.problems, reading_.results->pairsPerAttemptLine, *problem);
    }
    // The SHA-256 of the raw bytes ties kept records to this file; resume refuses a record with
    // another fingerprint.
    fingerprint_ = sha256Hex(bytes_);
    return static_cast<int>(reading_.problems.size());
}

void PageCore::setPicture(int q, int width, int height) {
    if (q < 1) return;
    // The vector grows with 0×0 entries, and q below 1 is ignored.
    if (fileSizes_.size() <= static_cast<std::size_t>(q))
        fileSizes_.resize(static_cast<std::size_t>(q) + 1, DisplaySize{0, 0});
    fileSizes_[static_cast<std::size_t>(q)] = {width, height};
}

std::string PageCore::info() const {
    json problems = json::array();
    for (const ZorFileProblem& problem : reading_.problems)
        problems.push_back(std::to_string(problem.line) + ": " + problem.message);
    return json{{"title", reading_.content.Danni[3].item(0)},
                {"results", keepsResults()},
                {"fingerprint", fingerprint_},
                {"problems", problems},
                {"maxName", kMaxLearnerNameLength},
                {"maxClass", kMaxClassLength}}
        .dump();
}

std::string PageCore::start(const std::string& name, const std::string& learnerClass,
                            std::uint64_t seed) {
    if (!reading_.sound()) return "Тестът има грешки.";
    const int pairs = pairCount(reading_.content);
    // pairsPerAttempt applies only when results are kept and it is positive; otherwise every pair
    // is used. Without results, drawPairs gets seed 0.
    const int count = keepsResults() && reading_.results->pairsPerAttempt > 0
                          ? reading_.results->pairsPerAttempt
                          : pairs;
    // The attempt is drawn first. With results kept, an empty name or class then returns its
    // message before load runs.
    useAttempt(keepsResults() ? drawPairs(pairs, count, seed) : drawPairs(pairs, pairs, 0));
    if (keepsResults()) {
        const std::string typedName = learnerText(name, kMaxLearnerNameLength);
        const std::string typedClass = learnerText(learnerClass, kMaxClassLength);
        if (typedName.empty()) return "Напишете името си.";
        if (typedClass.empty()) return "Напишете класа си.";
        record_ = newRecord(attempt_, fingerprint_, typedName, typedClass, localNow());
        fileName_ = attemptFileName(record_.learnerClass, record_.learnerName, record_.started,
                                    randomBits());
    }
    load();
    // The recorder attaches only after load.
    if (keepsResults()) recorder_ = std::make_unique<AttemptRecorder>(*core_, record_, nullptr);
    return "";
}

// Replays the kept attempt's steps through the core as the program does.
std::string PageCore::resume(const std::string& recordText, const std::string& fileName) {
    if (!reading_.sound() || !keepsResults()) return "Тестът не пази резултати.";
    auto read = readRecord(recordText);
    if (const auto* problem = std::get_if<RecordProblem>(&read)) return problem->reason;
    AttemptRecord record = std::get<AttemptRecord>(std::move(read));
    if (record.fingerprint != fingerprint_) return "Записът е от друг тест.";
    std::vector<int> filePairs;
    for (const ShownPair& pair : record.pairs)
        filePairs.push_back(pair.filePair);
    useAttempt(filePairs);
    record_ = std::move(record);
    fileName_ = fileName;
    std::string why;
    try {
        // load and the replay both run inside the try, so any std::exception becomes the reason
        // the resume fails.
        load();
        why = replaySteps(*core_, record_);
    } catch (const std::exception& error) {
        why = error.what();
    }
    if (!why.empty()) {
        // On failure the core is dropped, so state() returns "null".
        core_.reset();
        return why;
    }
    // Announcements produced by the replay are discarded, not spoken.
    said_.clear();
    // The recorder attaches after the replay, so the replayed steps are not recorded again.
    recorder_ = std::make_unique<AttemptRecorder>(*core_, record_, nullptr);
    return "";
}

void PageCore::select(int list, int row) {
    // Only lists 0 to 2 are accepted. Row -1 clears the selection, and rows out of range are
    // ignored.
    if (list < 0 || list > 2) return;
    callCore([&](ZOR& core) {
        if (row >= -1 && row < core.Slowo(list).listCount()) core.Slowo(list).setListIndex(row);
    });
}

void PageCore::reclick(int list) {
    callCore([&](ZOR& core) { core.reclickSlowo(static_cast<std::int16_t>(list)); });
}

void PageCore::press(int button) {
    callCore([&](ZOR& core) {
        // Read before the press, so the announcement comes only when this press enables the grade
        // button.
        const bool couldGrade = core.uprawl(2).enabled;
        core.pressUprawl(static_cast<std::int16_t>(button));
        // As in the window: the press that leaves no pair to record offers "Оцени" then.
        core.offerWaitingGrade();
        if (!couldGrade && core.uprawl(2).enabled) said_.push_back("„Оцени“ вече е достъпен.");
        // Pressing button 3 announces the explanation when there is one.
        if (button == 3 && !core.prowerkaText(0).empty())
            said_.push_back("Обяснение: " + simplified(core.prowerkaText(0)));
    });
}

void PageCore::pictureClick() {
    callCore([](ZOR& core) { core.Grafika_Click(0); });
}

void PageCore::closePicture() {
    callCore([](ZOR& core) { core.closePictureWindow(); });
}

std::string PageCore::state() {
    if (!core_) return "null";
    const ZOR& core = *core_;
    json lists = json::array();
    for (int i = 0; i < 3; ++i) {
        // Each list is diffed against what was last sent for that index.
        json list = changedRows(core.Slowo(i).rows(), sentRows_[i]);
        list["selected"] = core.Slowo(i).listIndex();
        list["look"] = look(core.slowoLook(i));
        lists.push_back(std::move(list));
    }
    json window = nullptr;
    // pictureWindow stays null while the core has no picture window.
    if (const ZOR_Graphika* g = core.graphika()) {
        window = {{"visible", g->visible()},
                  {"caption", g->caption()},
                  {"file", fileQuestion(g->picture())},
                  {"name", describedPicture(g->picture())},
                  {"width", g->displayWidth() / 15},
                  {"height", g->displayHeight() / 15}};
    }
    json state = {
        {"caption", core.caption()},
        {"geometry", geometryOf(core)},
        {"lists", lists},
        {"buttons", buttonsOf(core)},
        {"count", core.ndapis()},
        {"countLook", look(core.ndapisLook())},
        {"formBack", cssColour(core.formBack())},
        {"explanation", shown(core.prowerkaText(0))},
        {"explanationLook", look(core.prowerkaLook())},
        {"indicator", indicatorOf(core)},
        {"preview",
         {{"file", fileQuestion(core.previewPicture())},
          {"name", describedPicture(core.previewPicture())}}},
        {"pictureWindow", window},
        {"gradeWaiting", core.gradeWaiting()},
        {"said", said_},
        {"error", error_},
    };
    if (keepsResults()) {
        state["record"] = {{"finished", record_.finished()},
                           {"name", record_.learnerName},
                           {"class", record_.learnerClass},
                           {"fileName", fileName_}};
    }
    // Clearing after serializing delivers each announcement and error exactly once.
    said_.clear();
    error_.clear();
    return state.dump();
}

std::string PageCore::record() const {
    // Gives an empty string when results are not kept or no attempt has started.
    return keepsResults() && core_ ? writeRecord(record_) : std::string();
}

}  // namespace zor::web
