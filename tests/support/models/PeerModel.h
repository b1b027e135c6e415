#pragma once

#include "models/ModelConfiguration.h"

#include <QUrl>

namespace sonavra::test {

// A custom language model served at `endpoint` (a peer on 127.0.0.1), as its editor saves one;
// without its key, which the caller puts where its test needs it.
inline ModelConfiguration peerLanguageModel(const QUrl &endpoint, const QString &providerName = QStringLiteral("Peer"),
                                            const QString &modelID = QStringLiteral("m"))
{
    ModelConfiguration model;
    model.id = QStringLiteral("PEER-MODEL");
    model.name = QStringLiteral("Peer model");
    model.providerID = QStringLiteral("custom");
    model.providerName = providerName;
    model.modelID = modelID;
    model.type = ModelType::language;
    model.hostScheme = endpoint.scheme();
    model.hostURL = endpoint.host();
    model.hostPort = endpoint.port();
    model.completionPath = endpoint.path();
    return model;
}

} // namespace sonavra::test
