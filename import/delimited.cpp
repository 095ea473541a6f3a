#include "import/delimited.h"

namespace zor::import {

DelimitedText splitDelimited(std::string_view text, char separator) {
    DelimitedText out;
    int line = 1;
    std::size_t pos = 0;
    const auto atLineEnd = [&](std::size_t p) {
        return p >= text.size() || text[p] == '\n' || text[p] == '\r';
    };
    // Past the line end at p (LF, CR LF or CR alone).
    const auto skipLineEnd = [&](std::size_t& p) {
        if (p < text.size() && text[p] == '\r') ++p;
        if (p < text.size() && text[p] == '\n') ++p;
        ++line;
    };
    while (pos < text.size()) {
        Record record{line, {}};
        for (;;) {
            std::string cell;
            if (pos < text.size() && text[pos] == '"') {
                const int opened = line;
                bool closed = false;
                for (++pos; pos < text.size(); ++pos) {
                    const char c = text[pos];
                    if (c == '"') {
                        if (pos + 1 < text.size() && text[pos + 1] == '"') {
                            cell += '"';
                            ++pos;
                            continue;
                        }
                        closed = true;
                        ++pos;
                        break;
                    }
                    if (c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') continue;
                    if (c == '\n' || c == '\r') ++line;
                    cell += c == '\r' ? '\n' : c;
                }
                if (!closed) {
                    out.problem = ImportProblem{opened,
                                                {},
                                                "Кавичката, която отваря клетка на този ред, "
                                                "не е затворена до края на файла."};
                    return out;
                }
                // Blanks a sheet may leave after the closing quote.
                while (pos < text.size() && text[pos] == ' ')
                    ++pos;
                if (!atLineEnd(pos) && text[pos] != separator) {
                    out.problem = ImportProblem{line,
                                                {},
                                                "След затварящата кавичка на клетка следва "
                                                "текст; кавичка в клетка се пише двойна (\"\")."};
                    return out;
                }
            } else {
                while (!atLineEnd(pos) && text[pos] != separator)
                    cell += text[pos++];
            }
            record.cells.push_back(std::move(cell));
            if (pos < text.size() && text[pos] == separator) {
                ++pos;
                continue;
            }
            skipLineEnd(pos);
            break;
        }
        out.records.push_back(std::move(record));
    }
    return out;
}

}  // namespace zor::import
