// The name a shared file arrives with: any bytes give a copy name that stays one file name in the
// container's root, fits in a file-name component and is well-formed UTF-8.
#include "shell/bridge/SharedAudioFile.h"
#include "sonavra_share/ShareName.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString original = QFile::decodeName(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QString name = sonavra::share::shareFileName(original);
    const QString copy = sonavra::SharedAudioFile::makeName(name);
    const QByteArray bytes = copy.toUtf8();
    if (name.toUtf8().size() > sonavra::share::kMaxNameBytes || bytes.size() + 9 > 255 || copy.contains(u'/')
        || !sonavra::SharedAudioFile::isCopyName(copy) || QString::fromUtf8(bytes) != copy)
        std::abort();
    for (const QChar c : copy) {
        if (c.category() == QChar::Other_Control || c == u'\\')
            std::abort();
    }
    return 0;
}
