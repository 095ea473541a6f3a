#pragma once

// The learner's test as one web page: a single HTML file that holds the test file, its
// pictures and the program's core compiled to WebAssembly, and opens from disk in a browser
// without a network. The page's template and the core come from the build (web/page/,
// web/wasm/); this puts the test into them. Decoding and scaling the pictures is the
// toolkit's: it reaches here through PictureShrinker.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zor::web {

// A picture as the page shows it: already scaled to the size the picture window shows.
struct PagePicture {
    int question = 0;  // the file's pair number, from 1
    int width = 0;     // pixels, as the picture window shows it
    int height = 0;
    std::string mediaType;  // "image/jpeg" or "image/png"
    std::string bytes;
};

struct PageParts {
    std::string_view pageTemplate;  // web/page/zor-test.html
    std::string_view coreScript;    // the core's loader (zor-core.js)
    std::string_view coreWasm;      // the core itself, gzip-compressed (zor-core.wasm.gz)
};

struct PageTest {
    std::string_view fileBytes;  // the test file as it is on disk
    std::string name;            // the title where the file gives none: the file's name
    std::vector<PagePicture> pictures;
    // What the page shows before its core is ready (JSON, from PageCore run here): the
    // test's info and, for a test that starts without the learner's name, its first state.
    std::string start = "null";
};

// What the page shows before its core is ready: the core run here as the page runs it. A test
// that asks for the learner's name starts with that form; any other, with the window in its
// first state, which is the same at every opening (all pairs, in their order).
std::string startingState(const PageTest& test);

// The page's HTML text, or nothing when a part lacks the place the template keeps for it.
std::optional<std::string> webPage(const PageParts& parts, const PageTest& test);

// RFC 4648 base64, with padding.
std::string base64(std::string_view bytes);

}  // namespace zor::web
