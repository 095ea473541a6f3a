/*
 * Turns one question file into a .zor test from the command line. readImportSource reads the file
 * with a size cap, rejects an unsuitable sheet archive and detects the format. importSource then
 * hands the bytes to the importer for that format. importTestFile runs the whole pipeline: it
 * prints the importer's problems, notes and heading hint, picks and guards the output name, plans
 * the pictures and checks the draft. It then copies the pictures and writes the test beside the
 * target before moving it into place. Every failure goes to the error stream with a "zor-test: "
 * prefix and returns kExitBadTestFile; success returns 0.
 */
#include "ui/import_command.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "content/error_text.h"
#include "content/exclusive_file.h"
#include "editing/draft_check.h"
#include "editing/picture_files.h"
#include "import/importers.h"
#include "launch/console.h"
#include "ui/command_line.h"

namespace zor::ui {
namespace {

// The text goes to writeText as UTF-8 through toStdString.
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
    // With no place, a negative row or a row past the recorded origins, only the file name is
    // given.
    if (!place || place->row < 0 || static_cast<std::size_t>(place->row) >= result.origins.size())
        return file + QStringLiteral(": ");
    return whereText(file, result.origins[static_cast<std::size_t>(place->row)]);
}

std::filesystem::path pathOf(const QString& path) {
    return pathOfUtf8(path.toStdString());
}

}  // namespace

ImportSource readImportSource(const QString& input) {
    ImportSource source;
    QFile in(input);
    // The size is checked before opening. A missing file has size 0, so it passes here and is
    // reported by the failed open instead.
    if (QFileInfo(input).size() > static_cast<qint64>(importing::kMaxImportBytes)) {
        source.error = QStringLiteral("%1: файлът е по-голям от 16 MiB.").arg(input);
        return source;
    }
    if (!in.open(QIODevice::ReadOnly)) {
        source.error = QStringLiteral("%1: %2").arg(input, in.errorString());
        return source;
    }
    // The read stops one byte past the limit, so a file that grew after the size check is still
    // not read without bound.
    source.bytes = in.read(static_cast<qint64>(importing::kMaxImportBytes) + 1);
    const std::string_view bytes(source.bytes.constData(),
                                 static_cast<std::size_t>(source.bytes.size()));
    // A sheet archive problem is reported before any format detection, and its text becomes the
    // error.
    if (const auto sheet = importing::sheetArchiveProblem(input.toStdString(), bytes)) {
        source.error = input + QStringLiteral(": ") + QString::fromStdString(*sheet);
        return source;
    }
    // When no format is found the bytes stay in the source, but the error is set and callers must
    // not import it.
    source.format = importing::importFormatOf(input.toStdString(), bytes);
    if (!source.format) {
        source.error = QStringLiteral(
                           "%1: форматът не е познат; внасят се .csv, .tsv, .txt, "
                           ".gift, .xml (Moodle) и .kvtml.")
                           .arg(input);
    }
    return source;
}

// Precondition: source.format holds a value, because it is dereferenced unchecked. Callers check
// error first, as importTestFile does.
zor::importing::ImportResult importSource(const ImportSource& source, std::optional<int> question,
                                          int leftLanguage, int rightLanguage,
                                          const importing::SheetOptions& sheet) {
    const std::string_view view(source.bytes.constData(),
                                static_cast<std::size_t>(source.bytes.size()));
    // Only Sheet, MoodleXml and Kvtml take the extra options. Every other format goes to
    // importFile with the bytes alone.
    switch (*source.format) {
        case importing::ImportFormat::Sheet:
            return importing::importSheet(view, sheet);
        case importing::ImportFormat::MoodleXml:
            return importing::importMoodleXml(view, question);
        case importing::ImportFormat::Kvtml:
            return importing::importKvtml(view, leftLanguage, rightLanguage);
        default:
            return importing::importFile(*source.format, view);
    }
}

int importTestFile(const ImportRequest& request) {
    using launch::Stream;
    // Every early exit prints the message with the program prefix to the error stream and gives
    // the bad-file exit code.
    const auto fail = [](const QString& message) {
        print(Stream::Error, QStringLiteral("zor-test: %1\n").arg(message));
        return kExitBadTestFile;
    };
    const ImportSource source = readImportSource(request.input);
    if (!source.error.isEmpty()) return fail(source.error);
    importing::ImportResult result = importSource(source, request.question, request.leftLanguage,
                                                  request.rightLanguage, request.sheet);
    // The importer's problems are printed to the output stream before the result is judged, so
    // warnings show even when the import succeeds.
    for (const importing::ImportProblem& problem : result.problems) {
        print(Stream::Output,
              whereText(request.input, problem) + fromUtf8(problem.message) + QLatin1Char('\n'));
    }
    if (!result.ok()) {
        // The --columns hint is given only for a sheet that had no columns chosen and has more
        // than two, when the importer cannot pick the pair itself.
        if (*source.format == importing::ImportFormat::Sheet && !request.sheet.columns &&
            result.columns > 2) {
            print(Stream::Error,
                  QStringLiteral("zor-test: изберете колоните на левия и десния израз с "
                                 "--columns, например --columns 1,2 или --columns A,B.\n"));
        }
        return kExitBadTestFile;
    }
    // Notes are printed only after a successful import.
    for (const std::string& note : result.notes)
        print(Stream::Error, QStringLiteral("zor-test: бележка: %1\n").arg(fromUtf8(note)));
    // A first row that may be a heading is named unless the teacher has decided it.
    if (const auto& heading = result.heading;
        heading && (heading->leftOut || !request.sheet.heading)) {
        // Cases: heading not chosen and the row left out suggests --no-heading; not chosen and
        // kept suggests --heading. When chosen and left out, the note is printed with no hint.
        // When chosen and kept, nothing is printed.
        QString hint;
        if (!request.sheet.heading) {
            hint = heading->leftOut
                       ? QStringLiteral(" Ако е двойка, внесете файла отново с --no-heading.")
                       : QStringLiteral(" Ако е заглавие, внесете файла отново с --heading.");
        }
        print(Stream::Error, QStringLiteral("zor-test: бележка: %1%2\n")
                                 .arg(fromUtf8(importing::describe(*heading)), hint));
    }

    // The default output is in the input's folder, with the last suffix replaced. For example,
    // "/t/words.v2.csv" gives "/t/words.v2.zor", because completeBaseName drops only the final
    // suffix.
    QString output = request.output;
    if (output.isEmpty()) {
        const QFileInfo info(request.input);
        output = info.dir().filePath(info.completeBaseName() + QStringLiteral(".zor"));
    }
    // Only a regular file is ever replaced: a folder, a symbolic link (wherever it leads), a
    // FIFO or a device under the name is left alone, with --force too.
    if (const std::string other = notARegularFile(pathOf(output)); !other.empty()) {
        return fail(QStringLiteral("%1 е %2, а не обикновен файл; тестът не е записан. Изберете "
                                   "друго име с -o.")
                        .arg(output, fromUtf8(other)));
    }
    // The message is built once because it serves both this early check and the file_exists result
    // after writing.
    const QString exists =
        QStringLiteral("%1 вече съществува; за да бъде заменен, добавете --force.").arg(output);
    // Nothing is written yet. With --force an existing regular file passes this check and is
    // replaced later.
    if (QFileInfo::exists(output) && !request.force) return fail(exists);
    // Only pictures inside the imported file's folder come along; a row whose picture is left
    // out is kept without it.
    const editing::ImportedPictures imported =
        editing::planImportedPictures(result.draft, pathOf(request.input), pathOf(output));
    for (const editing::LeftPicture& left : imported.left) {
        print(Stream::Error,
              placeText(request.input, result, DraftPlace{DraftField::Picture, left.row}) +
                  QStringLiteral("предупреждение: ") + fromUtf8(left.message) + QLatin1Char('\n'));
    }
    const editing::PicturePlan& pictures = imported.plan;
    // The draft is checked against the output's base name, so any check that depends on the file
    // name sees the final one.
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
        print(Stream::Output, placeText(request.input, result, problem.place) + fromUtf8(message) +
                                  QLatin1Char('\n'));
    }
    // Any draft problem stops here, before pictures are copied or the test is written.
    if (!problems.empty()) {
        return fail(QStringLiteral("тестът има грешки; %1 не е записан.").arg(output));
    }
    // The pictures first: a test file is never written without them.
    if (const std::string error = editing::carryOut(pictures); !error.empty())
        return fail(fromUtf8(error));
    // Written beside under a name of its own, then given the output's name in one step: an
    // existing file is never left half written, and nothing is written through a link.
    const std::string text = writeZorFile(result.draft).text;
    const std::filesystem::path target = pathOf(output);
    std::error_code error;
    // Scratch names are tried in turn, for example ".words.zor.writing", then
    // ".words.zor-2.writing", and so on. A name that already existed is skipped while n is below
    // 100; at n = 100 the loop goes on with that name.
    for (int n = 1;; ++n) {
        std::string name(1, '.');
        name.append(utf8OfPath(target.filename()));
        if (n > 1) name.append("-").append(std::to_string(n));
        ExclusiveFile out(target.parent_path() / pathOfUtf8(name.append(".writing")));
        if (out.existed() && n < 100) continue;
        // A failed write gives its own error. Otherwise --force replaces the target, and without
        // it the file is published under a name that must not exist yet.
        error = !out.write(text) ? out.error()
                : request.force  ? out.replace(target)
                                 : out.publishAs(target);
        break;
    }
    // The target appeared between the early existence check and publishing, so the same "already
    // exists" message is given.
    if (error == std::errc::file_exists) return fail(exists);  // came meanwhile
    // These two codes are reported as the output having changed while the test was being written.
    if (error == std::errc::operation_not_supported || error == std::errc::operation_canceled) {
        return fail(
            QStringLiteral("%1 се смени, докато тестът се записваше; не е записан.").arg(output));
    }
    if (error) {
        return fail(QStringLiteral("%1: %2").arg(output, QString::fromStdString(errorText(error))));
    }
    print(Stream::Output, QStringLiteral("Записан е %1 (редове с изрази: %2).\n")
                              .arg(output)
                              .arg(result.draft.rows.size()));
    // Copy counts as copied, while Reuse and Keep count as already in the picture folder. The line
    // is printed only when either count is above zero.
    const int copied = pictures.count(editing::PictureAction::Copy);
    const int there = pictures.count(editing::PictureAction::Reuse) +
                      pictures.count(editing::PictureAction::Keep);
    if (copied + there > 0) {
        QString line = QStringLiteral("Копирани картини в %1: %2")
                           .arg(fromUtf8(utf8OfPath(editing::pictureFolder(pathOf(output)))))
                           .arg(copied);
        if (there > 0) line += QStringLiteral(" (вече бяха там: %1)").arg(there);
        print(Stream::Output, line + QStringLiteral(".\n"));
    }
    return 0;
}

}  // namespace zor::ui
