/*
 * Writes the test as one web page through writeWebPage, prints each of its problems as a line on
 * standard error and returns its status unchanged.
 */
#include "ui/commands/web_export.h"

#include "launch/console.h"
#include "ui/common/web_page_writer.h"

namespace zor::ui {

int exportWebPage(const QString& testPath, const QString& pagePath) {
    const WebPageOutcome outcome = writeWebPage(testPath, pagePath);
    for (const QString& problem : outcome.problems)
        launch::writeText(launch::Stream::Error, (problem + QLatin1Char('\n')).toStdString());
    return outcome.status;
}

}  // namespace zor::ui
