/*
 * Makes the printed worksheet from a test that has been read. For each variant it draws the file's
 * pairs to ask, drawing again when a draw repeats an earlier variant's. It then shuffles both
 * sides with an engine of the variant's own, numbers the left side and letters the right. Every
 * draw seed and order seed comes from the one seed through mixed(), even counters for draws and
 * odd ones for orders, so the same seed and variant count give the same worksheet. Rows are built
 * before choices because each partnered choice looks up its partner's row and writes its letter
 * into that row's answer.
 */
#include "worksheet/worksheet.h"

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <set>
#include <stdexcept>

#include "results/attempt_content.h"

namespace zor {

namespace {

// The Bulgarian alphabet without "й", "ъ" and "ь", in UTF-8.
constexpr std::array<const char*, 27> kSmall{"а", "б", "в", "г", "д", "е", "ж", "з", "и",
                                             "к", "л", "м", "н", "о", "п", "р", "с", "т",
                                             "у", "ф", "х", "ц", "ч", "ш", "щ", "ю", "я"};
constexpr std::array<const char*, 27> kCapital{"А", "Б", "В", "Г", "Д", "Е", "Ж", "З", "И",
                                               "К", "Л", "М", "Н", "О", "П", "Р", "С", "Т",
                                               "У", "Ф", "Х", "Ц", "Ч", "Ш", "Щ", "Ю", "Я"};

// The index-th name over `letters`, from 0: one letter, then two, ... (bijective base 27).
std::string lettered(int index, const std::array<const char*, 27>& letters) {
    if (index < 0) throw std::invalid_argument("a letter is named from 0");
    std::string name;
    // Bijective base 27 has no zero digit, so one is taken off before each digit. Index 27 gives n
    // = 28, then 27 % 27 = 0 gives "а" and n becomes 1; 0 again gives "а", so the name is "аа".
    // Index 26 stays one letter, "я".
    long long n = static_cast<long long>(index) + 1;
    while (n > 0) {
        --n;
        // The letters come least significant first, so each is inserted in front; each is a whole
        // UTF-8 string of two bytes, never split.
        name.insert(0, letters[static_cast<std::size_t>(n % 27)]);
        n /= 27;
    }
    return name;
}

// Spreads a seed and a counter over 64 bits (SplitMix64), so that neighbouring counters
// give unrelated engines.
std::uint64_t mixed(std::uint64_t seed, std::uint64_t counter) {
    // counter + 1 keeps counter 0 from leaving the seed unmoved by the first step.
    std::uint64_t z = seed + 0x9e3779b97f4a7c15ULL * (counter + 1);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// Fisher-Yates with the engine's own numbers: the same order on every standard library.
template <typename T>
void shuffled(std::vector<T>& items, std::mt19937_64& engine) {
    // Walks down from the end, swapping position i-1 with a drawn j in 0..i-1; a list of 0 or 1
    // items is left as it is.
    for (std::size_t i = items.size(); i > 1; --i) {
        const auto j = static_cast<std::size_t>(engine() % i);
        std::swap(items[i - 1], items[j]);
    }
}

// Splits at '\n' and drops one '\r' before it, so CRLF text gives the same lines. An empty line
// between two breaks is kept, a final break adds no empty last line, and an empty text gives no
// lines.
std::vector<std::string> instructionLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// An expression of either side before it is numbered or lettered: the index in its list of
// the file, and its pair (from 1) or 0.
struct Entry {
    int index;
    int pair;
};

WorksheetVariant variantOf(const ZorFileReading& test, const std::vector<int>& filePairs,
                           std::mt19937_64& engine) {
    const ContentSet& content = test.content;
    const int pairs = pairCount(content);
    std::array<std::vector<Entry>, 2> sides;
    for (std::size_t side = 0; side < 2; ++side) {
        // Pair k of the file is item k-1 on both sides; items from `pairs` upwards have no partner
        // and get pair 0, so every variant carries them.
        for (const int k : filePairs)
            sides[side].push_back({k - 1, k});
        for (int i = pairs; i < content.Danni[side].count(); ++i)
            sides[side].push_back({i, 0});
        shuffled(sides[side], engine);
    }
    // Pictures are found by the pair they belong to; if two name the same question, emplace keeps
    // the first.
    std::map<int, const PictureReference*> pictures;
    for (const PictureReference& picture : test.pictures)
        pictures.emplace(picture.question, &picture);

    WorksheetVariant variant;
    variant.filePairs = filePairs;
    std::map<int, int> rowOfPair;
    for (const Entry& left : sides[0]) {
        WorksheetRow row;
        row.number = static_cast<int>(variant.rows.size()) + 1;
        row.text = content.Danni[0].item(left.index);
        if (const auto found = pictures.find(left.pair);
            left.pair != 0 && found != pictures.end()) {
            row.picture = found->second->path;
            row.pictureDescription = found->second->description;
        }
        // Records the row number pair k landed on, which the right side then looks up.
        if (left.pair != 0) rowOfPair[left.pair] = row.number;
        variant.rows.push_back(std::move(row));
    }
    for (const Entry& right : sides[1]) {
        WorksheetChoice choice;
        choice.letter = choiceLetter(static_cast<int>(variant.choices.size()));
        choice.text = content.Danni[1].item(right.index);
        if (right.pair != 0) {
            // at() would throw for a pair with no left row; both sides are built from the same
            // filePairs, so each partnered choice finds its row.
            choice.number = rowOfPair.at(right.pair);
            variant.rows[static_cast<std::size_t>(choice.number - 1)].answer = choice.letter;
        }
        variant.choices.push_back(std::move(choice));
    }
    return variant;
}

}  // namespace

std::string choiceLetter(int index) {
    return lettered(index, kSmall);
}

std::string variantName(int index) {
    return lettered(index, kCapital);
}

Worksheet makeWorksheet(const ZorFileReading& test, int variants, std::uint64_t seed) {
    if (variants < 1 || variants > kMaxWorksheetVariants)
        throw std::invalid_argument("a worksheet has 1 to 27 variants");
    const ContentSet& content = test.content;
    Worksheet sheet;
    sheet.title = content.Danni[3].item(0);
    sheet.instructions = instructionLines(content.Ukazanie);

    const int pairs = pairCount(content);
    // A test with no results settings, or with 0 per attempt, asks all its pairs; 8 per attempt in
    // a file of 12 asks 8, and 20 asks the 12.
    const int perAttempt = test.results ? test.results->pairsPerAttempt : 0;
    const int count = perAttempt > 0 ? std::min(perAttempt, pairs) : pairs;
    // A draw that an earlier variant has is drawn again, a few times: with 8 of 12 pairs
    // two variants seldom meet, with 11 of 12 they soon must.
    constexpr int kDrawsTried = 16;
    std::set<std::vector<int>> drawn;
    for (int v = 0; v < variants; ++v) {
        std::vector<int> filePairs;
        // If all 16 tries repeat an earlier draw, the last one is kept and the variant repeats it.
        for (int attempt = 0; attempt < kDrawsTried; ++attempt) {
            // v * 16 + attempt differs for every try, and doubled it stays even, apart from the
            // odd counters 2v + 1 of the orders: variant 1, try 2 gives 18, mixed as 36.
            const auto counter =
                static_cast<std::uint64_t>(v) * kDrawsTried + static_cast<std::uint64_t>(attempt);
            filePairs = drawPairs(pairs, count, mixed(seed, 2 * counter));
            if (!drawn.count(filePairs)) break;
        }
        drawn.insert(filePairs);
        std::mt19937_64 engine(mixed(seed, 2 * static_cast<std::uint64_t>(v) + 1));
        WorksheetVariant variant = variantOf(test, filePairs, engine);
        // A single variant stays unnamed, so its page shows no variant letter.
        if (variants > 1) variant.name = variantName(v);
        sheet.variants.push_back(std::move(variant));
    }
    return sheet;
}

}  // namespace zor
