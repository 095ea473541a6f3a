/*
 * Turns the paths a test file holds into normal absolute paths and back, and resolves folders
 * through links. Every result passes through normalPath, which on Windows splits off a
 * \\server\share prefix by hand so that the share survives normalising and `..` cannot climb above
 * it. On other systems that split never happens, and the standard library's lexical normalising is
 * used.
 */
#include "content/test_paths.h"

#include <optional>
#include <vector>

#include "content/path_text.h"

namespace zor {

namespace fs = std::filesystem;

namespace {

fs::path withoutTrailingSeparator(fs::path path) {
    // A trailing separator leaves an empty filename, so "C:/a/b/" becomes "C:/a/b"; a bare root
    // such as "/" has no relative part and is kept.
    if (!path.has_filename() && path.has_relative_path()) return path.parent_path();
    return path;
}

// A name on a Windows share: the share as Windows writes it (\\server\share, or \\server
// alone) and what follows it.
struct OnShare {
    fs::path share;
    fs::path rest;
};

std::optional<OnShare> onShare([[maybe_unused]] const fs::path& path) {
#ifdef _WIN32
    const std::wstring& text = path.native();
    const auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    if (text.size() < 3 || !separator(text[0]) || !separator(text[1]) || separator(text[2]))
        return std::nullopt;
    // \\?\ and \\.\ name devices and long paths, not a server.
    if ((text[2] == L'?' || text[2] == L'.') && (text.size() == 3 || separator(text[3])))
        return std::nullopt;
    const auto next = [&](std::size_t from) {
        std::size_t at = from;
        while (at < text.size() && !separator(text[at]))
            ++at;
        return at;
    };
    const auto skip = [&](std::size_t from) {
        std::size_t at = from;
        while (at < text.size() && separator(text[at]))
            ++at;
        return at;
    };
    // For "\\server\share\dir\f" the share is "\\server\share" and the rest is "dir\f"; "\\server"
    // alone gives share "\\server" with an empty rest. Runs of separators between the parts are
    // skipped.
    const std::size_t serverEnd = next(2);
    const std::size_t shareStart = skip(serverEnd);
    const std::size_t shareEnd = next(shareStart);
    std::wstring share = L"\\\\" + text.substr(2, serverEnd - 2);
    if (shareEnd > shareStart) share += L"\\" + text.substr(shareStart, shareEnd - shareStart);
    return OnShare{fs::path(share), fs::path(text.substr(skip(shareEnd)))};
#else
    return std::nullopt;
#endif
}

// Lexically normal, without a trailing separator; a share kept, `..` not above it.
fs::path normalPath(const fs::path& path) {
    const std::optional<OnShare> on = onShare(path);
    if (!on) return withoutTrailingSeparator(path.lexically_normal());
    fs::path normal = on->share;
    for (const fs::path& part : on->rest.lexically_normal()) {
        // lexically_normal leaves `..` only at the front of a relative rest, so dropping `..` and
        // `.` keeps the result at or below the share.
        if (part != ".." && part != "." && !part.empty()) normal /= part;
    }
    return normal;
}

}  // namespace

bool namesShare(const fs::path& path) {
    return onShare(path).has_value();
}

fs::path absolutePath(const fs::path& path) {
    // A share skips fs::absolute, and when fs::absolute fails, the path is normalised as given.
    if (namesShare(path)) return normalPath(path);
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return normalPath(error ? path : absolute);
}

fs::path pathNamedByTest(const fs::path& testFolder, std::string_view written) {
    // An absolute name replaces the folder; on Windows a name from the root ("\x") keeps
    // the folder's drive, or its share.
    const fs::path name = pathOfUtf8(written);
    if (namesShare(name)) return normalPath(name);
    const std::optional<OnShare> folderShare = onShare(testFolder);
    // A rooted name without a drive, such as "\x" in a folder on \\server\share, becomes
    // \\server\share\x; in every other case `/` lets an absolute name replace the folder.
    if (folderShare && name.has_root_directory() && !name.has_root_name())
        return normalPath(folderShare->share / name.relative_path());
    return normalPath(testFolder / name);
}

std::string writtenPathFor(const fs::path& testFolder, const fs::path& chosen) {
    const fs::path absolute = normalPath(chosen);
    if (!testFolder.empty()) {
        const fs::path relative = absolute.lexically_relative(normalPath(testFolder));
        // A leading ".." means `chosen` lies outside the folder, and an empty result means the
        // folder cannot reach it (as with a different root); both cases are written absolute.
        if (!relative.empty() && *relative.begin() != "..") {
            const std::u8string text = relative.generic_u8string();
            return std::string(text.begin(), text.end());
        }
    }
    return utf8OfPath(fs::path(absolute).make_preferred());
}

fs::path resolvedFolder(const fs::path& folder) {
    fs::path existing = normalPath(folder);
    if (namesShare(existing)) return existing;
    std::vector<fs::path> missing;
    std::error_code error;
    // Climbs to the nearest existing folder, collecting the names it passes; an error in the check
    // counts as missing. For /mnt/lab/tests with only /mnt present, `missing` holds tests and then
    // lab.
    while (!fs::is_directory(existing, error) && existing.has_relative_path()) {
        missing.push_back(existing.filename());
        existing = existing.parent_path();
    }
    fs::path resolved = fs::canonical(existing, error);
    // If canonical fails, the existing part is kept as named; the missing names are then appended
    // in reverse, giving canonical(/mnt)/lab/tests.
    if (error) resolved = existing;
    for (auto name = missing.rbegin(); name != missing.rend(); ++name)
        resolved /= *name;
    return resolved;
}

}  // namespace zor
