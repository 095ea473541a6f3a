/*
 * Builds what one attempt asks from a read test file and opens its record. pairsPerAttemptProblem
 * checks a requested count, and drawPairs turns the count into ascending file pair numbers.
 * attemptContent copies those pairs, then every expression without a partner, into a fresh content
 * set, and moves explanations and pictures to the new question numbers. newRecord reads that
 * content back, so it relies on question k of the content being file pair filePairs[k-1].
 */
#include "results/attempt_content.h"

#include <algorithm>
#include <numeric>
#include <random>
#include <stdexcept>

#include "content/numeric.h"
#include "results/file_names.h"

namespace zor {

// Items past this index on the longer side have no partner: 10 left and 12 right give 10 pairs and
// 2 unpaired right expressions.
int pairCount(const ContentSet& content) {
    return std::min(content.Danni[0].count(), content.Danni[1].count());
}

std::optional<std::string> pairsPerAttemptProblem(const ContentSet& content, int count) {
    const int pairs = pairCount(content);
    if (count < 1) return "Броят на двойките за един опит трябва да е поне 1.";
    const int unpairedRight = content.Danni[1].count() - pairs;
    // Asking every pair (count at or above pairs) is never refused. Example: 10 pairs and 2
    // unpaired right give a threshold of 6, so count 5 is refused and count 6 passes.
    if (count < pairs && count < 3 * unpairedRight) {
        return "При " + decimalText(unpairedRight) +
               " десни израза без двойка всеки опит трябва да има поне " +
               decimalText(3 * unpairedRight) + " двойки, за да може да се оцени.";
    }
    return std::nullopt;
}

std::vector<int> drawPairs(int pairsInFile, int count, std::uint64_t seed) {
    std::vector<int> all(static_cast<std::size_t>(pairsInFile));
    std::iota(all.begin(), all.end(), 1);
    // A negative count is clamped to 0 by the max below and yields an empty draw.
    if (count >= pairsInFile) return all;
    std::mt19937_64 engine(seed);
    std::vector<int> chosen;
    std::sample(all.begin(), all.end(), std::back_inserter(chosen), std::max(count, 0), engine);
    return chosen;  // std::sample keeps the order of the source
}

AttemptContent attemptContent(const ZorFileReading& reading, const std::vector<int>& filePairs) {
    const ContentSet& file = reading.content;
    const int pairs = pairCount(file);
    AttemptContent attempt;
    attempt.pairsInFile = pairs;
    attempt.filePairs = filePairs;
    for (std::size_t i = 0; i < filePairs.size(); ++i) {
        // Numbers must lie in 1..pairs and strictly ascend, so a duplicate throws too; an empty
        // list passes.
        if (filePairs[i] < 1 || filePairs[i] > pairs || (i > 0 && filePairs[i] <= filePairs[i - 1]))
            throw std::invalid_argument("pair numbers must ascend within the file's pairs");
    }
    ContentSet& set = attempt.content;
    // Maps a file pair number to its question number in the attempt; index 0 is unused and 0 means
    // not drawn.
    std::vector<int> newNumber(static_cast<std::size_t>(pairs) + 1, 0);
    std::vector<std::string> flags{file.Otgowor.empty() ? std::string("Ima li obqsneniq")
                                                        : file.Otgowor.front().item(0)};
    set.Otgowor.emplace_back();
    for (int side = 0; side < 2; ++side) {
        const ContentList& list = file.Danni[static_cast<std::size_t>(side)];
        std::vector<std::string> items;
        // Drawn pairs come first, so question i+1 is file pair filePairs[i]. Unpaired items follow
        // in their order: with filePairs {2,5}, pairs 5 and 7 right items, this takes indices 1,
        // 4, 5, 6.
        for (const int k : filePairs)
            items.push_back(list.item(k - 1));
        for (int i = pairs; i < list.count(); ++i)
            items.push_back(list.item(i));
        set.Danni[static_cast<std::size_t>(side)] = ContentList(std::move(items));
    }
    for (std::size_t i = 0; i < filePairs.size(); ++i) {
        const int k = filePairs[i];
        newNumber[static_cast<std::size_t>(k)] = static_cast<int>(i) + 1;
        // Without an answer list, each drawn pair gets the flag "0".
        flags.push_back(file.Otgowor.empty() ? "0" : file.Otgowor.front().item(k));
        set.Otgowor.push_back(file.explanationLines(k));
    }
    set.Otgowor.front() = ContentList(std::move(flags));
    set.Danni[3] = file.Danni[3];
    set.Ukazanie = file.Ukazanie;
    for (const PictureReference& picture : reading.pictures) {
        // Pictures of out-of-range questions or of pairs not drawn are dropped. With filePairs
        // {2,5}, a picture of question 5 becomes question 2.
        if (picture.question < 1 || picture.question > pairs) continue;
        const int q = newNumber[static_cast<std::size_t>(picture.question)];
        if (q == 0) continue;
        PictureReference moved = picture;
        moved.question = q;
        attempt.pictures.push_back(std::move(moved));
    }
    return attempt;
}

std::string newAttemptId() {
    return hex64(randomBits()) + hex64(randomBits());
}

AttemptRecord newRecord(const AttemptContent& attempt, const std::string& fingerprint,
                        const std::string& learnerName, const std::string& learnerClass,
                        Timestamp started) {
    AttemptRecord record;
    record.attempt = newAttemptId();
    // A title taken from the file's name may hold anything a file name can.
    record.title = learnerText(attempt.content.Danni[3].item(0), kMaxTitleLength);
    if (record.title.empty()) record.title.push_back('?');
    record.fingerprint = fingerprint;
    record.pairsInFile = attempt.pairsInFile;
    record.learnerName = learnerText(learnerName, kMaxLearnerNameLength);
    record.learnerClass = learnerText(learnerClass, kMaxClassLength);
    if (record.learnerName.empty() || record.learnerClass.empty())
        throw std::invalid_argument("a record needs the learner's name and class");
    // Both times start equal; ended moves as steps are added.
    record.started = record.ended = started;
    const ContentSet& set = attempt.content;
    const int pairs = pairCount(set);
    for (int k = 0; k < pairs; ++k) {
        record.pairs.push_back({set.Danni[0].item(k), set.Danni[1].item(k),
                                attempt.filePairs[static_cast<std::size_t>(k)]});
    }
    for (int side = 0; side < 2; ++side) {
        const ContentList& list = set.Danni[static_cast<std::size_t>(side)];
        // Items past the pair count on each side are the expressions without a partner.
        for (int i = pairs; i < list.count(); ++i)
            record.unpaired[static_cast<std::size_t>(side)].push_back(list.item(i));
    }
    return record;
}

}  // namespace zor
