#pragma once

#include <QString>

#include <functional>

#include "content/run_time_error.h"

namespace zor::ui {

// Runs a handler of the core. The behaviour has no error handling of its own: a
// RunTimeError is shown to the learner and ends the program with a non-zero status.
// Returns false when the handler failed (or the program is already ending).
bool callCore(const std::function<void()>& handler);

// Replaces what happens on a run-time error (tests answer it instead of a dialog).
// Passing nullptr restores the dialog.
void setRunTimeErrorReporter(std::function<void(const RunTimeError&)> reporter);

// The Bulgarian message shown for an error.
QString runTimeErrorMessage(const RunTimeError& error);

}  // namespace zor::ui
