#pragma once

#include <QString>

namespace zor::ui {

// zor-test --export-web TEST -o PAGE: writes the test as one web page (web/web_page.h),
// its pictures scaled to the size the picture window shows them. A test that --check refuses
// is not written: its problems are printed as --check prints them. The exit status.
int exportWebPage(const QString& testPath, const QString& pagePath);

// The folder with the page's template and core: the build's, or the installed one.
QString webPartsFolder();

}  // namespace zor::ui
