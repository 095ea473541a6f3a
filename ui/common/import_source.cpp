/*
 * Reads a file to import and runs the importer for its format. readImportSource rejects a file
 * over the size limit before opening it. It then reads at most one byte past that limit and lets
 * sheetArchiveProblem refuse the bytes before the format is told. Each failure sets error, naming
 * the file, and returns at once. importSource then passes each format only the options it uses.
 */
#include "ui/common/import_source.h"

#include <QFile>
#include <QFileInfo>

namespace zor::ui {

ImportSource readImportSource(const QString& input) {
    ImportSource source;
    QFile in(input);
    // A missing file reports size 0 and passes this check, so the open below reports it.
    if (QFileInfo(input).size() > static_cast<qint64>(importing::kMaxImportBytes)) {
        source.error = QStringLiteral("%1: файлът е по-голям от 16 MiB.").arg(input);
        return source;
    }
    if (!in.open(QIODevice::ReadOnly)) {
        source.error = QStringLiteral("%1: %2").arg(input, in.errorString());
        return source;
    }
    // One byte past the limit: a file that grew after the size check is not read whole, and its
    // size then shows it went over.
    source.bytes = in.read(static_cast<qint64>(importing::kMaxImportBytes) + 1);
    const std::string_view bytes(source.bytes.constData(),
                                 static_cast<std::size_t>(source.bytes.size()));
    if (const auto sheet = importing::sheetArchiveProblem(input.toStdString(), bytes)) {
        source.error = input + QStringLiteral(": ") + QString::fromStdString(*sheet);
        return source;
    }
    source.format = importing::importFormatOf(input.toStdString(), bytes);
    if (!source.format) {
        source.error = QStringLiteral(
                           "%1: форматът не е познат; внасят се .csv, .tsv, .txt, "
                           ".gift, .xml (Moodle) и .kvtml.")
                           .arg(input);
    }
    return source;
}

zor::importing::ImportResult importSource(const ImportSource& source, std::optional<int> question,
                                          int leftLanguage, int rightLanguage,
                                          const importing::SheetOptions& sheet) {
    const std::string_view view(source.bytes.constData(),
                                static_cast<std::size_t>(source.bytes.size()));
    // Precondition: format is set, which readImportSource leaves so exactly when error is empty.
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

}  // namespace zor::ui
