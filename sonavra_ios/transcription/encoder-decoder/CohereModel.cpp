/*
 * Turns a model folder into four loaded stages that agree with its manifest. Manifest and
 * checksums are read first, then a compiled file name is built for each package, and just then are
 * stale compiled files deleted, so a bad package name or an absent checksum throws while the
 * compiled folder is still untouched. The checksum is part of the compiled name, so a changed
 * checksum leads to a fresh compile and makes the old file stale. After loading, the stages'
 * features are compared with the manifest, and the decoder stage is handed over last.
 */
#include "transcription/encoder-decoder/CohereModel.h"

#include "foundation/Log.h"
#include "foundation/records/Json.h"
#include "foundation/records/JsonFile.h"
#include "foundation/records/PathComponent.h"
#include "transcription/encoder-decoder/CohereTranscriberError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <array>

namespace sonavra::cohere {

namespace {

[[noreturn]] void invalid(const QString &why)
{
    throw CohereTranscriberError(CohereTranscriberError::modelInvalid, why);
}

// The name is later joined to the model folder, and QDir::filePath returns an absolute argument
// unchanged, so an absolute name would leave the folder. Subfolders are allowed: "a/b.pkg" is
// split and both parts are tested by themselves. A backslash is refused up front because the split
// looks at "/" alone.
void requireSafePackageName(const QString &name)
{
    if (name.isEmpty() || QDir::isAbsolutePath(name) || name.contains(QLatin1Char('\\')))
        invalid(QStringLiteral("the package name \"%1\" is not inside the model folder").arg(name));
    for (const QString &part : name.split(QLatin1Char('/')))
        if (!isSafePathComponent(part))
            invalid(QStringLiteral("the package name \"%1\" is not inside the model folder").arg(name));
}

// The checksum becomes part of a file name, so the allowed set leaves out path separators. "." and
// ".." consist of allowed characters and need their own test.
void requireSafeChecksum(const QString &packageName, const QString &checksum)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._-]+$"));
    if (!plain.match(checksum).hasMatch() || checksum == QLatin1String(".") || checksum == QLatin1String(".."))
        invalid(QStringLiteral("the checksum of %1 has characters other than letters, digits, \".\", \"_\" and \"-\"")
                    .arg(packageName));
}

// 64 hexadecimal digits of 4 bits each make the 256 bits of the digest; either letter case is
// accepted.
bool isSha256Digest(const QString &checksum)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    return hex.match(checksum).hasMatch();
}

// A checksum that is a SHA-256 digest is compared with the package before it is compiled;
// other checksums are version labels and only name the compiled form.
void verifyDigest(const QString &packagePath, const QString &packageName, const QString &checksum)
{
    // Only a plain file is hashed. A package that is a folder, or a path that does not exist, also
    // returns here and goes on to the compile step.
    if (!isSha256Digest(checksum) || !QFileInfo(packagePath).isFile())
        return;
    QFile file(packagePath);
    if (!file.open(QIODevice::ReadOnly))
        invalid(QStringLiteral("%1 cannot be read").arg(packageName));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    // toHex gives lowercase digits, so the expected digest is lowered too; without that, an
    // uppercase entry would fail on a matching file.
    if (QString::fromLatin1(hash.result().toHex()) != checksum.toLower())
        invalid(QStringLiteral("%1 does not match its checksum in checksums.json").arg(packageName));
}

// Maps package name to checksum. The key is also passed to json::toString as the path of the value
// being read.
QHash<QString, QString> readChecksums(const QString &path)
{
    const auto reader = json::ObjectReader::of(json::readFile(path));
    QHash<QString, QString> out;
    for (auto it = reader.object().begin(); it != reader.object().end(); ++it)
        out.insert(it.key(), json::toString(it.value(), it.key()));
    return out;
}

// Compiles into a temporary file beside the destination, then renames it into place, so an
// interrupted compile never leaves a file under the compiled name.
void compileStage(const QString &packagePath, const QString &compiledFolder, const QString &name,
                  const ml::ModelConfiguration &configuration)
{
    if (!QDir().mkpath(compiledFolder))
        invalid(QStringLiteral("the compiled-model folder cannot be created"));
    const QString destination = QDir(compiledFolder).filePath(name);
    // The added ending means the name no longer ends in compiledSuffix, so the pruning in
    // Model::load passes over it. A leftover from an interrupted run is deleted on the next line
    // when the same stage is compiled again.
    const QString temporary = destination + QStringLiteral(".partial");
    QFile::remove(temporary);
    try {
        ml::MLModel::compile(packagePath.toStdString(), temporary.toStdString(), configuration);
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
    // QFile::rename does not overwrite, so this relies on the caller having found nothing under
    // the destination name.
    if (!QFile::rename(temporary, destination)) {
        QFile::remove(temporary);
        invalid(QStringLiteral("the compiled %1 cannot be moved into place").arg(name));
    }
}

QString shapeText(const std::vector<int64_t> &shape)
{
    QStringList parts;
    for (int64_t d : shape)
        parts << QString::number(d);
    return QStringLiteral("[") + parts.join(QStringLiteral(", ")) + QStringLiteral("]");
}

// Throws modelInvalid for a null feature, which stands for a name the stage does not have. Type
// and shape are compared just when the caller gives them, so a call with neither checks presence
// alone.
void requireFeature(const ml::FeatureDescription *feature, const QString &stage, const QString &role,
                    const QString &name, std::optional<ml::DataType> type = std::nullopt,
                    const std::vector<int64_t> &shape = {})
{
    if (!feature)
        invalid(QStringLiteral("the %1 has no %2 \"%3\"").arg(stage, role, name));
    if (type && feature->dataType != type)
        invalid(
            QStringLiteral("the %1 %2 \"%3\" has another element type than the manifest gives").arg(stage, role, name));
    if (shape.empty())
        return;
    // The number of dimensions must agree. A negative dimension in the stage is open and takes any
    // size: [1, -1] accepts [1, 16000], while [1, 8000] does not.
    bool matches = feature->shape.size() == shape.size();
    for (size_t i = 0; matches && i < shape.size(); ++i)
        matches = feature->shape[i] < 0 || feature->shape[i] == shape[i];
    if (!matches)
        invalid(QStringLiteral("the %1 %2 \"%3\" has shape %4, the manifest gives %5")
                    .arg(stage, role, name, shapeText(feature->shape), shapeText(shape)));
}

// Relies on ModelManifest::validate having run, since the lists are indexed without a size test
// here. Outputs are not looked at; one that is absent shows up in transcribeChunk as
// stageOutputMissing.
void checkStages(const Model &m)
{
    const auto &fe = m.manifest.featureExtractor;
    requireFeature(m.featureExtractor.input(fe.inputs.at(0).toStdString()), QStringLiteral("feature extractor"),
                   QStringLiteral("input"), fe.inputs.at(0), ml::DataType::float32,
                   {1, m.manifest.audioWindowSampleCount});
    requireFeature(m.featureExtractor.input(fe.inputs.at(1).toStdString()), QStringLiteral("feature extractor"),
                   QStringLiteral("input"), fe.inputs.at(1), ml::DataType::int32, {1});
    const auto &se = m.manifest.speechEncoder;
    // The encoder and projector inputs are checked by name alone, as the manifest gives no shape
    // for them.
    for (int i = 0; i < 2; ++i)
        requireFeature(m.speechEncoder.input(se.inputs.at(i).toStdString()), QStringLiteral("speech encoder"),
                       QStringLiteral("input"), se.inputs.at(i));
    const QString projectorInput = m.manifest.crossAttentionProjector.inputs.at(0);
    requireFeature(m.crossAttentionProjector.input(projectorInput.toStdString()),
                   QStringLiteral("cross-attention projector"), QStringLiteral("input"), projectorInput);
}

} // namespace

QString Model::compiledName(const QString &packageName, const QString &checksum)
{
    requireSafePackageName(packageName);
    requireSafeChecksum(packageName, checksum);
    // Folders and the last extension are dropped: "stages/encoder.pkg" with checksum "v2" becomes
    // "encoder_v2.onnx". A name such as ".pkg" leaves an empty stem and is refused below.
    const QString stem = QFileInfo(packageName.section(QLatin1Char('/'), -1)).completeBaseName();
    if (stem.isEmpty())
        invalid(QStringLiteral("the package name \"%1\" has no name before its extension").arg(packageName));
    return stem + QLatin1Char('_') + checksum + QLatin1String(compiledSuffix);
}

// The decoder inputs are known by their position in the manifest's list, so a reordered list fails
// here on type or shape wherever the swapped entries differ in them.
static void checkDecoder(const ml::MLModel &decoder, const ModelManifest &manifest)
{
    const auto &t = manifest.tokenDecoder;
    const ml::DataType d = manifest.decoderDataType();
    // One shape serves both cache inputs and both cache outputs. With 8 layers, 16 heads, length
    // 1024 and head size 64 it is [8, 16, 1024, 64].
    const std::vector<int64_t> cache{t.layerCount, t.attentionHeadCount, manifest.decoderCacheLength,
                                     t.attentionHeadSize};
    const QString stage = QStringLiteral("decoder");
    const QString in = QStringLiteral("input");
    auto input = [&](int i) { return decoder.input(t.inputs.at(i).toStdString()); };
    requireFeature(input(0), stage, in, t.inputs.at(0));
    requireFeature(input(1), stage, in, t.inputs.at(1));
    requireFeature(input(2), stage, in, t.inputs.at(2), ml::DataType::int32, {1, 1});
    requireFeature(input(3), stage, in, t.inputs.at(3), d, cache);
    requireFeature(input(4), stage, in, t.inputs.at(4), d, cache);
    requireFeature(input(5), stage, in, t.inputs.at(5), ml::DataType::int32, {1});
    requireFeature(input(6), stage, in, t.inputs.at(6), d, {1, 1, 1, manifest.maximumEncoderFrameCount});
    const QString out = QStringLiteral("output");
    // One score per vocabulary entry: a manifest whose token list has another length than the
    // decoder's output is refused.
    requireFeature(decoder.output(t.logitsOutput.toStdString()), stage, out, t.logitsOutput, d,
                   {1, int64_t(manifest.tokensByID.size())});
    requireFeature(decoder.output(t.keyCacheOutput.toStdString()), stage, out, t.keyCacheOutput, d, cache);
    requireFeature(decoder.output(t.valueCacheOutput.toStdString()), stage, out, t.valueCacheOutput, d, cache);
}

Model Model::load(const QString &modelFolder, const QString &compiledFolder, const CohereComputePlan &plan)
{
    const QDir folder(modelFolder);
    const QString manifestPath = folder.filePath(QLatin1String(manifestFileName));
    // Tested apart from the decoding so that a folder without a model gives manifestMissing, whose
    // message asks for the download, and not a file or decoding error.
    if (!QFileInfo(manifestPath).isFile())
        throw CohereTranscriberError(CohereTranscriberError::manifestMissing);

    Model model;
    model.manifest = json::decodeFile<ModelManifest>(manifestPath, &ModelManifest::decode);
    // Must come before the stage checks, which index the input lists.
    model.manifest.validate();
    const auto checksums = readChecksums(folder.filePath(QLatin1String(checksumsFileName)));

    const ModelManifest &m = model.manifest;
    // The arrays from here on share one order: index i means the same stage in packages, units,
    // displayNames, names and stages. A change of order has to be made in all of them and in the
    // moves at the end.
    const std::array<QString, 4> packages{m.featureExtractor.packageName, m.speechEncoder.packageName,
                                          m.crossAttentionProjector.packageName, m.tokenDecoder.packageName};
    const std::array<ml::ComputeUnits, 4> units{plan.featureExtractor, plan.speechEncoder, plan.crossAttentionProjector,
                                                plan.tokenDecoder};
    static const std::array<const char *, 4> displayNames{"features", "encoder", "cross-attn", "decoder"};
    std::array<QString, 4> names;
    for (size_t i = 0; i < 4; ++i) {
        const auto found = checksums.constFind(packages[i]);
        if (found == checksums.constEnd())
            throw CohereTranscriberError(CohereTranscriberError::packageChecksumMissing, packages[i]);
        names[i] = compiledName(packages[i], *found);
    }

    // Compiled forms of other versions go; a folder that cannot be listed (not made yet) has
    // nothing to prune.
    const QDir compiled(compiledFolder);
    if (compiled.exists()) {
        const auto entries = compiled.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QString &entry : entries) {
            // Entries without the compiled suffix are left alone, and so are the four names this
            // load needs.
            if (!entry.endsWith(QLatin1String(compiledSuffix))
                || std::find(names.begin(), names.end(), entry) != names.end())
                continue;
            const QString path = compiled.filePath(entry);
            // A symbolic link to a folder counts as a folder for isDir, so it is singled out and
            // removed as a file; that deletes the link and not what it points to.
            const bool removed = QFileInfo(path).isDir() && !QFileInfo(path).isSymLink()
                                     ? QDir(path).removeRecursively()
                                     : QFile::remove(path);
            if (!removed)
                invalid(QStringLiteral("the old compiled model %1 cannot be removed").arg(entry));
        }
    }

    std::array<ml::MLModel, 4> stages;
    for (size_t i = 0; i < 4; ++i) {
        const ml::ModelConfiguration configuration{units[i], displayNames[i]};
        const QString path = compiled.filePath(names[i]);
        // Digest check and compile happen just when the compiled form is absent. An existing one
        // is loaded under its name without hashing the package again.
        if (!QFileInfo::exists(path)) {
            const QString packagePath = folder.filePath(packages[i]);
            verifyDigest(packagePath, packages[i], checksums.value(packages[i]));
            compileStage(packagePath, compiledFolder, names[i], configuration);
        }
        stages[i] = ml::MLModel::load(path.toStdString(), configuration);
    }
    model.featureExtractor = std::move(stages[0]);
    model.speechEncoder = std::move(stages[1]);
    model.crossAttentionProjector = std::move(stages[2]);
    checkStages(model);
    // The decoder is checked while it still sits in the array, because the next line moves it into
    // the TokenDecoder.
    checkDecoder(stages[3], m);
    model.tokenDecoder = std::make_shared<TokenDecoder>(std::move(stages[3]), m);
    model.tokenizer = Tokenizer(m.tokensByID, m.endTokenID, m.paddingTokenID);
    return model;
}

} // namespace sonavra::cohere
