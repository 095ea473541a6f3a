#pragma once

#include <string>
#include <string_view>

namespace zor::importing {

// The text a person sees of a bit of HTML: tags dropped (one that ends a line, a paragraph or
// a cell becomes a space), entities decoded, runs of white space made one space, trimmed.
std::string plainTextOfHtml(std::string_view html);

// The text with `[sound:…]` references dropped.
std::string withoutSoundReferences(std::string_view text);

// White space runs (tabs and line breaks too) made one space, trimmed.
std::string oneLineText(std::string_view text);
void makeOneLine(std::string& text);

}  // namespace zor::importing
