#pragma once
// Installs the vocabulary engine's model bundle in the background: one download at a time from
// the model host (https, or http to this machine), a size cap, the archive's SHA-256 checked
// against the configured digest before anything in it is used, extraction into a staging folder
// and a rename into place.

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

namespace sonavra {

class VocabularyBundleInstaller : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        QUrl archiveURL;    // the bundle archive on the model host
        QByteArray sha256;  // hex digest of the archive; without a valid one nothing is installed
        QString root;       // the vocabulary root
        QString bundleName; // the bundle folder in the root
        qint64 maxBytes = 512LL * 1024 * 1024;
        QUrl commonWordsBase; // "<key>.txt" is appended
    };

    // Options from the settings: SONAVRA_VOCABULARY_BUNDLE_URL (default: the model host's
    // "sonavocab/n3-vocab-v2-160MB.zip") and SONAVRA_VOCABULARY_BUNDLE_SHA256.
    static Options fromSettings(const QString &root, const QString &bundleName);

    explicit VocabularyBundleInstaller(Options options, QObject *parent = nullptr);

    // Starts an installation unless one is running; returns at once.
    void start();
    bool isRunning() const { return m_running; }
    // One installation, awaited: true when the bundle is in place afterwards.
    QCoro::Task<bool> install();

    // Fetches a language's common-words list and stores it only when it reads as one: UTF-8, at
    // most 4 MiB, one word per line, no markup. True when the list is stored.
    QCoro::Task<bool> fetchCommonWords(QString key, QString file);
    // The same started in the background, once per key at a time.
    void startCommonWords(const QString &key, const QString &file);

signals:
    void finished(bool installed);

private:
    static QCoro::Task<void> installInBackground(QPointer<VocabularyBundleInstaller> installer);
    static QCoro::Task<void> fetchCommonWordsInBackground(QPointer<VocabularyBundleInstaller> installer, QString key,
                                                          QString file);

    Options m_options;
    bool m_running = false;
    bool m_reportedDigest = false;
    QSet<QString> m_fetching;
};

} // namespace sonavra
