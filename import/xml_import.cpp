#include <pugixml.hpp>

#include <algorithm>

#include "content/numeric.h"
#include "content/text.h"
#include "import/html_text.h"
#include "import/importers.h"

// Moodle XML and kvtml through pugixml. pugixml expands only the predefined and numeric
// entities: a DTD's entity definitions are never expanded, so an entity bomb cannot grow;
// a file that declares entities is refused all the same, as neither program writes them.

namespace zor::importing {
namespace {

int lineAt(std::string_view bytes, std::ptrdiff_t offset) {
    const auto end = static_cast<std::size_t>(
        std::clamp<std::ptrdiff_t>(offset, 0, static_cast<std::ptrdiff_t>(bytes.size())));
    return 1 + static_cast<int>(std::count(bytes.begin(), bytes.begin() + end, '\n'));
}

// At most this many elements, texts and attributes are parsed: 48 MB of pugixml's nodes,
// several times what a vocabulary or a quiz of kMaxExpressionsPerSide pairs has.
constexpr std::size_t kMaxXmlNodes = 750'000;

// At least as many as pugixml makes of the bytes: an element (or a CDATA section, a
// declaration) for each `<` that does not close one, a text for each run after a `>`
// that does not start with markup, an attribute for each `=`. Counted as soon as they pass
// `limit`.
std::size_t nodesUpTo(std::string_view bytes, std::size_t limit) {
    std::size_t nodes = 1;  // a text before the first tag
    for (std::size_t i = 0; i < bytes.size() && nodes <= limit; ++i) {
        switch (bytes[i]) {
            case '<':
                if (i + 1 < bytes.size() && bytes[i + 1] != '/') ++nodes;
                break;
            case '=':
                ++nodes;
                break;
            case '>': {
                std::size_t next = i + 1;
                while (next < bytes.size() && (bytes[next] == ' ' || bytes[next] == '\t' ||
                                               bytes[next] == '\n' || bytes[next] == '\r'))
                    ++next;
                if (next < bytes.size() && bytes[next] != '<') ++nodes;
                i = next - 1;
                break;
            }
            default:
                break;
        }
    }
    return nodes;
}

// The parsed document, or a problem in `result`.
bool parse(std::string_view bytes, pugi::xml_document& document, ImportResult& result) {
    if (bytes.size() > kMaxImportBytes) {
        result.problems.push_back({0, {}, "Файлът е по-голям от 16 MiB."});
        return false;
    }
    if (nodesUpTo(bytes, kMaxXmlNodes) > kMaxXmlNodes) {
        result.problems.push_back(
            {0,
             {},
             "Файлът XML има повече от " + decimalText(static_cast<int>(kMaxXmlNodes)) +
                 " елемента, текста и атрибута, много повече от тест с " +
                 decimalText(kMaxExpressionsPerSide) + " двойки; такъв файл не се внася."});
        return false;
    }
    const pugi::xml_parse_result parsed =
        document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_doctype);
    if (!parsed) {
        const bool cut = parsed.status == pugi::status_end_element_mismatch ||
                         parsed.offset >= static_cast<std::ptrdiff_t>(bytes.size());
        result.problems.push_back(
            {lineAt(bytes, parsed.offset),
             {},
             std::string(cut ? "Файлът XML е непълен или повреден (" : "Грешка в XML (") +
                 parsed.description() + ")."});
        return false;
    }
    for (pugi::xml_node node : document.children()) {
        if (node.type() == pugi::node_doctype &&
            std::string_view(node.value()).find("<!ENTITY") != std::string_view::npos) {
            result.problems.push_back(
                {0, "<!DOCTYPE>",
                 "Файлът определя свои знакови единици (<!ENTITY>); такъв файл не се "
                 "внася."});
            return false;
        }
    }
    return true;
}

std::string htmlOf(pugi::xml_node textParent) {
    return plainTextOfHtml(textParent.child("text").child_value());
}

std::string elementName(const char* name, int number) {
    return std::string("<") + name + "> " + decimalText(number);
}

// A vocabulary's entry as a teacher finds it in the file: by its id (its first 40
// characters), or by its place when it has none.
std::string entryName(pugi::xml_node entry, int number) {
    std::string id = oneLineText(entry.attribute("id").value());
    if (id.empty()) return elementName("entry", number);
    if (codePointCount(id) > 40) {
        std::size_t pos = 0;
        // A broken id's lead bytes may take more bytes than the count above saw.
        for (int i = 0; i < 40 && pos < id.size(); ++i)
            nextCodePointLenient(id, pos);
        id = id.substr(0, pos) + "…";
    }
    return "<entry id=\"" + id + "\">";
}

}  // namespace

ImportResult importMoodleXml(std::string_view bytes, std::optional<int> question) {
    ImportResult result;
    pugi::xml_document document;
    if (!parse(bytes, document, result)) return result;
    const pugi::xml_node quiz = document.child("quiz");
    if (!quiz) {
        result.problems.push_back({0, "<quiz>", "Файлът не е Moodle XML: липсва <quiz>."});
        return result;
    }
    int matching = 0;
    int others = 0;
    int images = 0;
    for (pugi::xml_node q : quiz.children("question")) {
        const std::string type = q.attribute("type").value();
        if (type == "category") continue;
        if (type != "matching") {
            ++others;
            continue;
        }
        ++matching;
        if (question && *question != matching) continue;
        const std::string where = elementName("question", matching);
        if (result.draft.title.empty())
            result.draft.title = oneLineText(q.child("name").child("text").child_value());
        const std::string text = htmlOf(q.child("questiontext"));
        if (!text.empty()) result.draft.instructions.push_back(text);
        int sub = 0;
        for (pugi::xml_node s : q.children("subquestion")) {
            ++sub;
            const std::string rawLeft = s.child("text").child_value();
            if (rawLeft.find("<img") != std::string::npos || s.child("file")) ++images;
            DraftRow row;
            row.left = htmlOf(s);
            row.right = oneLineText(s.child("answer").child("text").child_value());
            if (row.right.empty()) {
                if (!result.addProblem({0, where + ", " + elementName("subquestion", sub),
                                        "Подвъпросът няма отговор (<answer><text>)."}))
                    return result;
                continue;
            }
            if (!result.addRow(std::move(row),
                               {0, where + ", " + elementName("subquestion", sub), {}}))
                return result;
        }
    }
    if (question && (*question < 1 || *question > matching)) {
        result.problems.push_back({0,
                                   {},
                                   "Няма въпрос за свързване с номер " + decimalText(*question) +
                                       "; във файла има " + decimalText(matching) + "."});
    } else if (matching == 0) {
        result.problems.push_back(
            {0, {}, "Във файла няма въпрос за свързване (<question type=\"matching\">)."});
    }
    if (others > 0)
        result.notes.push_back("Пропуснати въпроси от други видове: " + decimalText(others) + ".");
    if (images > 0)
        result.notes.push_back(
            "Подвъпроси с картина (внася се само текстът им): " + decimalText(images) + ".");
    if (!question && matching > 1)
        result.notes.push_back("Въпросите за свързване (" + decimalText(matching) +
                               ") са внесени като един тест; --question N избира един.");
    return result;
}

std::vector<std::string> moodleMatchingQuestions(std::string_view bytes) {
    std::vector<std::string> names;
    ImportResult unused;
    pugi::xml_document document;
    if (!parse(bytes, document, unused)) return names;
    for (pugi::xml_node q : document.child("quiz").children("question")) {
        if (std::string_view(q.attribute("type").value()) == "matching")
            names.push_back(oneLineText(q.child("name").child("text").child_value()));
    }
    return names;
}

std::vector<KvtmlLanguage> kvtmlLanguages(std::string_view bytes) {
    std::vector<KvtmlLanguage> languages;
    ImportResult unused;
    pugi::xml_document document;
    if (!parse(bytes, document, unused)) return languages;
    for (pugi::xml_node i : document.child("kvtml").child("identifiers").children("identifier")) {
        const int id = i.attribute("id").as_int(-1);
        if (id >= 0) languages.push_back({id, oneLineText(i.child("name").child_value())});
    }
    return languages;
}

ImportResult importKvtml(std::string_view bytes, int left, int right) {
    ImportResult result;
    pugi::xml_document document;
    if (!parse(bytes, document, result)) return result;
    const pugi::xml_node kvtml = document.child("kvtml");
    if (!kvtml || std::string_view(kvtml.attribute("version").value()) != "2.0") {
        result.problems.push_back({0, "<kvtml>", "Файлът не е речник kvtml 2.0."});
        return result;
    }
    const auto hasLanguage = [&](int id) {
        for (pugi::xml_node i : kvtml.child("identifiers").children("identifier")) {
            if (i.attribute("id").as_int(-1) == id) return true;
        }
        return false;
    };
    for (const int id : {left, right}) {
        if (!hasLanguage(id)) {
            result.problems.push_back(
                {0, "<identifiers>", "Речникът няма език с номер " + decimalText(id) + "."});
        }
    }
    if (!result.ok()) return result;
    result.draft.title = oneLineText(kvtml.child("information").child("title").child_value());
    int number = 0;
    std::vector<std::string> oneSided;  // entries with a word in one language only
    for (pugi::xml_node entry : kvtml.child("entries").children("entry")) {
        ++number;
        DraftRow row;
        for (pugi::xml_node t : entry.children("translation")) {
            const int id = t.attribute("id").as_int(-1);
            if (id == left || id == right)
                (id == left ? row.left : row.right) = oneLineText(t.child("text").child_value());
            // The picture of the word, in whichever language the file keeps it, as written
            // (a path or a file: URL): editing/picture_files.h decides what may be taken.
            if (row.picture.empty()) row.picture = oneLineText(t.child("image").child_value());
        }
        if (row.left.empty() && row.right.empty()) continue;
        if (row.left.empty() || row.right.empty()) {
            oneSided.push_back(entryName(entry, number));
            row.picture.clear();
        }
        if (!result.addRow(std::move(row), {0, entryName(entry, number), {}})) break;
    }
    if (!oneSided.empty())
        result.notes.push_back(repeatedNote("Думата е само на единия език", oneSided));
    if (result.draft.rows.empty() && result.problems.empty())
        result.problems.push_back({0, "<entries>", "Речникът няма нито една дума."});
    return result;
}

}  // namespace zor::importing
