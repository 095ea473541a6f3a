#pragma once

// Reading the repository's own files (examples, sample files) and telling a reading's
// problems, for the suites of the readers and importers.

#include <fstream>
#include <sstream>
#include <string>

#include "content/zor_file.h"

namespace zor::support {

// The bytes of a file of the source tree, named relative to its root; empty if missing.
inline std::string sourceFileBytes(const std::string& relative) {
    std::ifstream in(std::string(ZOR_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// "LINE: message" lines, for a failed expectation's message.
inline std::string problemsOf(const ZorFileReading& reading) {
    std::string out;
    for (const ZorFileProblem& p : reading.problems)
        out += std::to_string(p.line) + ": " + p.message + "\n";
    return out;
}

}  // namespace zor::support
