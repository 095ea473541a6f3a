#pragma once

// Where the pages of a worksheet break. The painter measures each block (the heading, an
// instruction line, a row) and the core decides where each page begins, so that the pages
// can be counted before the first is painted.

#include <cstddef>
#include <vector>

namespace zor {

struct PageBlock {
    double height = 0;  // in any unit, the same as the pages'
    // A heading: it goes to the next page with the block after it rather than end a page.
    bool keepWithNext = false;
};

// The index of the first block of every page, the first page `firstPage` high and the
// others `otherPages`. A block taller than a page stands alone on its page (it is cut).
// No blocks: one empty page, {0}.
std::vector<std::size_t> pageStarts(const std::vector<PageBlock>& blocks, double firstPage,
                                    double otherPages);

}  // namespace zor
