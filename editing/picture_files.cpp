/*
 * Turns a draft's picture paths into files in a folder beside the test. safeStem and
 * safePictureName build portable ASCII names. PictureFolder hands out names that do not clash
 * without regard to case, or reuses a file with the same bytes. planPictures decides row by row
 * whether a picture is kept, copied, reused, missing or refused, writing nothing. carryOut then
 * creates the folder and runs copyPicture for each Copy. Imported files first pass through
 * importedPicture, which accepts a JPEG or PNG file whose resolved path lies inside the imported
 * file's folder.
 */
#include "editing/picture_files.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

#include "content/error_text.h"
#include "content/exclusive_file.h"
#include "content/picture_format.h"
#include "content/test_paths.h"
#include "content/text.h"

namespace zor::editing {

namespace fs = std::filesystem;

namespace {

// With the system's own separators: on Windows "C:/Users/ana/bilki" shows as
// "C:\Users\ana\bilki", as Explorer shows it.
std::string inQuotes(const fs::path& path) {
    // A copy of the path is made because make_preferred changes its path in place and the argument
    // is const.
    return "„" + utf8OfPath(fs::path(path).make_preferred()) + "“";
}

// Lowers only the ASCII letters A–Z; bytes of multi-byte UTF-8 characters are all 0x80 or above
// and pass through unchanged, so "Ф.JPG" becomes "Ф.jpg".
std::string asciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The official Bulgarian transliteration, and the letters of the neighbouring Cyrillic
// alphabets; lower case only.
struct Transliteration {
    char32_t letter;
    const char* latin;
};
// Entries are looked up after foldCase, so upper-case letters reach them through their lower-case
// form; a letter not listed falls back to baseCharacters in latinOf.
constexpr Transliteration kCyrillic[] = {
    {U'а', "a"},
    {U'б', "b"},
    {U'в', "v"},
    {U'г', "g"},
    {U'д', "d"},
    {U'е', "e"},
    {U'ж', "zh"},
    {U'з', "z"},
    {U'и', "i"},
    {U'й', "y"},
    {U'к', "k"},
    {U'л', "l"},
    {U'м', "m"},
    {U'н', "n"},
    {U'о', "o"},
    {U'п', "p"},
    {U'р', "r"},
    {U'с', "s"},
    {U'т', "t"},
    {U'у', "u"},
    {U'ф', "f"},
    {U'х', "h"},
    {U'ц', "ts"},
    {U'ч', "ch"},
    {U'ш', "sh"},
    {U'щ', "sht"},
    {U'ъ', "a"},
    {U'ь', "y"},
    {U'ю', "yu"},
    {U'я', "ya"},
    {U'ё', "yo"},
    {U'э', "e"},
    {U'ы', "y"},
    {U'і', "i"},
    {U'ї', "yi"},
    {U'є', "ye"},
    {U'ґ', "g"},
    {U'ў', "u"},
    {U'ђ', "dj"},
    {U'ј', "j"},
    {U'љ', "lj"},
    {U'њ', "nj"},
    {U'ћ', "c"},
    {U'џ', "dzh"},
    {U'ѓ', "gj"},
    {U'ќ', "kj"},
    {U'ѕ', "dz"},
    // Latin letters that Unicode does not decompose.
    {U'ß', "ss"},
    {U'æ', "ae"},
    {U'œ', "oe"},
    {U'ø', "o"},
    {U'đ', "d"},
    {U'ł', "l"},
    {U'þ', "th"},
    {U'ð', "d"},
    {U'ı', "i"},
};

// A linear scan of the table; nullptr means the character has no entry, and the caller then tries
// its pieces or drops it.
const char* transliterated(char32_t c) {
    for (const Transliteration& t : kCyrillic)
        if (t.letter == c) return t.latin;
    return nullptr;
}

// The Latin letters and digits of one character: empty for a letter of another script.
std::string latinOf(char32_t c) {
    // Case is folded first so that, for example, Щ finds the entry of щ and gives "sht".
    c = foldCase(c);
    // Callers pass only letters and digits, so an ASCII character here is a letter (lowered) or a
    // digit (kept).
    if (c < 0x80) {
        if (c >= U'A' && c <= U'Z') c = c - U'A' + U'a';
        return std::string(1, static_cast<char>(c));
    }
    if (const char* latin = transliterated(c)) return latin;
    std::string out;
    // Otherwise each piece that baseCharacters gives is tried: an ASCII letter or digit is kept, a
    // listed letter is transliterated, anything else (such as an accent) is dropped; an empty
    // result drops the whole character.
    for (char32_t piece : baseCharacters(c)) {
        piece = foldCase(piece);
        if (piece < 0x80) {
            // OR-ing 0x20 lowers an ASCII letter and leaves a digit alone, since '0'–'9' already
            // have that bit set.
            if (isLetterOrDigit(piece)) out += static_cast<char>(piece | 0x20);
        } else if (const char* latin = transliterated(piece)) {
            out += latin;
        }
    }
    return out;
}

// Expects the lower-case stem safeStem makes. Matches con, prn, aux, nul, com1–com9 and lpt1–lpt9;
// "com0" and "com10" do not match.
bool isReservedOnWindows(std::string_view stem) {
    static constexpr std::array<std::string_view, 4> kNames{"con", "prn", "aux", "nul"};
    if (std::find(kNames.begin(), kNames.end(), stem) != kNames.end()) return true;
    return stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) &&
           stem[3] >= '1' && stem[3] <= '9';
}

// The stem of a safe name: see safePictureName.
std::string safeStem(std::string_view original) {
    // A name as macOS stores it is decomposed: й as и and a breve.
    const std::string name = nfc(original);
    std::string out;
    char separator = 0;  // one waiting to go before the next letter
    std::size_t pos = 0;
    // Walks code points. A run of non-letters leaves one separator pending, written only before
    // the next kept letter and only when out is not empty, so no separator leads and none doubles.
    // Example: "Моя снимка" gives "moya-snimka".
    while (pos < name.size()) {
        const char32_t c = nextCodePointLenient(name, pos);
        // -ия at the end of a word is -ia (България → Bulgaria).
        if (foldCase(c) == U'и' && pos < name.size()) {
            std::size_t after = pos;
            if (foldCase(nextCodePointLenient(name, after)) == U'я') {
                std::size_t next = after;
                if (after == name.size() || !isLetterOrDigit(nextCodePointLenient(name, next))) {
                    if (separator && !out.empty()) out += separator;
                    separator = 0;
                    out += "ia";
                    pos = after;
                    continue;
                }
            }
        }
        if (isLetterOrDigit(c)) {
            const std::string latin = latinOf(c);
            if (latin.empty()) continue;  // a letter of another script is dropped
            if (separator && !out.empty()) out += separator;
            separator = 0;
            out += latin;
        } else if (baseCharacters(c).empty()) {
            continue;  // a combining mark
        } else {
            // A run made only of '_' stays '_'; any other non-letter in the run turns it to '-'
            // for the rest of the run, so "a_ _b" gives "a-b" and "a__b" gives "a_b".
            separator = (c == U'_' && separator != '-') ? '_' : '-';
        }
    }
    // out is ASCII by now, so cutting at kMaxPictureStem bytes cannot split a character; the cut
    // can leave a separator at the end, which the next loop removes.
    if (out.size() > kMaxPictureStem) out.resize(kMaxPictureStem);
    while (!out.empty() && (out.back() == '-' || out.back() == '_'))
        out.pop_back();
    // Reached when only foreign-script letters or punctuation were given. Appending "-kartina" to
    // a reserved name stays within the limit, because reserved names have 3 or 4 letters.
    if (out.empty()) return "kartina";
    if (isReservedOnWindows(out)) out += "-kartina";
    return out;
}

// The stem and the extension (with its dot, or empty) of a safe name.
std::pair<std::string, std::string> splitName(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    // A dot at position 0 (".png") is not an extension, so such a name is all stem.
    if (dot == std::string_view::npos || dot == 0) return {std::string(name), {}};
    return {std::string(name.substr(0, dot)), std::string(name.substr(dot))};
}

// The path with every symbolic link and `..` resolved as far as it exists.
fs::path resolved(const fs::path& path) {
    std::error_code error;
    // weakly_canonical resolves the part of the path that exists and keeps the rest lexically; on
    // an error the plain absolute path is used instead.
    if (namesShare(path)) return absolutePath(path);  // a share's links are the server's
    fs::path out = fs::weakly_canonical(absolutePath(path), error);
    return error ? absolutePath(path) : out;
}

// Whether `path` lies inside `folder`, both resolved: compared part by part, so that
// "/a/bc" is not taken for a file in "/a/b".
bool isWithin(const fs::path& path, const fs::path& folder) {
    // Walks folder's parts against path's. path must have at least one part beyond folder, so the
    // folder is not counted as within itself.
    auto part = path.begin();
    for (const fs::path& step : folder) {
        if (step.empty()) continue;  // a trailing separator
        if (part == path.end() || *part != step) return false;
        ++part;
    }
    return part != path.end();
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The path of a `file:` URL (file:///a/b%20c.png, file://localhost/a, file:/a), decoded;
// nothing when it names a file on another computer or is not a URL as written.
std::optional<std::string> pathOfFileUrl(std::string_view url) {
    // The caller has checked that the first five characters are "file:" in any case.
    std::string_view rest = url.substr(5);  // after "file:"
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos) return std::nullopt;
        const std::string host = asciiLower(rest.substr(0, slash));
        if (!host.empty() && host != "localhost") return std::nullopt;
        rest.remove_prefix(slash);
    }
    if (!rest.starts_with('/')) return std::nullopt;
    std::string path;
    // Percent escapes are decoded byte by byte: "%20" gives high 2 and low 0, so byte 32, a space.
    // A '%' without two hex digits after it refuses the whole URL.
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        const int high = i + 2 < rest.size() ? hexValue(rest[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(rest[i + 2]) : -1;
        if (low < 0) return std::nullopt;
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
#ifdef _WIN32
    // file:///C:/a names C:/a.
    if (path.size() > 2 && path[2] == ':') path.erase(0, 1);
#endif
    return path;
}

// Builds the message of a left-out row from the name as written, the reason (from ImportedPicture
// or PlannedPicture) and the row's left side.
std::string leftOutMessage(std::string_view named, std::string_view why, const DraftRow& row) {
    return "картината „" + std::string(named) + "“ " + std::string(why) + "; двойката „" +
           row.left + "“ е без картина.";
}

constexpr const char* kNotAPicture = "не е във формат JPEG или PNG";

}  // namespace

// figuri.zor in /t gives /t/figuri; stem drops only the last extension, so a.b.zor gives a.b.
fs::path pictureFolder(const fs::path& testFile) {
    return testFile.parent_path() / testFile.stem();
}

std::string pictureReference(const fs::path& testFile, std::string_view name) {
    const std::string stem = utf8OfPath(testFile.stem());
    // The reader takes a path that starts like a drive or a resource (":", "c:") for an
    // absolute one, and drops blanks at its start.
    const bool plain = !stem.empty() && stem.front() != ':' && stem.front() != ' ' &&
                       !(stem.size() > 1 && stem[1] == ':');
    return (plain ? "" : "./") + stem + "/" + std::string(name);
}

std::string pictureFolderProblem(const fs::path& testFile) {
    const fs::path folder = pictureFolder(testFile);
    // Without an extension the stem is the whole file name, so the folder would be the test file
    // itself.
    if (!testFile.has_extension() || folder == testFile) {
        return "Файлът на теста " + inQuotes(testFile.filename()) +
               " е без разширение, а папката за картините му би имала същото име; запишете "
               "теста като " +
               inQuotes(pathOfUtf8(utf8OfPath(testFile.filename()) + ".zor")) + ".";
    }
    // A folder that does not exist yet is not a problem here; carryOut creates it.
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    if (fs::exists(status) && !fs::is_directory(status)) {
        return "Картините на теста се пазят в папка " + inQuotes(folder) +
               ", но там има файл, който не е папка; преименувайте файла или запишете теста "
               "под друго име.";
    }
    return {};
}

std::string pictureExtension(std::string_view extension) {
    if (extension.starts_with('.')) extension.remove_prefix(1);
    const std::string e = asciiLower(extension);
    if (e == "jpg" || e == "jpeg" || e == "jpe" || e == "jfif") return "jpg";
    if (e == "tif" || e == "tiff") return "tif";
    if (e == "png" || e == "gif" || e == "bmp" || e == "webp") return e;
    return {};
}

std::string pictureFormatOf(const fs::path& file) {
    // pictureFormatOfFile reads the file's first bytes. Its "jpeg" is renamed "jpg" to match what
    // pictureExtension gives; any other result is passed on as is.
    const std::string_view format = pictureFormatOfFile(file);
    return format == "jpeg" ? "jpg" : std::string(format);
}

std::string safePictureName(std::string_view originalName, std::string_view extension) {
    std::string_view stem = originalName;
    std::string known;
    // Only an extension that pictureExtension recognises is split off, so "plan.final" keeps its
    // dot in the stem and comes out as "plan-final".
    const std::size_t dot = originalName.rfind('.');
    if (dot != std::string_view::npos) {
        known = pictureExtension(originalName.substr(dot + 1));
        if (!known.empty()) stem = originalName.substr(0, dot);
    }
    // An extension given by the caller wins. In planPictures it is the content's format, so a PNG
    // file named "a.jpg" becomes "a.png". An unrecognised given extension is only lowered.
    const std::string wanted = extension.empty() ? known : pictureExtension(extension);
    const std::string given = wanted.empty() ? asciiLower(extension) : wanted;
    return safeStem(stem) + (given.empty() ? "" : "." + given);
}

bool sameBytes(const fs::path& a, const fs::path& b) {
    std::error_code error;
    // Any error counts as different. Two names of one file are equal without reading any bytes.
    if (!fs::is_regular_file(a, error) || !fs::is_regular_file(b, error)) return false;
    if (fs::equivalent(a, b, error)) return true;
    const auto size = fs::file_size(a, error);
    if (error || size != fs::file_size(b, error) || error) return false;
    std::ifstream left(a, std::ios::binary), right(b, std::ios::binary);
    std::vector<char> x(1 << 16), y(1 << 16);
    // Compared in 64 KiB blocks. Differing read counts or differing bytes give false, and equality
    // needs both streams to reach their end together.
    while (left && right) {
        left.read(x.data(), static_cast<std::streamsize>(x.size()));
        right.read(y.data(), static_cast<std::streamsize>(y.size()));
        if (left.gcount() != right.gcount() ||
            !std::equal(x.begin(), x.begin() + left.gcount(), y.begin()))
            return false;
    }
    return left.eof() && right.eof();
}

PictureFolder::PictureFolder(fs::path folder) : folder_(std::move(folder)) {
    std::error_code error;
    // The folder is listed once; if it is missing or unreadable, taken_ starts empty. Each name is
    // keyed by foldedText so that case variants collide, and maps to the file that place compares
    // bytes against.
    for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
        taken_.emplace(foldedText(utf8OfPath(it->path().filename())), it->path());
    }
}

PictureFolder::Place PictureFolder::place(const fs::path& source, std::string_view safeName) {
    const auto [stem, extension] = splitName(safeName);
    // Tries safeName, then stem-2, stem-3 and so on, until a name is free or holds the same bytes.
    // Example: "krag.png" held by another picture gives "krag-2.png".
    for (int n = 1;; ++n) {
        std::string name(safeName);
        if (n > 1) {
            std::string suffix = "-";  // appended: "-" + text made GCC 12 warn (-Wrestrict)
            suffix += std::to_string(n);
            // The stem is cut so that stem plus suffix stays within kMaxPictureStem, then
            // separators exposed by the cut are dropped, keeping at least one character.
            std::string kept = stem.substr(0, kMaxPictureStem - suffix.size());
            while (kept.size() > 1 && (kept.back() == '-' || kept.back() == '_'))
                kept.pop_back();
            name = kept + suffix + extension;
        }
        const std::string key = foldedText(name);
        const auto it = taken_.find(key);
        if (it == taken_.end()) {
            // The free name is recorded with source, so a later row with the same bytes reuses it,
            // and one with other bytes gets the next number.
            taken_.emplace(key, source);
            return {name, false};
        }
        // Taken by a file in the folder, or by one planned to go there under this name. A
        // link in the folder is never taken for the picture: it may lead anywhere.
        std::error_code error;
        const bool link = it->second.parent_path() == folder_ && fs::is_symlink(it->second, error);
        if (!link && sameBytes(it->second, source)) {
            // A file already in the folder is reused under its own name, which may differ in case
            // from the name asked for; a name planned for an earlier row is returned as asked.
            const bool there = it->second.parent_path() == folder_;
            return {there ? utf8OfPath(it->second.filename()) : name, true};
        }
    }
}

int PicturePlan::count(PictureAction action) const {
    return static_cast<int>(
        std::count_if(pictures.begin(), pictures.end(),
                      [&](const PlannedPicture& p) { return p.action == action; }));
}

PicturePlan planPictures(const TestDraft& draft, const fs::path& testFile,
                         const fs::path& previousTestFile) {
    PicturePlan plan;
    std::error_code error;
    const fs::path test = absolutePath(testFile);
    plan.folder = pictureFolder(test);
    // Relative paths are read against the previous file's folder when there was one, since that is
    // where they were written. The new folder is resolved once, for every row's comparison.
    const fs::path base =
        absolutePath(previousTestFile.empty() ? test : previousTestFile).parent_path();
    const fs::path folder = resolved(plan.folder);
    // Listing the folder here keeps names already on disk from being handed out, and rows of this
    // plan share the names it gives.
    PictureFolder names(plan.folder);
    for (std::size_t r = 0; r < draft.rows.size(); ++r) {
        const std::string& written = draft.rows[r].picture;
        if (written.empty()) continue;
        PlannedPicture picture;
        picture.row = static_cast<int>(r);
        picture.source = pathNamedByTest(base, written);
        const fs::path real = resolved(picture.source);
        const fs::path inside = real.lexically_relative(folder);
        // The unresolved source is tested first, so a missing file is reported before any format
        // or place is decided.
        if (!fs::is_regular_file(picture.source, error)) {
            picture.action = PictureAction::Missing;
            picture.written = written;
            picture.why = "липсва";
        } else if (!inside.empty() && *inside.begin() != ".." && inside != ".") {
            picture.action = PictureAction::Keep;
            picture.target = picture.source;
            const std::u8string relative = inside.generic_u8string();
            picture.written = pictureReference(test, std::string(relative.begin(), relative.end()));
        } else {
            // A picture outside the folder is judged by content, and its format, not its old
            // extension, decides the new extension.
            const std::string format = pictureFormatOf(picture.source);
            if (format.empty()) {
                picture.action = PictureAction::Refused;
                picture.written = written;
                picture.why = kNotAPicture;
                plan.pictures.push_back(std::move(picture));
                continue;
            }
            const PictureFolder::Place place = names.place(
                picture.source, safePictureName(utf8OfPath(picture.source.filename()), format));
            // A Reuse row writes the name of the existing file or of an earlier row's copy, and
            // copies nothing.
            picture.action = place.present ? PictureAction::Reuse : PictureAction::Copy;
            picture.target = plan.folder / pathOfUtf8(place.name);
            picture.written = pictureReference(test, place.name);
        }
        plan.pictures.push_back(std::move(picture));
    }
    // Folder problems matter only when something is to be copied.
    if (plan.count(PictureAction::Copy) > 0) plan.error = pictureFolderProblem(test);
    return plan;
}

TestDraft withPlannedPaths(TestDraft draft, const PicturePlan& plan) {
    // The plan must come from this same draft, because its row indices are used directly.
    for (const PlannedPicture& picture : plan.pictures)
        draft.rows[static_cast<std::size_t>(picture.row)].picture = picture.written;
    return draft;
}

std::string copyPicture(const fs::path& source, const fs::path& target) {
    std::error_code error;
    const auto failed = [&](const std::error_code& why) {
        return "Картината " + inQuotes(source) + " не може да се копира в " + inQuotes(target) +
               ": " + errorText(why) + ".";
    };
    // What has the name already is the copy only when it is a file, not a link, with the
    // same bytes; it is never replaced.
    const auto taken = [&]() -> std::string {
        if (fs::is_regular_file(fs::symlink_status(target, error)) && sameBytes(source, target))
            return {};
        return "В папката вече има друг файл " + inQuotes(target) + "; той не е заменен.";
    };
    // symlink_status does not follow a link, so a link at target counts as taken and is reported,
    // never compared or written through.
    if (fs::exists(fs::symlink_status(target, error))) return taken();
    // The bytes copied are the bytes tested: the file is read once, from its first byte.
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        return failed(std::make_error_code(fs::exists(source, error)
                                               ? std::errc::permission_denied
                                               : std::errc::no_such_file_or_directory));
    }
    std::vector<char> buffer(1 << 16);
    // The signature bytes are read and checked first, then written as the copy's start, so the
    // bytes checked are the bytes copied even if the file changes on disk.
    in.read(buffer.data(), static_cast<std::streamsize>(kPictureSignatureBytes));
    std::string_view head(buffer.data(), static_cast<std::size_t>(in.gcount()));
    if (pictureFormatOfBytes(head).empty())
        return "Картината " + inQuotes(source) + " " + kNotAPicture + "; не е копирана.";
    // Temporaries are ".name.copying", ".name-2.copying" and so on. An existing one is skipped up
    // to n = 99; from n = 100, copy.error() decides the result.
    for (int n = 1;; ++n) {
        // Another user may have put anything under a temporary's name in a shared folder:
        // such a name is passed by, never written through.
        const std::string suffix = n > 1 ? "-" + std::to_string(n) : "";
        ExclusiveFile copy(target.parent_path() /
                           pathOfUtf8("." + utf8OfPath(target.filename()) + suffix + ".copying"));
        if (copy.existed() && n < 100) continue;
        if (copy.error()) return failed(copy.error());
        bool written = copy.write(head);
        // Each block read is written, including the last short one, since gcount counts it. The
        // loop ends at end of file, on a read error, or on a failed write.
        while (written && in) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            written =
                copy.write(std::string_view(buffer.data(), static_cast<std::size_t>(in.gcount())));
        }
        // bad() marks a read error, unlike the normal end of file, which sets only eof and fail.
        if (written && in.bad()) return failed(std::make_error_code(std::errc::io_error));
        const std::error_code published = written ? copy.publishAs(target) : copy.error();
        // file_exists from publishAs means something took the name after the check above, and it
        // is judged like any entry found there.
        if (published == std::errc::file_exists) return taken();  // came meanwhile
        return published ? failed(published) : std::string();
    }
}

ImportedPicture importedPicture(std::string_view named, const fs::path& importedFile) {
    ImportedPicture picture;
    std::string text(named);
    // The scheme is matched in any letter case, so "FILE:" and "File:" count too.
    if (asciiLower(named.substr(0, 5)) == "file:") {
        const std::optional<std::string> path = pathOfFileUrl(named);
        if (!path) {
            picture.why = "не е файл на този компютър";
            return picture;
        }
        text = *path;
    }
    // A name cut short by a zero byte would name another file than the one tested.
    if (text.empty() || text.find('\0') != std::string::npos) {
        picture.why = "липсва";
        return picture;
    }
    std::error_code error;
    // Both the folder and the named file are resolved through links before isWithin, so a link
    // inside the folder that points out of it counts as outside.
    const fs::path folder = resolved(absolutePath(importedFile).parent_path());
    const fs::path path = pathOfUtf8(text);
    // A relative name is taken from the imported file's folder. An absolute or share path is taken
    // as it is, and must still resolve inside that folder.
    const fs::path real = resolved(path.is_absolute() || namesShare(path) ? path : folder / path);
    const fs::file_status status = fs::status(real, error);
    // Outside is checked first, so a missing file elsewhere is reported as outside, not as
    // missing.
    if (!isWithin(real, folder))
        picture.why = "е извън папката на внесения файл";
    else if (!fs::exists(status))
        picture.why = "липсва";
    else if (!fs::is_regular_file(status))
        picture.why = "не е обикновен файл";
    else if (pictureFormatOfFile(real).empty())
        picture.why = kNotAPicture;
    else
        picture.file = real;
    return picture;
}

std::vector<LeftPicture> takeImportedPictures(TestDraft& draft, const fs::path& importedFile) {
    std::vector<LeftPicture> left;
    for (std::size_t r = 0; r < draft.rows.size(); ++r) {
        DraftRow& row = draft.rows[r];
        if (row.picture.empty()) continue;
        const ImportedPicture picture = importedPicture(row.picture, importedFile);
        if (picture.why.empty()) {
            // A taken picture is named by its absolute real path, which planPictures then copies
            // into the test's folder.
            row.picture = utf8OfPath(picture.file);
            continue;
        }
        // The message quotes the name as the file wrote it, before the row's picture and
        // description are cleared.
        left.push_back({static_cast<int>(r), leftOutMessage(row.picture, picture.why, row)});
        row.picture.clear();
        row.pictureDescription.clear();
    }
    return left;
}

ImportedPictures planImportedPictures(TestDraft& draft, const fs::path& importedFile,
                                      const fs::path& testFile) {
    ImportedPictures imported;
    imported.left = takeImportedPictures(draft, importedFile);
    // No previous file is given, since every remaining path is absolute now.
    imported.plan = planPictures(draft, testFile, {});
    draft = withPlannedPaths(std::move(draft), imported.plan);
    // A picture that changed since it was taken is left out as well: the test never names a
    // path of the imported file's.
    for (const PlannedPicture& picture : imported.plan.pictures) {
        if (picture.action != PictureAction::Missing && picture.action != PictureAction::Refused)
            continue;
        // For these actions picture.written is the absolute path set by takeImportedPictures, and
        // the message quotes it.
        DraftRow& row = draft.rows[static_cast<std::size_t>(picture.row)];
        imported.left.push_back({picture.row, leftOutMessage(picture.written, picture.why, row)});
        row.picture.clear();
        row.pictureDescription.clear();
    }
    // A stable sort by row merges both kinds of left-out rows in row order, keeping their order
    // within a row.
    std::stable_sort(imported.left.begin(), imported.left.end(),
                     [](const LeftPicture& a, const LeftPicture& b) { return a.row < b.row; });
    return imported;
}

std::string carryOut(const PicturePlan& plan) {
    if (plan.count(PictureAction::Copy) == 0) return {};
    // An error in the plan stops everything before the folder is made, so no picture is copied.
    if (!plan.error.empty()) return plan.error;
    std::error_code error;
    fs::create_directories(plan.folder, error);
    if (error) {
        return "Папката за картините " + inQuotes(plan.folder) +
               " не може да се създаде: " + errorText(error) + ".";
    }
    // Copies run in plan order and stop at the first failure; pictures already copied stay in the
    // folder.
    for (const PlannedPicture& picture : plan.pictures) {
        if (picture.action != PictureAction::Copy) continue;
        if (std::string why = copyPicture(picture.source, picture.target); !why.empty()) return why;
    }
    return {};
}

}  // namespace zor::editing
