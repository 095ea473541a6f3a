#include "content/test_paths.h"

#include <vector>

#include "content/path_text.h"

namespace zor {

namespace fs = std::filesystem;

namespace {

fs::path withoutTrailingSeparator(fs::path path) {
    if (!path.has_filename() && path.has_relative_path()) return path.parent_path();
    return path;
}

}  // namespace

fs::path pathNamedByTest(const fs::path& testFolder, std::string_view written) {
    // An absolute name replaces the folder; on Windows a name from the root ("\x") keeps
    // the folder's drive.
    return withoutTrailingSeparator((testFolder / pathOfUtf8(written)).lexically_normal());
}

std::string writtenPathFor(const fs::path& testFolder, const fs::path& chosen) {
    const fs::path absolute = withoutTrailingSeparator(chosen.lexically_normal());
    if (!testFolder.empty()) {
        const fs::path relative =
            absolute.lexically_relative(withoutTrailingSeparator(testFolder.lexically_normal()));
        if (!relative.empty() && *relative.begin() != "..") {
            const std::u8string text = relative.generic_u8string();
            return std::string(text.begin(), text.end());
        }
    }
    return utf8OfPath(fs::path(absolute).make_preferred());
}

fs::path resolvedFolder(const fs::path& folder) {
    fs::path existing = withoutTrailingSeparator(folder.lexically_normal());
    std::vector<fs::path> missing;
    std::error_code error;
    while (!fs::is_directory(existing, error) && existing.has_relative_path()) {
        missing.push_back(existing.filename());
        existing = existing.parent_path();
    }
    fs::path resolved = fs::canonical(existing, error);
    if (error) resolved = existing;
    for (auto name = missing.rbegin(); name != missing.rend(); ++name)
        resolved /= *name;
    return resolved;
}

}  // namespace zor
