#include "worksheet/pages.h"

namespace zor {

std::vector<std::size_t> pageStarts(const std::vector<PageBlock>& blocks, double firstPage,
                                    double otherPages) {
    std::vector<std::size_t> starts{0};
    double room = firstPage;
    double used = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (used > 0 && used + blocks[i].height > room) {
            // The headings just before this block go along with it, unless they began the
            // page themselves.
            std::size_t start = i;
            while (start > starts.back() && blocks[start - 1].keepWithNext)
                --start;
            if (start == starts.back()) start = i;
            starts.push_back(start);
            room = otherPages;
            used = 0;
            for (std::size_t j = start; j < i; ++j)
                used += blocks[j].height;
        }
        used += blocks[i].height;
    }
    return starts;
}

}  // namespace zor
