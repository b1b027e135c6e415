/*
 * Checks how a Cohere model is loaded from a folder holding a manifest, checksums and stage
 * packages. Loading compiles each stage into a second folder under a name that includes its
 * checksum, so later loads can reuse the result. The tests damage one part of the folder at a time
 * and compare the error text, and several also check what was left in the compiled folder. The
 * fixture creates neither folder, so a test has to build the model folder before loading.
 */
#include "support/transcription/ModelFolder.h"
#include "support/TempDir.h"

#include "foundation/records/RecordErrors.h"
#include "platform/ml/MLError.h"
#include "transcription/encoder-decoder/CohereModel.h"
#include "transcription/encoder-decoder/CohereTranscriberError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace sonavra;
using namespace sonavra::cohere;

namespace {

class CohereModelTest : public testing::Test
{
protected:
    QString folder() const { return dirs.path() + "/model"; }
    // Lies two levels below the temporary directory and is not created here, so loading must
    // create the missing parents.
    QString compiled() const { return dirs.path() + "/compiled/cohere"; }
    // QDir sorts by name, so the result can be compared with a fixed list. A missing folder gives
    // an empty list.
    QStringList compiledEntries() const
    {
        return QDir(compiled()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }

    Model load() { return Model::load(folder(), compiled(), CohereComputePlan::cpuOnly()); }

    // Makes a full load attempt and returns the error text. The project's own Error is caught
    // first, so its readable message is used instead of what().
    QString loadError()
    {
        try {
            load();
        } catch (const Error &e) {
            return e.localizedDescription();
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return QStringLiteral("no error");
    }

    // Rewrites the manifest on disk. Edits add up when a test calls this more than once, so a
    // later call has to undo an earlier change that would still fail.
    void editManifest(const std::function<void(QJsonObject &)> &edit)
    {
        const QString path = folder() + "/coreml_manifest.json";
        QJsonObject manifest = QJsonDocument::fromJson(test::readText(path).toUtf8()).object();
        edit(manifest);
        test::writeText(path, QJsonDocument(manifest).toJson());
    }

    test::IsolatedDirs dirs;
};

} // namespace

TEST_F(CohereModelTest, FirstLoadCompilesIntoMissingFolderAndLaterLoadsReuseIt)
{
    test::makeModelFolder(folder());
    const Model model = load();
    EXPECT_EQ(model.manifest.sampleRate, 1000);
    EXPECT_EQ(model.tokenizer.tokensByID().size(), model.manifest.tokensByID.size());
    // The part after the underscore is the checksum listed for the stage, here the plain label v1.
    const QStringList expected{"cross_kv_v1.onnx", "decoder_v1.onnx", "encoder_v1.onnx", "frontend_v1.onnx"};
    EXPECT_EQ(compiledEntries(), expected);

    // The compiled forms are opened as they are: the packages are no longer needed.
    QDir(folder() + "/stages").removeRecursively();
    EXPECT_NO_THROW(load());
}

TEST_F(CohereModelTest, OldCompiledVersionsArePrunedOtherFilesKept)
{
    test::makeModelFolder(folder());
    QDir().mkpath(compiled());
    // Has the stem of a known stage but another checksum, so it counts as an outdated compiled
    // form. notes.txt belongs to no stage and must survive.
    test::writeText(compiled() + "/decoder_v0.onnx", "old");
    test::writeText(compiled() + "/notes.txt", "keep");
    load();
    EXPECT_FALSE(QFileInfo::exists(compiled() + "/decoder_v0.onnx"));
    EXPECT_TRUE(QFileInfo::exists(compiled() + "/notes.txt"));
    EXPECT_TRUE(QFileInfo::exists(compiled() + "/decoder_v1.onnx"));
}

TEST_F(CohereModelTest, MissingManifestSaysSo)
{
    QDir().mkpath(folder());
    EXPECT_EQ(loadError(), "coreml_manifest.json is not on disk. Download the model first.");
}

TEST_F(CohereModelTest, MissingChecksumFailsBeforeAnythingIsCompiled)
{
    test::makeModelFolder(folder(), {{"drop_checksum", "decoder"}});
    EXPECT_EQ(loadError(), "checksums.json is missing a checksum for stages/decoder.onnx.");
    // The missing folder shows that the checksum of every stage is looked up before the first one
    // is compiled.
    EXPECT_FALSE(QFileInfo::exists(compiled()));
}

TEST_F(CohereModelTest, ManifestWithMissingKeyIsADecodingError)
{
    test::makeModelFolder(folder(), {{"drop_key", "eos_token_id"}});
    EXPECT_THROW(load(), RecordFileError);
    // The message must name the missing key, so the reader can tell which entry of the manifest is
    // at fault.
    EXPECT_TRUE(loadError().contains("eos_token_id")) << loadError().toStdString();
    EXPECT_FALSE(QFileInfo::exists(compiled()));
}

TEST_F(CohereModelTest, RealDigestsAreVerified)
{
    test::makeModelFolder(folder(), {{"digest", true}});
    EXPECT_NO_THROW(load());

    // Without this the next load would reuse the compiled stages and never look at the changed
    // package.
    QDir(compiled()).removeRecursively();
    QFile package(folder() + "/stages/encoder.onnx");
    // Appending leaves the original content in place but changes the digest, so only the checksum
    // comparison can notice it.
    ASSERT_TRUE(package.open(QIODevice::Append));
    package.write("tampered");
    package.close();
    EXPECT_EQ(
        loadError(),
        "The Cohere model files are not usable: stages/encoder.onnx does not match its checksum in checksums.json.");
}

TEST(CohereModelNames, CompiledNameIsStemChecksumAndSuffix)
{
    // The folder and the old suffix go, while dots, hyphens and underscores in the checksum are
    // kept.
    EXPECT_EQ(Model::compiledName("packages/Decoder.mlpackage", "abc-1.2_x"), "Decoder_abc-1.2_x.onnx");
}

TEST(CohereModelNames, UnsafePackageNamesAndChecksumsAreRejected)
{
    // Both parts end up in a file path. Absolute names, names that climb out of the folder even
    // from the middle, and empty names are refused, as are checksums with a slash, a space or only
    // dots.
    const std::vector<std::pair<QString, QString>> unsafe{
        {"/etc/passwd", "v1"},    {"../outside.onnx", "v1"}, {"a/../../b.onnx", "v1"}, {"", "v1"},
        {"decoder.onnx", "../x"}, {"decoder.onnx", "a/b"},   {"decoder.onnx", ".."},   {"decoder.onnx", ""},
        {"decoder.onnx", "v 1"}};
    for (const auto &[name, checksum] : unsafe) {
        try {
            Model::compiledName(name, checksum);
            // Records the failure without leaving the loop, so the remaining pairs are still
            // tried.
            ADD_FAILURE() << name.toStdString() << " / " << checksum.toStdString() << " accepted";
        } catch (const CohereTranscriberError &e) {
            EXPECT_EQ(e.kind(), CohereTranscriberError::modelInvalid);
        }
    }
}

TEST_F(CohereModelTest, ModelNotMatchingManifestIsAClearError)
{
    test::makeModelFolder(folder());
    editManifest([](QJsonObject &m) {
        QJsonObject decoder = m["decoder_cached"].toObject();
        decoder["head_dim"] = 3;
        // toObject returned a copy, so the changed object has to be stored back in the manifest.
        m["decoder_cached"] = decoder;
    });
    EXPECT_EQ(loadError(), "The Cohere model files are not usable: the decoder input \"cache_k\" has shape "
                           "[1, 1, 32, 2], the manifest gives [1, 1, 32, 3].");

    editManifest([](QJsonObject &m) {
        QJsonObject decoder = m["decoder_cached"].toObject();
        // The right value is restored first, or the shape error from the step above could hide the
        // one about the input list.
        decoder["head_dim"] = 2;
        decoder["inputs"] = QJsonArray{"cross_k", "cross_v", "token"};
        m["decoder_cached"] = decoder;
    });
    EXPECT_EQ(loadError(),
              "The Cohere model files are not usable: the manifest lists fewer than seven decoder inputs.");

    // The manifest now has two faults, a wrong window and a missing section. The missing section
    // must be reported, because the manifest is decoded before its numbers are compared with the
    // model.
    editManifest([](QJsonObject &m) {
        m["max_audio_samples"] = 3000;
        m.remove("decoder_cached");
    });
    EXPECT_TRUE(loadError().contains("decoder_cached")) << loadError().toStdString();
}

TEST_F(CohereModelTest, WindowNotMatchingTheFeatureExtractorIsAClearError)
{
    test::makeModelFolder(folder());
    // The test model takes 2000 samples, so a manifest that gives 3000 must be refused at load
    // time, before any audio is run.
    editManifest([](QJsonObject &m) { m["max_audio_samples"] = 3000; });
    EXPECT_EQ(loadError(), "The Cohere model files are not usable: the feature extractor input \"audio\" has shape "
                           "[1, 2000], the manifest gives [1, 3000].");
}

TEST_F(CohereModelTest, PackageThatIsNotAModelFailsToCompile)
{
    test::makeModelFolder(folder());
    // The checksums here are labels and not digests, so the changed content gets past that check
    // and fails in the compiler.
    test::writeText(folder() + "/stages/encoder.onnx", "not a model");
    EXPECT_THROW(load(), ml::MLError);
    // Stages compiled before the failure stay for the next load; nothing half-written remains.
    EXPECT_EQ(compiledEntries(), QStringList{"frontend_v1.onnx"});
}
