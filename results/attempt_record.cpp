/*
 * Writes an AttemptRecord as JSON text and keeps the text rules the record depends on: cleaning
 * what a learner typed, the grade text, and which recorded steps still stand after take-backs.
 * Every string goes through appendString, so keys and values are escaped alike. The lists are laid
 * out one element a line, and the grade falls back to kUnfinishedGrade while the record has none.
 */
#include "results/attempt_record.h"

// The record's writer and the texts it keeps; its reader is in record_reader.cpp.

#include <algorithm>

#include "content/numeric.h"
#include "content/text.h"

namespace zor {

namespace {

constexpr const char* kChoose = "Избрах";
constexpr const char* kExplain = "Обясни";

// Counts UTF-8 sequences, not bytes. A byte of length 0 still advances by one, so the loop ends.
// Example: "Ана" (6 bytes) with maxLength 2 stops at byte 4 and keeps "Ан"; maxLength 0 keeps
// nothing.
std::string cutToCharacters(std::string text, int maxLength) {
    std::size_t pos = 0;
    for (int n = 0; n < maxLength && pos < text.size(); ++n)
        pos += std::max<std::size_t>(1, utf8SequenceLength(text, pos));
    // The min keeps the resize within the text should the last sequence step past its end.
    text.resize(std::min(pos, text.size()));
    return text;
}

// The record's text is written here rather than through a JSON tree: it is rewritten after
// every step, and a tree of a 2,000-pair record costs several milliseconds.
void appendString(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t pos = 0; pos < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[pos]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++pos;
        } else if (c < 0x20 || c == 0x7F) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
            ++pos;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
            ++pos;
        } else if (const std::size_t length = utf8SequenceLength(text, pos); length > 0) {
            out.append(text.substr(pos, length));
            pos += length;
        } else {
            out += "\uFFFD";  // never from the reader or learnerText; kept rather than lost
            ++pos;
        }
    }
    out += '"';
}

void appendField(std::string& out, std::string_view key, std::string_view value) {
    appendString(out, key);
    out += ": ";
    appendString(out, value);
}

}  // namespace

std::string learnerText(std::string_view typed, int maxLength) {
    std::string kept;
    bool blank = false;
    for (std::size_t pos = 0; pos < typed.size();) {
        const std::size_t length = utf8SequenceLength(typed, pos);
        if (length == 0) {
            ++pos;  // a broken byte is no character
            continue;
        }
        // Line and paragraph separators count as blanks. The flag is set only once something is
        // kept, and a space is written only before the next kept character, so leading and
        // trailing blanks vanish: "  Иван \t Петров " gives "Иван Петров". An invisible character
        // leaves no gap.
        const char32_t c = nextCodePoint(typed, pos);
        if (isBlank(c) || isControl(c) || c == 0x2028 || c == 0x2029) {
            blank = !kept.empty();
        } else if (!isInvisible(c)) {
            if (blank) kept += ' ';
            blank = false;
            appendUtf8(kept, c);
        }
    }
    // Composing before cutting makes the limit count composed characters.
    return cutToCharacters(nfc(kept), maxLength);
}

int gradePercent(int correct, int pairs) {
    // Dividing in double keeps the fraction for rounding: 2 of 3 gives 66.67, then 67.
    const double count = correct;
    return roundToInt16(count * 100 / pairs);
}

std::string gradeText(int correct, int pairs) {
    return percentGradeText(gradePercent(correct, pairs));
}

std::string percentGradeText(int percent) {
    return "Верни: " + decimalText(percent) + "%";
}

// A take-back removes the earliest standing step with the same left and right; one with no match
// changes nothing. Example: record A–1, record B–2, take back A–1, record A–3 leaves B–2, A–3.
std::vector<const Step*> standingSteps(const AttemptRecord& record) {
    std::vector<const Step*> standing;
    for (const Step& step : record.steps) {
        if (step.kind == StepKind::Recorded) {
            standing.push_back(&step);
        } else {
            const auto found = std::find_if(standing.begin(), standing.end(), [&](const Step* s) {
                return s->left == step.left && s->right == step.right;
            });
            if (found != standing.end()) standing.erase(found);
        }
    }
    return standing;
}

std::vector<Answer> finalAnswers(const AttemptRecord& record) {
    std::vector<Answer> answers;
    for (const Step* step : standingSteps(record))
        answers.push_back({step->left, step->right, step->correct});
    return answers;
}

namespace {

// The lines of the record's lists, one pair or step a line.
void appendPairs(std::string& out, const std::vector<ShownPair>& pairs) {
    // An empty list writes nothing between the brackets.
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const ShownPair& pair = pairs[i];
        out += i == 0 ? "\n\t\t{" : ",\n\t\t{";
        appendField(out, "left", pair.left);
        out += ", ";
        appendField(out, "right", pair.right);
        out += ", \"file_pair\": " + decimalText(pair.filePair) + "}";
    }
}

void appendUnpaired(std::string& out, const std::array<std::vector<std::string>, 2>& unpaired) {
    for (int side = 0; side < 2; ++side) {
        out += side == 0 ? "\n\t\t\"left\": [" : ",\n\t\t\"right\": [";
        const std::vector<std::string>& list = unpaired[static_cast<std::size_t>(side)];
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (i > 0) out += ", ";
            appendString(out, list[i]);
        }
        out += "]";
    }
}

void appendSteps(std::string& out, const std::vector<Step>& steps) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        out += i == 0 ? "\n\t\t{" : ",\n\t\t{";
        // Only recorded steps carry a button; taken-back steps still carry their verdict and time.
        if (step.kind == StepKind::Recorded) {
            appendField(out, "action", "recorded");
            out += ", ";
            appendField(out, "button", step.button == StepButton::Explain ? kExplain : kChoose);
        } else {
            appendField(out, "action", "taken back");
        }
        out += ", ";
        appendField(out, "left", step.left);
        out += ", ";
        appendField(out, "right", step.right);
        out += ", ";
        appendField(out, "verdict", step.correct ? "right" : "wrong");
        out += ", ";
        appendField(out, "at", isoText(step.at));
        out += "}";
    }
}

}  // namespace

std::string writeRecord(const AttemptRecord& record) {
    // One pair and one step a line, so that a person can read the record as a list.
    std::string out;
    // Only a capacity guess from the list sizes; the text grows past it if needed.
    out.reserve(512 + record.pairs.size() * 96 + record.steps.size() * 160);
    out += "{\n\t\"format\": \"";
    out += kResultFormat;
    out += "\",\n\t\"version\": " + decimalText(kResultVersion) + ",\n\t";
    // The id is left out when empty, as in records of older programs.
    if (!record.attempt.empty()) {
        appendField(out, "attempt", record.attempt);
        out += ",\n\t";
    }
    out += "\"test\": {\n\t\t";
    appendField(out, "title", record.title);
    out += ",\n\t\t";
    appendField(out, "sha256", record.fingerprint);
    out += ",\n\t\t\"pairs_in_file\": " + decimalText(record.pairsInFile) + "\n\t},\n";
    out += "\t\"learner\": {\n\t\t";
    appendField(out, "name", record.learnerName);
    out += ",\n\t\t";
    appendField(out, "class", record.learnerClass);
    out += "\n\t},\n\t";
    appendField(out, "started", isoText(record.started));
    out += ",\n\t";
    appendField(out, "ended", isoText(record.ended));
    out += ",\n\t\"pairs\": [";
    appendPairs(out, record.pairs);
    out += "\n\t],\n\t\"unpaired\": {";
    appendUnpaired(out, record.unpaired);
    out += "\n\t},\n\t\"steps\": [";
    appendSteps(out, record.steps);
    out += "\n\t],\n\t";
    appendField(out, "grade", record.finished() ? record.grade : kUnfinishedGrade);
    out += "\n}\n";
    return out;
}

}  // namespace zor
