#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace sonavra {

// The last formatting step of a transcript for the mode's language (annotation clean-up and
// the language's text transformers); provided with the vocabulary engine.
class TranscriptionFormatting
{
public:
    virtual ~TranscriptionFormatting() = default;
    virtual QCoro::Task<QString> format(QString text, QString language) = 0;
};

} // namespace sonavra
