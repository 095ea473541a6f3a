// Fuzz target for the test-file reader: any bytes must give either problems or a content
// set that keeps every content rule, and the test window's core must then start on it
// without a run-time error.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "content/numeric.h"
#include "content/picture_set.h"
#include "content/text.h"
#include "content/zor_file.h"
#include "test_window/zor.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

// A text as the reader keeps it: well-formed UTF-8 in composed form, no control or
// invisible character, no blank at either end, within its length.
void checkText(const std::string& text, int maxLength, bool trimmed = true) {
    for (std::size_t pos = 0; pos < text.size(); pos += zor::utf8SequenceLength(text, pos))
        require(zor::utf8SequenceLength(text, pos) > 0);
    require(!zor::firstRefusedCharacter(text));
    require(zor::nfc(text) == text);
    require(zor::codePointCount(text) <= static_cast<std::size_t>(maxLength));
    if (trimmed) require(zor::trimBlanks(text) == text);
}

void checkSide(const zor::ContentList& list) {
    require(list.count() >= 1 && list.count() <= zor::kMaxExpressionsPerSide);
    std::set<std::string> seen;
    for (const std::string& text : list.items()) {
        require(!text.empty());
        checkText(text, zor::kMaxExpressionLength);
        require(seen.insert(text).second);
    }
}

void checkSound(const zor::ZorFileReading& reading) {
    const zor::ContentSet& set = reading.content;
    checkSide(set.Danni[0]);
    checkSide(set.Danni[1]);
    require(set.Danni[3].count() == 6);
    const int pairs = std::min(set.Danni[0].count(), set.Danni[1].count());
    for (int k = pairs + 1; k < set.Otgowor.front().count(); ++k)
        require(set.explanationFlag(k) == 0);
    for (const zor::PictureReference& picture : reading.pictures) {
        require(picture.question >= 1 && picture.question <= pairs);
        checkText(picture.description, zor::kMaxPictureDescriptionLength);
    }
    checkText(set.Danni[3].item(0), zor::kMaxTitleLength);

    std::vector<int> withPicture;
    for (const zor::PictureReference& picture : reading.pictures)
        withPicture.push_back(picture.question);
    const zor::PictureSet pictures =
        zor::picturesFor(std::max(set.Danni[0].count(), set.Danni[1].count()), withPicture);
    zor::ZOR core(set, pictures);
    core.Form_Load();  // a RunTimeError escapes and ends the run as a crash
    core.pressUprawl(0);
    core.pressUprawl(3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const zor::ZorFileReading reading = zor::readZorFile(bytes, "fuzz");
    require(reading.problems.size() <= static_cast<std::size_t>(zor::kMaxProblems));
    int line = 1;
    for (const zor::ZorFileProblem& problem : reading.problems) {
        require(problem.line >= line && !problem.message.empty());
        line = problem.line;
    }
    if (reading.sound()) checkSound(reading);
    return 0;
}
