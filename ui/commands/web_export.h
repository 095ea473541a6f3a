#pragma once

#include <QString>

namespace zor::ui {

// zor-test --export-web TEST -o PAGE: the test as one web page (ui/common/web_page_writer.h);
// why not goes to standard error, a test's problems as --check prints them. The exit status.
int exportWebPage(const QString& testPath, const QString& pagePath);

}  // namespace zor::ui
