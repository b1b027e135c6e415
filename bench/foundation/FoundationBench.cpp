#include "foundation/Log.h"
#include "foundation/MultipartBody.h"
#include "foundation/Redact.h"
#include "foundation/TextUtilities.h"

#include <QLoggingCategory>

#include <benchmark/benchmark.h>

using namespace sonavra;

namespace {

void discard(QtMsgType, const QMessageLogContext &, const QString &) {}

// An upload body as the cloud transcribers build it: a few fields and one audio file.
void BM_MultipartUpload(benchmark::State &state)
{
    const QByteArray audio(int(state.range(0)), '\x5a');
    for (auto _ : state) {
        MultipartBody body;
        body.addField("whisper-large-v3", "model");
        body.addField("en", "language");
        body.addField("json", "response_format");
        body.addFile(audio, "file", "recording.ogg", "audio/ogg");
        benchmark::DoNotOptimize(body.finish());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MultipartUpload)->Arg(64 << 10)->Arg(4 << 20);

void BM_LogInfoLine(benchmark::State &state)
{
    const QtMessageHandler previous = qInstallMessageHandler(discard);
    const QString message = QStringLiteral("Transcribed take 42 in 812 ms with model tiny.en");
    for (auto _ : state)
        Log::info(message);
    qInstallMessageHandler(previous);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogInfoLine);

void BM_LogInfoDisabled(benchmark::State &state)
{
    QLoggingCategory::setFilterRules(QStringLiteral("com.Corvane.sonavra-ios.app.info=false"));
    const QString message = QStringLiteral("Transcribed take 42 in 812 ms with model tiny.en");
    for (auto _ : state)
        Log::info(message);
    QLoggingCategory::setFilterRules(QString());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogInfoDisabled);

void BM_RedactSecrets(benchmark::State &state)
{
    const QString text = QStringLiteral("POST https://api.example.test/v1/audio?key=AIzaSyX123&model=large "
                                        "failed: Authorization: Bearer sk-proj-ABCDEFGHIJKLMNOPQRST (status 401)");
    for (auto _ : state)
        benchmark::DoNotOptimize(redactSecrets(text));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RedactSecrets);

void BM_WordCount(benchmark::State &state)
{
    QString text;
    for (int i = 0; i < 1000; ++i)
        text += QStringLiteral("word%1, ").arg(i % 17);
    for (auto _ : state)
        benchmark::DoNotOptimize(wordCount(text));
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_WordCount);

} // namespace
