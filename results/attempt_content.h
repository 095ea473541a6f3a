#pragma once

// The content of one attempt. A test may ask only some of its pairs in each attempt, drawn
// at random so that neighbours get different tests; the expressions without a partner
// always come along. The attempt's content is an ordinary content set, so the test window
// runs it as any other; its pictures and explanations follow their pairs to new numbers.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "content/content_set.h"
#include "content/zor_file.h"
#include "results/attempt_record.h"

namespace zor {

struct AttemptContent {
    ContentSet content;
    std::vector<PictureReference> pictures;  // question numbers of the attempt
    std::vector<int> filePairs;              // the file's pair numbers, ascending, from 1
    int pairsInFile = 0;
};

// Pairs of a test: the count of the shorter list (expressions without a partner stand on
// one side only).
int pairCount(const ContentSet& content);

// Why `count` pairs per attempt cannot be asked of this test, in Bulgarian, or nothing.
// "Оцени" needs answers three times the right expressions left, so the drawn pairs must be
// at least three times the right expressions without a partner.
std::optional<std::string> pairsPerAttemptProblem(const ContentSet& content, int count);

// `count` of the pair numbers 1..pairsInFile, ascending, chosen uniformly with the seed;
// all of them when count reaches pairsInFile.
std::vector<int> drawPairs(int pairsInFile, int count, std::uint64_t seed);

// The attempt's content with the given pairs (ascending numbers of the file's pairs).
AttemptContent attemptContent(const ZorFileReading& reading, const std::vector<int>& filePairs);

// A new attempt's id: kAttemptIdDigits hexadecimal digits of the system's random source.
std::string newAttemptId();

// A new record of an attempt at this content, without steps, with a new id. The name and class pass
// through learnerText; either empty after it is refused (std::invalid_argument).
AttemptRecord newRecord(const AttemptContent& attempt, const std::string& fingerprint,
                        const std::string& learnerName, const std::string& learnerClass,
                        Timestamp started);

}  // namespace zor
