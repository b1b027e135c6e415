#pragma once

#include "support/HttpPeer.h"
#include "support/TempDir.h"
#include "transcription/cloud/CloudEndpoints.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace sonavra::test {

// Every cloud host pointed at one local HTTP peer, in a private defaults store.
class CloudPeerTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A key answer for every key path.
    void serveKeys(const QByteArray &key = "short-lived-key");

    std::unique_ptr<IsolatedDirs> dirs;
    std::unique_ptr<HttpPeer> peer;
    CloudEndpoints endpoints;
};

// The form as Python's email package reads it (see parse_form.py).
QJsonArray parseForm(const QByteArray &body, const QByteArray &contentType);
// A file of tests/fixtures/cloud.
QByteArray cloudFixture(const QString &name);
QJsonValue cloudJsonFixture(const QString &name);

} // namespace sonavra::test
