#pragma once

// A test printed for a class without computers: each variant is a page (or more) with the
// left expressions numbered and the right ones lettered, and an answer key of its own. A
// test that asks only some pairs in each attempt gives each variant its own draw, as the
// test window gives each learner; every variant has its own order on both sides.

#include <cstdint>
#include <string>
#include <vector>

#include "content/zor_file.h"

namespace zor {

// A numbered expression of the left list, with the line its answer is written on.
struct WorksheetRow {
    int number = 0;  // 1, 2, ...
    std::string text;
    std::string answer;  // the letter of its partner; empty for an expression without one
    // The pair's picture as the test file names it (relative to the file), or empty.
    std::string picture;
    std::string pictureDescription;
};

// A lettered expression of the right list.
struct WorksheetChoice {
    std::string letter;
    std::string text;
    int number = 0;  // the row it answers; 0 for an expression without a partner
};

struct WorksheetVariant {
    std::string name;            // "А", "Б", ...; empty when the worksheet has one variant
    std::vector<int> filePairs;  // the file's pairs it asks, ascending, from 1
    std::vector<WorksheetRow> rows;
    std::vector<WorksheetChoice> choices;  // in lettered order
};

struct Worksheet {
    std::string title;
    std::vector<std::string> instructions;  // the test's lines, an empty one kept
    std::vector<WorksheetVariant> variants;
};

// At most this many variants: one a letter of the alphabet below.
constexpr int kMaxWorksheetVariants = 27;

// The letter of the index-th choice (from 0): the Bulgarian alphabet without "й", "ъ" and
// "ь", which begin no word and are easily taken for "и", "б" and each other: "а" ... "я"
// (27 letters), then "аа", "аб", ... as a spreadsheet names its columns.
std::string choiceLetter(int index);
// The name of the index-th variant: the same letters in capitals, "А", "Б", ...
std::string variantName(int index);

// The worksheet of a sound test in `variants` variants (1..kMaxWorksheetVariants), its draws
// and orders made from `seed`: the same seed gives the same worksheet. When the test asks
// fewer pairs per attempt than it has, each variant draws that many, a different set of
// pairs from the variants before it wherever the test has enough; the expressions without
// a partner come in every variant. Throws std::invalid_argument for a count out of range.
Worksheet makeWorksheet(const ZorFileReading& test, int variants, std::uint64_t seed);

}  // namespace zor
