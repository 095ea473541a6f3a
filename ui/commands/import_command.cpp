#include "ui/commands/import_command.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "content/error_text.h"
#include "content/exclusive_file.h"
#include "editing/draft_check.h"
#include "editing/picture_files.h"
#include "import/importers.h"
#include "launch/console.h"
#include "ui/commands/command_line.h"

namespace zor::ui {
namespace {

void print(launch::Stream to, const QString& text) {
    launch::writeText(to, text.toStdString());
}

QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

// "FILE:LINE: " or "FILE: <element>: ", as --check names a place.
QString whereText(const QString& file, const importing::ImportProblem& where) {
    QString text = file + QLatin1Char(':');
    if (where.line > 0) text += QString::number(where.line) + QLatin1Char(':');
    if (!where.element.empty())
        text += QLatin1Char(' ') + fromUtf8(where.element) + QLatin1Char(':');
    return text + QLatin1Char(' ');
}

// The imported file's line or element that a problem of the test comes from.
QString placeText(const QString& file, const importing::ImportResult& result,
                  const std::optional<DraftPlace>& place) {
    if (!place || place->row < 0 || static_cast<std::size_t>(place->row) >= result.origins.size())
        return file + QStringLiteral(": ");
    return whereText(file, result.origins[static_cast<std::size_t>(place->row)]);
}

std::filesystem::path pathOf(const QString& path) {
    return pathOfUtf8(path.toStdString());
}

// The importer's notes, and a first row that may be a heading unless the teacher has
// decided it.
void printNotes(const ImportRequest& request, const importing::ImportResult& result) {
    for (const std::string& note : result.notes)
        print(launch::Stream::Error, QStringLiteral("zor-test: бележка: %1\n").arg(fromUtf8(note)));
    const auto& heading = result.heading;
    if (!heading || (!heading->leftOut && request.sheet.heading)) return;
    QString hint;
    if (!request.sheet.heading) {
        hint = heading->leftOut
                   ? QStringLiteral(" Ако е двойка, внесете файла отново с --no-heading.")
                   : QStringLiteral(" Ако е заглавие, внесете файла отново с --heading.");
    }
    print(launch::Stream::Error, QStringLiteral("zor-test: бележка: %1%2\n")
                                     .arg(fromUtf8(importing::describe(*heading)), hint));
}

// The problems of the test as it would be written, each at the imported file's line or
// element; true when there is one.
bool printTestProblems(const QString& input, const importing::ImportResult& result,
                       const QString& output) {
    const std::vector<editing::DraftProblem> problems =
        editing::checkDraft(result.draft, QFileInfo(output).completeBaseName().toStdString());
    for (const editing::DraftProblem& problem : problems) {
        std::string message = problem.message;
        // A line of the written file named in the message is named as the imported one.
        if (problem.cited &&
            static_cast<std::size_t>(problem.cited->place.row) < result.origins.size()) {
            const importing::RowOrigin& origin =
                result.origins[static_cast<std::size_t>(problem.cited->place.row)];
            message.replace(
                problem.cited->at, problem.cited->length,
                origin.line > 0 ? "ред " + std::to_string(origin.line) : origin.element);
        }
        print(launch::Stream::Output,
              placeText(input, result, problem.place) + fromUtf8(message) + QLatin1Char('\n'));
    }
    return !problems.empty();
}

// Written beside under a name of its own, then given the target's name in one step: an
// existing file is never left half written, and nothing is written through a link.
std::error_code writeTestFile(const std::string& text, const std::filesystem::path& target,
                              bool force) {
    for (int n = 1;; ++n) {
        std::string name(1, '.');
        name.append(utf8OfPath(target.filename()));
        if (n > 1) name.append("-").append(std::to_string(n));
        ExclusiveFile out(target.parent_path() / pathOfUtf8(name.append(".writing")));
        if (out.existed() && n < 100) continue;
        return !out.write(text) ? out.error() : force ? out.replace(target) : out.publishAs(target);
    }
}

// What was written: the file, its rows and the pictures that came along.
void printWritten(const QString& output, std::size_t rows, const editing::PicturePlan& pictures) {
    print(launch::Stream::Output,
          QStringLiteral("Записан е %1 (редове с изрази: %2).\n").arg(output).arg(rows));
    const int copied = pictures.count(editing::PictureAction::Copy);
    const int there = pictures.count(editing::PictureAction::Reuse) +
                      pictures.count(editing::PictureAction::Keep);
    if (copied + there > 0) {
        QString line = QStringLiteral("Копирани картини в %1: %2")
                           .arg(fromUtf8(utf8OfPath(editing::pictureFolder(pathOf(output)))))
                           .arg(copied);
        if (there > 0) line += QStringLiteral(" (вече бяха там: %1)").arg(there);
        print(launch::Stream::Output, line + QStringLiteral(".\n"));
    }
}

int fail(const QString& message) {
    print(launch::Stream::Error, QStringLiteral("zor-test: %1\n").arg(message));
    return kExitBadTestFile;
}

// The file written: -o, or beside the input with the extension .zor.
QString outputOf(const ImportRequest& request) {
    if (!request.output.isEmpty()) return request.output;
    const QFileInfo info(request.input);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".zor"));
}

// The draft of the import, its problems printed; nothing when it failed.
std::optional<importing::ImportResult> importedDraft(const ImportRequest& request, int& status) {
    const ImportSource source = readImportSource(request.input);
    if (!source.error.isEmpty()) {
        status = fail(source.error);
        return std::nullopt;
    }
    importing::ImportResult result = importSource(source, request.question, request.leftLanguage,
                                                  request.rightLanguage, request.sheet);
    for (const importing::ImportProblem& problem : result.problems) {
        print(launch::Stream::Output,
              whereText(request.input, problem) + fromUtf8(problem.message) + QLatin1Char('\n'));
    }
    if (result.ok()) return result;
    if (*source.format == importing::ImportFormat::Sheet && !request.sheet.columns &&
        result.columns > 2) {
        print(launch::Stream::Error,
              QStringLiteral("zor-test: изберете колоните на левия и десния израз с "
                             "--columns, например --columns 1,2 или --columns A,B.\n"));
    }
    status = kExitBadTestFile;
    return std::nullopt;
}

}  // namespace

int importTestFile(const ImportRequest& request) {
    int status = 0;
    std::optional<importing::ImportResult> result = importedDraft(request, status);
    if (!result) return status;
    printNotes(request, *result);

    const QString output = outputOf(request);
    // Only a regular file is ever replaced: a folder, a symbolic link (wherever it leads), a
    // FIFO or a device under the name is left alone, with --force too.
    if (const std::string other = notARegularFile(pathOf(output)); !other.empty()) {
        return fail(QStringLiteral("%1 е %2, а не обикновен файл; тестът не е записан. Изберете "
                                   "друго име с -o.")
                        .arg(output, fromUtf8(other)));
    }
    const QString exists =
        QStringLiteral("%1 вече съществува; за да бъде заменен, добавете --force.").arg(output);
    if (QFileInfo::exists(output) && !request.force) return fail(exists);
    // Only pictures inside the imported file's folder come along; a row whose picture is left
    // out is kept without it.
    const editing::ImportedPictures imported =
        editing::planImportedPictures(result->draft, pathOf(request.input), pathOf(output));
    for (const editing::LeftPicture& left : imported.left) {
        print(launch::Stream::Error,
              placeText(request.input, *result, DraftPlace{DraftField::Picture, left.row}) +
                  QStringLiteral("предупреждение: ") + fromUtf8(left.message) + QLatin1Char('\n'));
    }
    if (printTestProblems(request.input, *result, output))
        return fail(QStringLiteral("тестът има грешки; %1 не е записан.").arg(output));
    // The pictures first: a test file is never written without them.
    if (const std::string error = editing::carryOut(imported.plan); !error.empty())
        return fail(fromUtf8(error));
    const std::error_code error =
        writeTestFile(writeZorFile(result->draft).text, pathOf(output), request.force);
    if (error == std::errc::file_exists) return fail(exists);  // came meanwhile
    if (error == std::errc::operation_not_supported || error == std::errc::operation_canceled) {
        return fail(
            QStringLiteral("%1 се смени, докато тестът се записваше; не е записан.").arg(output));
    }
    if (error)
        return fail(QStringLiteral("%1: %2").arg(output, QString::fromStdString(errorText(error))));
    printWritten(output, result->draft.rows.size(), imported.plan);
    return 0;
}

}  // namespace zor::ui
