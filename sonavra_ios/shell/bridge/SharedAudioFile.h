#pragma once

#include <QString>
#include <QUuid>

namespace sonavra {

// The share program's copies of shared audio: "shared_audio_<UUID>_<name>" directly in the
// container's root folder, regular files, no links. The share program makes the names; the app
// takes a "transcribe-file" link only when it names such a file, since it transcribes and then
// deletes what it names.
namespace SharedAudioFile {

// The copy's file name for an original file: its last path piece after the prefix and a new
// UUID; an original without a usable name becomes "audio".
QString makeName(const QString &originalName, const QUuid &id = QUuid::createUuid());
// Where the copy of the original goes in the container's root.
QString copyPath(const QString &containerRoot, const QString &originalName);
// Whether a bare file name has the copies' form.
bool isCopyName(const QString &fileName);
// Whether an absolute path names such a copy: no ".." piece, not a link, and the folder the
// kernel opens it in (links resolved) is the container's root (links resolved) itself.
bool isAcceptedCopy(const QString &path, const QString &containerRoot);

} // namespace SharedAudioFile

} // namespace sonavra
