/*
 * Gathers a recording folder and a metadata file in a temporary work folder, zips that and returns
 * the archive's path. prepareReportNow does the steps in order on the calling thread, and
 * prepareReport runs it on the global thread pool. A failing step throws ReportError with a code
 * for that step. The archive lies beside the work folder, not in it, so it survives when the work
 * folder is removed. uploadURL only builds an address; no upload happens here.
 */
#include "language-models/ReportUploadService.h"

#include "foundation/records/IntelligenceProvider.h"
#include "language-models/JsonWriter.h"
#include "foundation/async/RunOn.h"

#include <QThreadPool>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QUuid>

#include <zip.h>

namespace sonavra {

namespace {

QString uuidText()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// Copies a file or a folder with everything in it; an existing target fails the copy.
bool copyItem(const QFileInfo &source, const QString &target)
{
    // exists() follows links and is false for a dangling one, so the link itself is tested as
    // well.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        return false;
    // A link to a folder is not descended into; otherwise a link to a parent would recurse without
    // end.
    if (source.isDir() && !source.isSymLink()) {
        if (!QDir().mkdir(target))
            return false;
        const QDir dir(source.absoluteFilePath());
        const QFileInfoList entries = dir.entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo &entry : entries) {
            if (!copyItem(entry, target + "/" + entry.fileName()))
                return false;
        }
        return true;
    }
    return QFile::copy(source.absoluteFilePath(), target);
}

struct ZipArchive
{
    zip_t *zip = nullptr;
    ~ZipArchive()
    {
        if (zip)
            zip_discard(zip);
    }
};

// Writes `folder` into the archive at `archivePath` under a top folder of the folder's name.
void pack(const QString &folder, const QString &archivePath)
{
    int error = 0;
    ZipArchive archive;
    // reserveArchive has already created the file, empty; truncating makes libzip start a new
    // archive instead of reading it.
    archive.zip = zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive.zip) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        const QString why = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        throw ReportError(ReportError::Code::packFolder, "Could not create the report archive: " + why);
    }
    auto fail = [&](const QString &what) {
        throw ReportError(ReportError::Code::packFolder,
                          what + ": " + QString::fromUtf8(zip_error_strerror(zip_get_error(archive.zip))));
    };

    const QString top = QFileInfo(folder).fileName();
    if (zip_dir_add(archive.zip, (top + "/").toUtf8().constData(), ZIP_FL_ENC_UTF_8) < 0)
        fail("Could not add the report folder");
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    QStringList paths;
    // The iterator promises no order. Sorting makes the order of entries repeatable and puts a
    // folder before its content, as "a" sorts before "a/b".
    while (it.hasNext())
        paths.append(it.next());
    paths.sort();
    const QDir base(folder);
    for (const QString &path : paths) {
        const QFileInfo info(path);
        // For the folder /t/AB, the file /t/AB/x/y.wav becomes AB/x/y.wav.
        const QByteArray name = (top + "/" + base.relativeFilePath(path)).toUtf8();
        if (info.isDir() && !info.isSymLink()) {
            if (zip_dir_add(archive.zip, (name + "/").constData(), ZIP_FL_ENC_UTF_8) < 0)
                fail("Could not add a folder to the report");
            continue;
        }
        // libzip reads the file's data only in zip_close, so the work folder must stay until pack
        // returns.
        zip_source_t *source = zip_source_file(archive.zip, QFile::encodeName(path).constData(), 0, -1);
        if (!source)
            fail("Could not read " + info.fileName());
        const zip_int64_t index = zip_file_add(archive.zip, name.constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // The archive owns the source only once the add succeeds; until then it must be freed
            // here.
            zip_source_free(source);
            fail("Could not add " + info.fileName());
        }
        zip_set_file_compression(archive.zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 0);
    }
    if (zip_close(archive.zip) < 0)
        fail("Could not write the report archive");
    // A successful close has freed the handle, so the destructor must not discard it; after a
    // failed close it still has to.
    archive.zip = nullptr;
}

// Reserves a fresh archive name: two reports prepared within one clock reading get
// "report_<t>.zip" and "report_<t>-2.zip".
QString reserveArchive(const QString &directory, const QString &name)
{
    const QString stem = name.chopped(4);
    for (int n = 1; n < 10000; ++n) {
        const QString candidate = directory + "/" + (n == 1 ? name : stem + "-" + QString::number(n) + ".zip");
        QFile file(candidate);
        // NewOnly creates the file or fails if it exists, in one step, so two reports cannot take
        // the same name. The empty file holds the name for pack.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return candidate;
        // The open failed though no such file exists, so the name was not taken and further
        // numbers would not help.
        if (!file.exists())
            break;
    }
    throw ReportError(ReportError::Code::createArchive, "Could not create the report archive in " + directory);
}

} // namespace

// 1500 ms gives "report_1.5.zip"; 2000 ms gives "2", which gets ".0" and becomes "report_2.0.zip".
// The C locale keeps the decimal point whatever the device's language.
QString ReportUploadService::archiveName(const QDateTime &moment)
{
    const double seconds = double(moment.toMSecsSinceEpoch()) / 1000.0;
    QString text = QLocale::c().toString(seconds, 'f', QLocale::FloatingPointShortest);
    if (!text.contains('.'))
        text += ".0";
    return "report_" + text + ".zip";
}

QUrl ReportUploadService::uploadURL()
{
    static const QUrl url = [] {
        const std::optional<IntelligenceProvider> maker = IntelligenceProvider::lookup(QStringLiteral("sonavra"));
        return QUrl("https://" + (maker ? maker->host : QString()) + "/upload-report");
    }();
    return url;
}

QString ReportUploadService::prepareReportNow(const QString &recordingFolder, const QString &message) const
{
    const QString tempDir = m_options.temporaryDirectory.isEmpty() ? QDir::tempPath() : m_options.temporaryDirectory;
    const QDateTime now = m_options.clock->wallTime();
    const QString work = tempDir + "/" + uuidText();

    struct Cleanup
    {
        QString path;
        ~Cleanup() { removeItem(path); }
    } cleanup{work};

    if (!QDir().mkpath(work))
        throw ReportError(ReportError::Code::createFolder, "Could not create the report folder in " + tempDir);

    const QByteArray metadata = JsonObjectWriter()
                                    .string("timestamp", now.toUTC().toString(Qt::ISODate))
                                    .string("message", message)
                                    .string("reportId", uuidText())
                                    .bytes();
    QFile metaFile(work + "/metadata.json");
    // Writes are buffered, so a full disk may show only in the flush.
    if (!metaFile.open(QIODevice::WriteOnly) || metaFile.write(metadata) != metadata.size() || !metaFile.flush())
        throw ReportError(ReportError::Code::writeMetadata, "Could not write the report's metadata.");
    metaFile.close();

    const QFileInfo folderInfo(recordingFolder);
    // Tested here because listing a missing folder gives just an empty list, and the report would
    // lack the recording.
    if (!folderInfo.isDir())
        throw ReportError(ReportError::Code::listFolder,
                          "The recording folder " + folderInfo.fileName() + " cannot be read.");
    const QFileInfoList items =
        QDir(recordingFolder)
            .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &item : items) {
        // copyItem refuses existing targets, so an item called metadata.json fails the report
        // rather than replacing the file written above.
        if (!copyItem(item, work + "/" + item.fileName()))
            throw ReportError(ReportError::Code::copyItem, "Could not copy " + item.fileName() + " into the report.");
    }

    const QString archive = reserveArchive(tempDir, archiveName(now));
    try {
        pack(work, archive);
    } catch (...) {
        QFile::remove(archive);
        throw;
    }
    return archive;
}

QCoro::Task<QString> ReportUploadService::prepareReport(const QString &recordingFolder, const QString &message) const
{
    // Captures copies, as the service and the arguments may be gone before the job runs. The clock
    // is copied as a pointer and has to outlive the job.
    return runOn(QThreadPool::globalInstance(), [service = *this, recordingFolder, message] {
        return service.prepareReportNow(recordingFolder, message);
    });
}

void removeItem(const QString &path)
{
    const QFileInfo info(path);
    // A link to a folder is removed itself; the folder it points to keeps its content.
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

} // namespace sonavra
