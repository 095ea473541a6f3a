#pragma once

#include <stdexcept>
#include <string>

namespace zor {

// The one error the behaviour can raise: an overflow, an invalid selection index or a
// text that had to be a number. Nothing handles it inside the program; the event loop's
// top shows it and ends the run.
class RunTimeError : public std::runtime_error {
  public:
    enum class Kind { Overflow, InvalidIndex, TypeMismatch };

    RunTimeError(Kind kind, const std::string& detail) : std::runtime_error(detail), kind_(kind) {}

    Kind kind() const { return kind_; }

  private:
    Kind kind_;
};

}  // namespace zor
