/*
 * Fetches a voice model into the folder of its final location, checks the received file and puts
 * it in place by a rename or by unpacking. Both public download calls go through download();
 * archives continue in installArchive() and prepareCacheIfNeeded(). The steps share one progress
 * scale: for an archive the transfer fills 0 to 0.85, unpacking runs to 0.9, prewarming to 0.99,
 * and the end reports 1. Whether a model is installed is read from the file system on each
 * question, and no member records it.
 */
#include "models/VoiceModelStorageService.h"

#include "foundation/async/CoAwait.h"
#include "foundation/async/RunOn.h"

#include "foundation/Disk.h"
#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "foundation/Cancellation.h"
#include "models/UnzipService.h"
#include "models/URLError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>

#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

namespace sonavra {

QString VoiceModelStorageError::localizedDescription() const
{
    switch (m_code) {
    case Code::unsupportedModel:
        return QStringLiteral("This model cannot be installed on this device: ") + m_detail;
    case Code::notAModelFile:
        return QStringLiteral("The downloaded file is not a model file: ") + m_detail;
    case Code::fileSystem:
        return QStringLiteral("The model could not be installed: ") + m_detail;
    }
    return m_detail;
}

namespace {

// Part of the bar given to an archive's transfer; half the bytes received shows as 0.5 * 0.85 =
// 0.425. The rest is for unpacking and prewarming.
constexpr double archiveShare = 0.85;
constexpr std::chrono::milliseconds tickInterval{100}; // ms

// A manager that leaves every redirect to the caller, whatever the request asks for.
class NoRedirectManager : public QNetworkAccessManager
{
protected:
    // The attribute is set on a copy, after the caller's own settings, so it overrides a policy
    // chosen there. A redirect then comes back as its 3xx status, which download() refuses.
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &original, QIODevice *data) override
    {
        QNetworkRequest request(original);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        return QNetworkAccessManager::createRequest(op, request, data);
    }
};

bool isLoopback(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// Does not follow a symbolic link, so a dangling link still counts as present. A path that cannot
// be examined counts as absent.
bool exists(const QString &path)
{
    std::error_code ec;
    return fs::symlink_status(fs::path(path.toStdString()), ec).type() != fs::file_type::not_found && !ec;
}

// Ignores failures, and a missing path is not one. deleteModel() calls remove_all itself where a
// failure has to be reported.
void removeTree(const QString &path)
{
    std::error_code ec;
    fs::remove_all(fs::path(path.toStdString()), ec);
}

// Rename within one file system; a copy when the two places lie on different ones.
void moveInto(const QString &from, const QString &to)
{
    std::error_code ec;
    fs::rename(fs::path(from.toStdString()), fs::path(to.toStdString()), ec);
    if (!ec)
        return;
    if (ec == std::errc::cross_device_link) {
        ec.clear();
        fs::copy_file(fs::path(from.toStdString()), fs::path(to.toStdString()), fs::copy_options::overwrite_existing,
                      ec);
        // The source goes only after a complete copy; when the copy fails, ec holds its error and
        // the throw below reports that instead of the rename's.
        if (!ec) {
            QFile::remove(from);
            return;
        }
    }
    throw VoiceModelStorageError(VoiceModelStorageError::Code::fileSystem,
                                 to + QStringLiteral(": ") + QString::fromStdString(ec.message()));
}

// whisper.cpp model files begin with the magic 0x67676d6c, little-endian.
bool looksLikeGgml(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Little-endian order puts the low byte 6c first, so the file starts with the letters l, m, g,
    // g. A file shorter than four bytes compares unequal.
    return file.read(4) == QByteArray("lmgg", 4);
}

// Moves the bar from `from` towards `to` in steps of 0.1 s while a step of unknown length runs.
class ProgressTicker
{
public:
    // The first tick comes one interval after construction. From 0.85 to 0.9 in 1.5 s makes 15
    // steps of about 0.0033 each.
    ProgressTicker(Clock &clock, VoiceModelStore::Progress progress, double from, double to, double seconds)
        : m_clock(clock)
        , m_progress(std::move(progress))
        , m_value(from)
        , m_cap(to)
        , m_step((to - from) / VoiceModelStorageService::tickerSteps(seconds))
    {
        schedule();
    }

private:
    void schedule()
    {
        m_timer = m_clock.schedule(tickInterval, [this] {
            // The estimate can be too short: the value then stays at the cap and is reported again
            // on each tick until the ticker's scope ends.
            m_value = std::min(m_cap, m_value + m_step);
            m_progress(m_value);
            schedule();
        });
    }

    Clock &m_clock;
    VoiceModelStore::Progress m_progress;
    double m_value;
    double m_cap;
    double m_step;
    std::unique_ptr<Clock::Timer> m_timer;
};

// A stored limit that is missing, not a number, zero or negative falls back to the unzip service's
// default.
qint64 extractionLimit()
{
    bool ok = false;
    const qint64 limit =
        UserDefaults::standard().value(QLatin1String(VoiceModelStorageService::extractionLimitKey)).toLongLong(&ok);
    return ok && limit > 0 ? limit : UnzipService::defaultMaxTotalBytes;
}

} // namespace

VoiceModelStorageService::VoiceModelStorageService() : VoiceModelStorageService(Options{}) {}

VoiceModelStorageService::VoiceModelStorageService(Options options) : m_options(std::move(options)) {}

Net::Session VoiceModelStorageService::liveSession()
{
    // One manager serves the sessions made here. The QPointer turns null if the manager is
    // destroyed, and the next call then creates another.
    static QPointer<QNetworkAccessManager> manager;
    if (!manager)
        manager = new NoRedirectManager;
    return Net::Session::live(manager);
}

Clock &VoiceModelStorageService::clock() const
{
    return m_options.clock ? *m_options.clock : Clock::system();
}

// Presence is the whole test; the contents are not opened. A model without a local location counts
// as not installed.
bool VoiceModelStorageService::isModelDownloaded(const Model &model)
{
    const auto location = model.localURL();
    return location && exists(*location);
}

// A model's own host address wins over the download base joined with the file name. Strict parsing
// rejects malformed text instead of repairing it, and the host and scheme checks rule out relative
// addresses and schemes such as file.
QUrl VoiceModelStorageService::downloadURL(const Model &model)
{
    const QString text = model.hostURL ? rebasedDownloadURL(*model.hostURL)
                                       : modelDownloadBase() + QLatin1Char('/') + model.fileName();
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        throw URLError(URLError::Code::badURL, text);
    // Nothing checks a model's bytes but the transport: plain http only to this machine.
    if (url.scheme() == QLatin1String("http") && !isLoopback(url.host()))
        throw URLError(URLError::Code::insecureConnection, url.host());
    return url;
}

// Estimates 200 MB per second with a floor of 1.5 s: 600 MB gives 3 s, and 300 MB or less gives
// the floor.
double VoiceModelStorageService::unpackingDuration(const Model &model)
{
    return std::max(model.sizeMB() / 200, 1.5);
}

// Estimates 25 MB per second with a floor of 8 s: 500 MB gives 20 s. Cohere models use a fixed
// time whatever their size.
double VoiceModelStorageService::prewarmDuration(const Model &model)
{
    if (model.engine == EngineType::cohere)
        return 35;
    return std::max(model.sizeMB() / 25, 8.0);
}

// 1.5 s gives 15 steps. 0.05 s would truncate to 0, and the minimum of 1 keeps the ticker from
// dividing by zero.
int VoiceModelStorageService::tickerSteps(double seconds)
{
    return std::max(1, int(seconds * 10));
}

QCoro::Task<void> VoiceModelStorageService::downloadModelFile(Model model, Progress progress, CancelToken cancel)
{
    co_await download(std::move(model), Form::singleFile, std::move(progress), std::move(cancel));
}

QCoro::Task<void> VoiceModelStorageService::downloadModelArchive(Model model, Progress progress, CancelToken cancel)
{
    co_await download(std::move(model), Form::archive, std::move(progress), std::move(cancel));
}

QCoro::Task<void> VoiceModelStorageService::download(Model model, Form form, Progress progress, CancelToken cancel)
{
    const auto location = model.localURL();
    if (!location)
        throw VoiceModelStorageError(VoiceModelStorageError::Code::unsupportedModel, model.id);
    // Checked before the address is formed, so an installed model completes even when its address
    // would be refused.
    if (isModelDownloaded(model)) {
        progress(1.0);
        co_return;
    }
    const QUrl url = downloadURL(model);
    const double share = form == Form::archive ? archiveShare : 1.0;

    // The transfer lands beside the model's location so that installing it is a rename.
    const QString folder = Disk::ensure(QFileInfo(*location).absolutePath());
    Net::Request request;
    request.url = url;
    request.cancel = cancel;
    Net::DownloadOptions options;
    options.folder = folder;
    options.progress = [progress, share](qint64 received, qint64 total) {
        // Without a known total no fraction can be formed, so the bar stays where it is. 50 of 200
        // MB of an archive reports 0.25 * 0.85 = 0.2125.
        if (total > 0)
            progress(double(received) / double(total) * share);
    };
    if (cancel.isCancelled())
        throw CancelledError();
    const Net::DownloadResult result = co_await m_options.session.download(request, options);

    // Deletes the transferred file on every way out from here, exceptions included. An empty path
    // disarms it, which the single-file branch does once the file has moved; an archive is deleted
    // after unpacking.
    struct RemoveOnExit
    {
        QString path;
        ~RemoveOnExit()
        {
            if (!path.isEmpty())
                QFile::remove(path);
        }
    } temporary{result.file};

    if (cancel.isCancelled())
        throw CancelledError();
    if (result.status != 200)
        throw URLError(URLError::Code::badServerResponse, QStringLiteral("HTTP status %1").arg(result.status));
    // No digest comes with a model: at least the body must be as long as the server announced.
    bool hasLength = false;
    const QByteArray lengthHeader = [&] {
        for (const auto &header : result.headers)
            if (header.first.compare("content-length", Qt::CaseInsensitive) == 0)
                return header.second;
        return QByteArray();
    }();
    // A missing or unreadable header leaves hasLength false, and the size check is skipped.
    const qint64 expected = lengthHeader.trimmed().toLongLong(&hasLength);
    if (hasLength && QFileInfo(result.file).size() != expected)
        throw URLError(URLError::Code::badServerResponse,
                       QStringLiteral("received %1 of %2 bytes").arg(QFileInfo(result.file).size()).arg(expected));

    if (form == Form::singleFile) {
        if (!looksLikeGgml(result.file))
            throw VoiceModelStorageError(VoiceModelStorageError::Code::notAModelFile, model.id);
        // Something may have appeared at the location during the transfer, and a rename cannot put
        // a file over a folder.
        removeTree(*location);
        moveInto(result.file, *location);
        temporary.path.clear();
    } else {
        co_await installArchive(model, result.file, progress, cancel);
    }
    // Also reached when prewarming failed or was cancelled, as prepareCacheIfNeeded() catches
    // those: the model is installed either way.
    progress(1.0);
}

QCoro::Task<void> VoiceModelStorageService::installArchive(Model model, QString archive, Progress progress,
                                                           CancelToken cancel)
{
    progress(archiveShare);
    // Relies on download() having checked that the model has a local location.
    const QString destination = *model.localURL();
    const qint64 limit = extractionLimit();
    std::exception_ptr failure;
    {
        // The ticker lives in this inner scope so that it is gone before a failure is rethrown or
        // 0.9 is reported.
        ProgressTicker ticker(clock(), progress, archiveShare, 0.9, unpackingDuration(model));
        // Unpacking takes seconds for large models: it runs off the event loop's thread.
        const auto unpack = [archive, destination, limit, cancel] {
            UnzipService::Options options;
            options.maxTotalBytes = limit;
            options.isCancelled = [cancel] { return cancel.isCancelled(); };
            UnzipService(options).unzipItem(archive, destination);
        };
        QCoro::Task<void> unpacking = runOn(QThreadPool::globalInstance(), unpack);
        // attempt() hands the exception back as a value, so it can be rethrown after the scope has
        // closed.
        QCoro::Task<Failure> attempting = attempt(std::move(unpacking));
        const Failure unpacked = co_await attempting;
        failure = unpacked.error;
    }
    if (failure)
        std::rethrow_exception(failure);
    if (cancel.isCancelled()) {
        // The user cancelled while the last entry was written: what was installed goes again.
        removeTree(destination);
        throw CancelledError();
    }
    progress(0.9);
    co_await prepareCacheIfNeeded(model, 0.9, progress, cancel);
}

QCoro::Task<void> VoiceModelStorageService::prepareCacheIfNeeded(Model model, double from, Progress progress,
                                                                 CancelToken cancel)
{
    Q_UNUSED(cancel);
    bool builtIn = false;
    for (const Model &m : Model::voiceModels())
        builtIn = builtIn || m.id == model.id;
    // Models outside the built-in catalogue are not prewarmed, nor is anything when no engines
    // were given.
    if (!builtIn || !m_options.engines)
        co_return;
    if (m_options.isAppActive && !m_options.isAppActive())
        co_return; // the idle-time cache job prepares it later
    ProgressTicker ticker(clock(), progress, from, 0.99, prewarmDuration(model));
    // Prewarming is optional work on an installed model: a failure is logged and not passed on,
    // and a cancellation is not even logged.
    try {
        co_await m_options.engines->prewarmVoiceModel(model);
    } catch (const CancelledError &) {
    } catch (const Net::NetError &error) {
        if (error.kind() != Net::NetError::Kind::cancelled)
            Log::write(QStringLiteral("Prewarm failed after download: ") + model.id, error);
    } catch (const std::exception &error) {
        Log::write(QStringLiteral("Prewarm failed after download: ") + model.id, error);
    }
}

QCoro::Task<QStringList> VoiceModelStorageService::installedModelIDs()
{
    QStringList ids;
    for (const Model &model : Model::voiceModels())
        if (isModelDownloaded(model))
            ids.append(model.id);
    co_return ids;
}

// The compiled folder goes first and its failures are ignored. Deleting a model that is not
// installed returns quietly; only a failure to remove the model itself throws.
void VoiceModelStorageService::deleteModel(const Model &model)
{
    if (const auto compiled = model.localFolderURL())
        removeTree(*compiled);
    const auto location = model.localURL();
    if (!location || !exists(*location))
        return;
    std::error_code ec;
    fs::remove_all(fs::path(location->toStdString()), ec);
    if (ec)
        throw VoiceModelStorageError(VoiceModelStorageError::Code::fileSystem,
                                     *location + QStringLiteral(": ") + QString::fromStdString(ec.message()));
}

} // namespace sonavra
