/*
 * Installs the vocabulary bundle and fetches common-word lists in the background. fromSettings()
 * derives the addresses and digest, start() detaches install(), and startCommonWords() detaches a
 * fetch for one key. install() downloads the archive, checks its size and digest, unpacks it into
 * a staging folder, moves the result into place and then clears out older bundles. Both kinds of
 * work report failure as false. The objects may vanish while a download is awaited, so the
 * coroutines reach them through a QPointer afterwards.
 */
#include "shell/app/VocabularyBundleInstaller.h"

#include "foundation/Log.h"
#include "foundation/async/Detach.h"
#include "foundation/Net.h"
#include "foundation/SaveFile.h"
#include "models/Model.h"
#include "models/UnzipService.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSaveFile>
#include <QStringDecoder>
#include <QUuid>

namespace sonavra {

namespace {

// Decides from the text alone, without a name lookup; a host name other than localhost gives a
// null address and is not loopback.
bool isLoopback(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// Accepts lower-case digits only, which is why fromSettings() lowers the configured digest and
// toHex() output can be compared with it directly.
bool isSha256(const QByteArray &digest)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    return hex.match(QString::fromLatin1(digest)).hasMatch();
}

// A file that cannot be opened gives an empty result, which never equals a digest that passed
// isSha256().
QByteArray sha256Of(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

} // namespace

VocabularyBundleInstaller::Options VocabularyBundleInstaller::fromSettings(const QString &root,
                                                                           const QString &bundleName)
{
    Options options;
    const QString configured = qEnvironmentVariable("SONAVRA_VOCABULARY_BUNDLE_URL");
    options.archiveURL = QUrl(configured.isEmpty() ? catalogueDownloadBase() + QStringLiteral("/sonavocab/")
                                                         + bundleName + QStringLiteral(".zip")
                                                   : configured);
    // Resolving replaces the last path segment: ".../sonavocab/x.zip" becomes
    // ".../sonavocab/common-words/". The closing slash matters, because without it the next
    // resolve would replace "common-words" too.
    options.commonWordsBase = options.archiveURL.resolved(QUrl(QStringLiteral("common-words/")));
    options.sha256 = qgetenv("SONAVRA_VOCABULARY_BUNDLE_SHA256").trimmed().toLower();
    options.root = root;
    options.bundleName = bundleName;
    return options;
}

namespace {

// A list of words, not a portal page or an error body.
bool looksLikeWordList(const QByteArray &body)
{
    if (body.size() > 4 * 1024 * 1024)
        return false;
    // Stateless decoding also reports a character cut off at the end of the body as an error.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(body);
    if (utf8.hasError())
        return false;
    int words = 0;
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("\\r\\n|[\\n\\r]")))) {
        if (line.isEmpty())
            continue;
        // One unsuitable line rejects the whole body: a line over 64 UTF-16 units, one with an
        // angle bracket as in markup, or one with white space at either end.
        if (line.size() > 64 || line.contains(QLatin1Char('<')) || line.contains(QLatin1Char('>'))
            || line.trimmed() != line)
            return false;
        ++words;
    }
    // A body that is empty or holds only blank lines is not a list.
    return words > 0;
}

} // namespace

VocabularyBundleInstaller::VocabularyBundleInstaller(Options options, QObject *parent)
    : QObject(parent), m_options(std::move(options))
{}

void VocabularyBundleInstaller::start()
{
    // The flag itself is set by install(), not here. A start during a running install is dropped
    // and brings no finished() of its own.
    if (m_running)
        return;
    detach(installInBackground(QPointer<VocabularyBundleInstaller>(this)), QStringLiteral("vocabulary bundle install"));
}

QCoro::Task<void> VocabularyBundleInstaller::installInBackground(QPointer<VocabularyBundleInstaller> installer)
{
    QCoro::Task<bool> installing = installer->install();
    const bool installed = co_await installing;
    if (installer)
        emit installer->finished(installed);
}

void VocabularyBundleInstaller::startCommonWords(const QString &key, const QString &file)
{
    if (m_fetching.contains(key))
        return;
    // Marked before the fetch begins, so a second request for the same key is ignored while the
    // first is under way.
    m_fetching.insert(key);
    detach(fetchCommonWordsInBackground(QPointer<VocabularyBundleInstaller>(this), key, file),
           QStringLiteral("common words list download"));
}

QCoro::Task<void> VocabularyBundleInstaller::fetchCommonWordsInBackground(QPointer<VocabularyBundleInstaller> installer,
                                                                          QString key, QString file)
{
    // However the fetch ends, the key is free again, so a later take can ask for the list anew.
    const auto release = qScopeGuard([installer, key] {
        if (installer)
            installer->m_fetching.remove(key);
    });
    QCoro::Task<bool> fetching = installer->fetchCommonWords(key, file);
    co_await fetching;
}

QCoro::Task<bool> VocabularyBundleInstaller::fetchCommonWords(QString key, QString file)
{
    // The key "en" gives "common-words/en.txt". The scheme and host are checked on the resolved
    // address, not on the base.
    const QUrl url = m_options.commonWordsBase.resolved(QUrl(key + QStringLiteral(".txt")));
    if (file.isEmpty() || !url.isValid()
        || !(url.scheme() == QLatin1String("https")
             || (url.scheme() == QLatin1String("http") && isLoopback(url.host()))))
        co_return false;
    Net::DataResult result;
    try {
        // A language's common words, a few megabytes at most, fetched in the background.
        result = co_await Net::fetch(url,
                                     Net::FetchLimits{Net::kDefaultTimeout, std::chrono::minutes(5), 64 * 1024 * 1024});
    } catch (const std::exception &) {
        co_return false;
    }
    if (result.status != 200 || !looksLikeWordList(result.body))
        co_return false;
    QDir().mkpath(QFileInfo(file).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target on commit, so a write that
    // fails partway leaves an existing list as it was.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        co_return false;
    co_return writeWhole(out, result.body);
}

QCoro::Task<bool> VocabularyBundleInstaller::install()
{
    if (m_running)
        co_return false;
    m_running = true;
    // A copy, because the installer may be destroyed during the download while this coroutine goes
    // on.
    const Options options = m_options;
    QPointer<VocabularyBundleInstaller> self(this);
    // Every co_return after the flag is set goes through this, or m_running would stay true and
    // block later installs.
    auto done = [&](bool result) {
        if (self)
            self->m_running = false;
        return result;
    };
    const QUrl url = options.archiveURL;
    if (!url.isValid() || url.host().isEmpty()
        || !(url.scheme() == QLatin1String("https")
             || (url.scheme() == QLatin1String("http") && isLoopback(url.host()))))
        co_return done(false);
    if (!isSha256(options.sha256)) {
        // Nothing unverified is downloaded; say once why words are heard by spelling alone.
        if (!m_reportedDigest) {
            m_reportedDigest = true;
            Log::error(
                options.sha256.isEmpty()
                    ? QStringLiteral("Vocabulary bundle not installed: no SHA-256 digest is configured for it; "
                                     "set SONAVRA_VOCABULARY_BUNDLE_SHA256 to the archive's digest. Until then "
                                     "vocabulary words are corrected by their spelling alone")
                    : QStringLiteral("Vocabulary bundle not installed: SONAVRA_VOCABULARY_BUNDLE_SHA256 is not a "
                                     "SHA-256 digest (64 hexadecimal digits). Until then vocabulary words are "
                                     "corrected by their spelling alone"));
        }
        co_return done(false);
    }
    QDir().mkpath(options.root);
    Net::Request request;
    request.url = url;
    Net::DownloadOptions downloadOptions;
    downloadOptions.folder = options.root;
    Net::DownloadResult result;
    try {
        Net::Session session = Net::session();
        result = co_await session.download(request, downloadOptions);
    } catch (const Net::NetError &error) {
        // Only these two kinds are logged; other network errors, such as being offline, end the
        // attempt quietly.
        if (error.kind() == Net::NetError::Kind::other || error.kind() == Net::NetError::Kind::fileUnreadable)
            Log::write(QStringLiteral("Sonavocab bundle install failed"), error);
        co_return done(false);
    } catch (const std::exception &error) {
        Log::write(QStringLiteral("Sonavocab bundle install failed"), error);
        co_return done(false);
    }
    // Deletes the downloaded archive on every way out from here, success included.
    struct Remove
    {
        QString path;
        ~Remove() { QFile::remove(path); }
    } archive{result.file};
    if (result.status != 200)
        co_return done(false);
    // The size is tested first, so an oversized archive is never hashed. Nothing is unpacked
    // before both tests pass.
    if (QFileInfo(result.file).size() > options.maxBytes || sha256Of(result.file) != options.sha256) {
        Log::write(QStringLiteral("Sonavocab bundle install failed"),
                   LogError::fromText(QStringLiteral("the archive does not match the configured size cap or digest")));
        co_return done(false);
    }
    // Lies inside the root so that the later rename stays within one folder tree, and has a fresh
    // name so that remains of an interrupted install cannot mix in.
    const QString staging = options.root + QStringLiteral("/.staging-") + QUuid::createUuid().toString(QUuid::Id128);
    try {
        UnzipService::Options unzipOptions;
        // Caps the unpacked total at twice the archive's cap: 100 MB allowed for the archive means
        // 200 MB unpacked.
        unzipOptions.maxTotalBytes = 2 * options.maxBytes;
        UnzipService(unzipOptions).unzipItem(result.file, staging);
    } catch (const std::exception &error) {
        QDir(staging).removeRecursively();
        Log::write(QStringLiteral("Sonavocab bundle install failed"), error);
        co_return done(false);
    }
    // The archive holds the bundle's files at its top, or inside one folder.
    QString source = staging;
    if (!QFileInfo::exists(staging + QStringLiteral("/vocab.json"))) {
        const QStringList children = QDir(staging).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // The inner folder counts only if it is the sole one; plain files beside it do not matter.
        if (children.size() == 1
            && QFileInfo::exists(staging + QLatin1Char('/') + children.first() + QStringLiteral("/vocab.json")))
            source = staging + QLatin1Char('/') + children.first();
    }
    if (!QFileInfo::exists(source + QStringLiteral("/vocab.json"))) {
        QDir(staging).removeRecursively();
        Log::write(QStringLiteral("Sonavocab bundle install failed"),
                   LogError::fromText(QStringLiteral("the archive holds no vocab.json")));
        co_return done(false);
    }
    const QString destination = options.root + QLatin1Char('/') + options.bundleName;
    // The old bundle has to go first, since a rename does not replace a folder that has contents.
    QDir(destination).removeRecursively();
    const bool moved = QDir().rename(source, destination);
    // If the staging folder itself was moved, nothing is left to delete. If an inner folder was
    // moved, or the move failed, this clears the rest.
    QDir(staging).removeRecursively();
    if (!moved)
        co_return done(false);
    // Earlier versions of the bundle go.
    for (const QString &name : QDir(options.root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        // The prefix spares unrelated entries in the root, and the second test spares the bundle
        // just installed.
        if (name.startsWith(QLatin1String("n3-vocab")) && name != options.bundleName) {
            const QString path = options.root + QLatin1Char('/') + name;
            if (QFileInfo(path).isDir())
                QDir(path).removeRecursively();
            else
                QFile::remove(path);
        }
    }
    co_return done(true);
}

} // namespace sonavra
