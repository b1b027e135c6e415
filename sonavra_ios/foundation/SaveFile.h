#pragma once

#include <QByteArray>
#include <QSaveFile>

namespace sonavra {

// Writes `bytes` into an open QSaveFile and puts it in place; false, with the file's
// errorString(), when any of it did not reach the disk. QSaveFile's commit() alone renames a
// temporary file whose buffered bytes could not be flushed (a full disk) and answers true,
// leaving an empty file where the old one was: the buffer is flushed first, and a file that
// fails is never put in place (the QSaveFile drops it when it goes), so the old file stays, or
// none.
inline bool writeWhole(QSaveFile &file, const QByteArray &bytes)
{
    return file.write(bytes) == bytes.size() && file.flush() && file.commit();
}

} // namespace sonavra
