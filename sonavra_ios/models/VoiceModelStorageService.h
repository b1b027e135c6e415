#pragma once

#include "foundation/Error.h"
#include "foundation/Net.h"
#include "foundation/async/Clock.h"
#include "models/ModelServices.h"
#include "models/VoiceModelStore.h"

#include <QString>

#include <chrono>
#include <functional>

namespace sonavra {

// Why a voice model could not be installed (besides transfer, URL and ZIP errors).
class VoiceModelStorageError : public Error
{
public:
    enum class Code {
        unsupportedModel, // the model has no local location
        notAModelFile,    // the downloaded file is not a GGML model
        fileSystem,       // the file could not be moved into place
    };
    VoiceModelStorageError(Code code, QString detail) : m_code(code), m_detail(std::move(detail)) {}
    Code kind() const { return m_code; }
    QString domain() const override { return QStringLiteral("VoiceModelStorageError"); }
    qint64 code() const override { return qint64(m_code); }
    QString localizedDescription() const override;

private:
    Code m_code;
    QString m_detail;
};

// Owns the on-device voice model files: downloads them with progress, installs a single file or
// an unpacked archive at the model's location, prewarms archive models once installed, lists the
// installed ones and removes them.
class VoiceModelStorageService : public VoiceModelStore
{
public:
    // Key of the standard defaults holding the most bytes one archive may unpack to.
    static constexpr const char *extractionLimitKey = "modelArchiveExtractionLimit";

    struct Options
    {
        // Downloads never follow redirects: only a 200 from the named host is accepted.
        Net::Session session = liveSession();
        VoiceEngines *engines = nullptr; // prewarm after an archive install; none skips it
        // Whether the app is in the foreground; the prewarm is left to the idle-time cache job
        // otherwise. Read on the calling thread.
        std::function<bool()> isAppActive;
        Clock *clock = nullptr; // the system clock when none
    };

    VoiceModelStorageService();
    explicit VoiceModelStorageService(Options options);

    QCoro::Task<void> downloadModelFile(Model model, Progress progress, CancelToken cancel) override;
    QCoro::Task<void> downloadModelArchive(Model model, Progress progress, CancelToken cancel) override;
    QCoro::Task<QStringList> installedModelIDs() override;
    void deleteModel(const Model &model) override;

    static bool isModelDownloaded(const Model &model);
    // The address a model downloads from; throws URLError (badURL, insecureConnection).
    static QUrl downloadURL(const Model &model);
    // A live session whose manager never follows redirects.
    static Net::Session liveSession();

    // Ticker durations, in seconds.
    static double unpackingDuration(const Model &model);
    static double prewarmDuration(const Model &model);
    // Steps of a ticker of that duration (one per 0.1 s, at least 1).
    static int tickerSteps(double seconds);

private:
    enum class Form { singleFile, archive };
    QCoro::Task<void> download(Model model, Form form, Progress progress, CancelToken cancel);
    QCoro::Task<void> installArchive(Model model, QString archive, Progress progress, CancelToken cancel);
    QCoro::Task<void> prepareCacheIfNeeded(Model model, double from, Progress progress, CancelToken cancel);
    Clock &clock() const;

    Options m_options;
};

} // namespace sonavra
