/*
 * Builds the single-file test page. The test file and each picture are base64-encoded into a JSON
 * data block, and the compressed core is base64-encoded as well. Those texts, the start text and
 * the loader are then spliced into the template at its four markers in a fixed order.
 * startingState runs a PageCore here on the same file, with picture sizes turned into twips, and
 * gives the JSON the page shows before its WebAssembly loads. Any JSON put into a script element
 * has each '<' escaped.
 */
#include "web/web_page.h"

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <utility>

#include "web/page_core.h"

namespace zor::web {
namespace {

constexpr std::string_view kStartPlace = "@ZOR_TEST_START@";
constexpr std::string_view kWasmPlace = "@ZOR_CORE_WASM@";
constexpr std::string_view kDataPlace = "@ZOR_TEST_DATA@";
constexpr std::string_view kScriptPlace = "@ZOR_CORE_JS@";

// JSON text that may stand inside a <script> element: no "<" can end it or open a comment.
std::string scriptSafe(const std::string& json) {
    std::string out;
    out.reserve(json.size());
    for (const char c : json) {
        if (c == '<')
            out += "\\u003c";
        else
            out += c;
    }
    return out;
}

}  // namespace

std::string base64(std::string_view bytes) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Every 3 bytes become 4 characters, and a last 1 or 2 bytes still take 4 with padding: 4
    // bytes reserve (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Testing i + 2 < size, rather than subtracting from the size, keeps empty and one-byte inputs
    // from wrapping the unsigned bound.
    for (; i + 2 < bytes.size(); i += 3) {
        const std::uint32_t n =
            static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
            static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
            static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[n >> 18];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    // One leftover byte 'M' (77) gives n = 77 << 16, the characters 'T' (19) and 'Q' (16), then
    // two '='; with two leftover bytes the third character is kept and only one '=' follows.
    if (i < bytes.size()) {
        std::uint32_t n = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (i + 1 < bytes.size())
            n |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        out += kAlphabet[n >> 18];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> webPage(const PageParts& parts, const PageTest& test) {
    // The core's loader goes into a <script> element as it is: it must not end it.
    if (parts.coreScript.find("</script") != std::string_view::npos) return std::nullopt;

    nlohmann::json pictures = nlohmann::json::array();
    for (const PagePicture& picture : test.pictures) {
        pictures.push_back(
            {{"q", picture.question},
             {"w", picture.width},
             {"h", picture.height},
             {"src", "data:" + picture.mediaType + ";base64," + base64(picture.bytes)}});
    }
    const nlohmann::json data = {
        {"name", test.name}, {"file", base64(test.fileBytes)}, {"pictures", std::move(pictures)}};

    // Each place is filled once, in the template's order, so that nothing put in is read as
    // a place again.
    const std::array<std::pair<std::string_view, std::string>, 4> fills{{
        {kStartPlace, scriptSafe(test.start)},
        {kWasmPlace, base64(parts.coreWasm)},
        {kDataPlace, scriptSafe(data.dump())},
        {kScriptPlace, std::string(parts.coreScript)},
    }};
    std::string page;
    // Reserves the template plus all four fills; the markers' own lengths make this a little more
    // than the page needs.
    std::size_t size = parts.pageTemplate.size();
    for (const auto& fill : fills)
        size += fill.second.size();
    page.reserve(size);
    std::size_t from = 0;
    for (const auto& [place, text] : fills) {
        // Each search starts after the previous marker, so a marker missing from the template, or
        // standing before the one filled ahead of it, makes the whole page nullopt.
        const std::size_t at = parts.pageTemplate.find(place, from);
        if (at == std::string_view::npos) return std::nullopt;
        page.append(parts.pageTemplate.substr(from, at - from));
        page += text;
        from = at + place.size();
    }
    page.append(parts.pageTemplate.substr(from));
    return page;
}

std::string startingState(const PageTest& test) {
    PageCore core;
    core.read(std::string(test.fileBytes), test.name);
    for (const PagePicture& picture : test.pictures)
        core.setPicture(picture.question, picture.width * 15, picture.height * 15);
    const std::string info = core.info();
    std::string state = "null";
    // Only a test that keeps no results is started here, with no name or class and seed 0; a test
    // that asks for the name, or one that start refuses, leaves state as null.
    if (!core.keepsResults() && core.start("", "", 0).empty()) state = core.state();
    // The two JSON texts are joined as they are into {"info":…,"state":…}, without parsing them
    // again.
    return R"({"info":)" + info + R"(,"state":)" + state + "}";
}

}  // namespace zor::web
