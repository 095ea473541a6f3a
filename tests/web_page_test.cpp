#include "web/web_page.h"

#include <gtest/gtest.h>

#include <string>

namespace zor::web {
namespace {

TEST(Base64, Rfc4648Vectors) {
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xFF\x00\xFE", 3), "/wD+"},
    };
    for (const auto& [bytes, text] : vectors)
        EXPECT_EQ(base64(bytes), text) << bytes;
}

constexpr std::string_view kTemplate =
    "<t>@ZOR_TEST_START@</t><w>@ZOR_CORE_WASM@</w><d>@ZOR_TEST_DATA@</d><s>@ZOR_CORE_JS@</s>";

// Each place is filled once: a part that holds the name of a later place stays as it is.
TEST(WebPage, FillsEachPlaceOnceInOrder) {
    const PageTest test{
        "a = b\n", "t", {{1, 2, 3, "image/png", "foo"}}, R"({"title":"@ZOR_CORE_WASM@"})"};
    const auto page = webPage({kTemplate, "var x = '@ZOR_TEST_DATA@';", "foobar"}, test);
    ASSERT_TRUE(page);
    EXPECT_EQ(
        *page,
        R"(<t>{"title":"@ZOR_CORE_WASM@"}</t>)"
        "<w>Zm9vYmFy</w>"
        R"(<d>{"file":"YSA9IGIK","name":"t","pictures":[{"h":3,"q":1,"src":"data:image/png;base64,Zm9v","w":2}]}</d>)"
        "<s>var x = '@ZOR_TEST_DATA@';</s>");
}

// The data and the first state stand in <script> elements: nothing in them can end the
// element or open a comment, whatever the file's name and texts hold.
TEST(WebPage, DataCannotEndItsScript) {
    const PageTest test{"a = b\n", "</script><!--<b>", {}, R"({"title":"</script><!--<b>"})"};
    const auto page = webPage({kTemplate, "", ""}, test);
    ASSERT_TRUE(page);
    for (const std::string tag : {"t", "d"}) {
        const std::size_t from = page->find("<" + tag + ">") + 3;
        const std::string data = page->substr(from, page->find("</" + tag + ">") - from);
        EXPECT_EQ(data.find('<'), std::string::npos) << data;
        EXPECT_NE(data.find(R"(\u003c/script>\u003c!--\u003cb>)"), std::string::npos) << data;
    }
}

TEST(WebPage, RefusesBrokenParts) {
    const PageTest test{"a = b\n", "t", {}};
    EXPECT_FALSE(webPage({"<w>@ZOR_CORE_WASM@</w><s>@ZOR_CORE_JS@</s>", "", ""}, test));
    EXPECT_FALSE(
        webPage({"@ZOR_CORE_WASM@@ZOR_TEST_DATA@@ZOR_CORE_JS@", "", ""}, test));  // no start
    // The places out of order.
    EXPECT_FALSE(
        webPage({"@ZOR_TEST_START@@ZOR_TEST_DATA@@ZOR_CORE_WASM@@ZOR_CORE_JS@", "", ""}, test));
    // A loader that would end its <script> element early.
    EXPECT_FALSE(webPage({kTemplate, "s = '</script>';", ""}, test));
}

}  // namespace
}  // namespace zor::web
