#pragma once

#include <string>
#include <string_view>

#include "content/content_set.h"

namespace zor {

// What a screen reader hears for the picture of pair q (1-based; 0 where the pair shown has
// no picture): the test's own description of it where there is one, else only the pair's
// left expression, which the learner sees in a list. Never the right expression: a sighted
// learner sees only a drawing, so the partner's text would give the answer away.
std::string pictureName(const ContentSet& content, int q, std::string_view description = {});

}  // namespace zor
