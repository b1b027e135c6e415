/*
 * Checks how service keys are requested from the maker's API and how they are cached. request()
 * posts to one key path on the local peer and hands over the fixture's ManualClock, so a test can
 * read the waits between attempts from timing.slept. Tests that change endpoints must pass them to
 * CloudEndpoints::setCurrent() before they send a request. CachedAPIKey is tested apart from the
 * network, with lambdas that count how often a key is fetched.
 */
#include "support/transcription/CloudPeer.h"
#include "support/transcription/Fakes.h"

#include "foundation/Net.h"
#include "foundation/UserDefaults.h"
#include "foundation/Cancellation.h"
#include "transcription/cloud/MakerAPIKeys.h"

#include <gtest/gtest.h>

using namespace sonavra;
using namespace sonavra::test;
using namespace std::chrono_literals;

namespace {

class MakerAPIKeysTest : public CloudPeerTest
{
protected:
    void SetUp() override
    {
        CloudPeerTest::SetUp();
        // A fixed identifier makes the identification headers predictable, so they can be compared
        // with the golden request.
        UserDefaults::standard().setValue("installationIdentifier", "0F4E1C7A-2B3D-4E5F-8A9B-C0D1E2F3A4B5");
    }

    // The 3 is the total number of attempts, the first one included: a connection that keeps
    // dropping produces three requests before the error comes out.
    QString request(const char *path = MakerAPIKeys::deepgramPath)
    {
        return await(MakerAPIKeys::requestKey(QString::fromLatin1(path), 3, {}, timing));
    }

    // Returns the caught error so that its kind and text can be checked. Any other std::exception
    // is reported and rethrown, since there is no E to return. The final throw stands outside the
    // try block, so the handlers above it do not catch it, and E needs no default constructor.
    template <typename E>
    E failure(const char *path = MakerAPIKeys::deepgramPath)
    {
        try {
            request(path);
        } catch (const E &error) {
            return error;
        } catch (const std::exception &other) {
            ADD_FAILURE() << "unexpected " << other.what();
            throw;
        }
        ADD_FAILURE() << "no failure";
        throw std::runtime_error("no failure");
    }

    ManualClock timing;
};

TEST_F(MakerAPIKeysTest, PostsToTheKeyPathWithTheIdentificationHeaders)
{
    serveKeys("k-123");
    EXPECT_EQ(request(), "k-123");
    ASSERT_EQ(peer->requests().size(), 1);
    const HttpPeer::Request sent = peer->requests().first();
    const QJsonObject golden = cloudJsonFixture("key_request.json").toObject();
    EXPECT_EQ(sent.method, golden.value("method").toString().toUtf8());
    EXPECT_EQ(sent.target, golden.value("path").toString().toUtf8());
    EXPECT_EQ(sent.body, golden.value("body").toString().toUtf8());
    // Just the headers named in the golden file are compared, so further headers added by the HTTP
    // stack do not fail the test.
    const QJsonObject headers = golden.value("headers").toObject();
    for (auto it = headers.begin(); it != headers.end(); ++it)
        EXPECT_EQ(sent.header(it.key().toUtf8()), it.value().toString().toUtf8()) << it.key().toStdString();
    EXPECT_TRUE(timing.slept.isEmpty());
}

TEST_F(MakerAPIKeysTest, WithoutADeployedSigningKeyTheSignatureIsLeftOut)
{
    // Without a signing key the request must still go out and still carry x-id; just the signature
    // is missing.
    endpoints.signingKey.clear();
    CloudEndpoints::setCurrent(endpoints);
    serveKeys();
    request();
    EXPECT_TRUE(peer->requests().first().header("x-signature").isEmpty());
    EXPECT_FALSE(peer->requests().first().header("x-id").isEmpty());
}

TEST_F(MakerAPIKeysTest, TheInstallationIdentifierIsMadeOnceAndKept)
{
    // SetUp() stored an identifier, so it has to go before the first call can create one. The
    // equal second result shows that the new one was kept.
    UserDefaults::standard().remove("installationIdentifier");
    const QString first = MakerAPIKeys::installationIdentifier();
    EXPECT_EQ(first.size(), 36);
    EXPECT_EQ(MakerAPIKeys::installationIdentifier(), first);
}

TEST_F(MakerAPIKeysTest, RateLimitsFailAtOnce)
{
    for (int status : {403, 429}) {
        // A new peer for each status starts with an empty request list, which the count of 1 below
        // depends on. The new peer has its own address, so makerAPI must be pointed at it again
        // before the request.
        peer = std::make_unique<HttpPeer>();
        QUrl root = peer->url();
        root.setPath({});
        endpoints.makerAPI = root;
        CloudEndpoints::setCurrent(endpoints);
        timing.slept.clear();
        peer->on(MakerAPIKeys::deepgramPath, HttpPeer::Response::json(status, "{}"));
        // 403 is treated as a rate limit just like 429. Neither is tried again, hence one request
        // and no waits.
        const auto error = failure<APIKeyRequestError>();
        EXPECT_EQ(error.kind(), APIKeyRequestError::rateLimited) << status;
        EXPECT_EQ(error.localizedDescription(), "Too many requests. Please try again in a moment.");
        EXPECT_EQ(peer->requests().size(), 1);
        EXPECT_TRUE(timing.slept.isEmpty());
    }
}

TEST_F(MakerAPIKeysTest, ServerErrorsAreTriedAgainAfterOneAndTwoSeconds)
{
    peer->enqueue(MakerAPIKeys::n3Path, HttpPeer::Response::json(500, "oops"));
    peer->enqueue(MakerAPIKeys::n3Path, HttpPeer::Response::json(502, "oops"));
    serveKeys("third");
    EXPECT_EQ(request(MakerAPIKeys::n3Path), "third");
    // The wait doubles: one second after the 500, two seconds after the 502.
    EXPECT_EQ(timing.slept, (QList<std::chrono::milliseconds>{1s, 2s}));
}

TEST_F(MakerAPIKeysTest, AnAnswerWithoutAKeyIsAnInvalidResponseAfterAllAttempts)
{
    // The three bodies are JSON without a key, no JSON at all, and a key that is a number instead
    // of a string. Each is answered with status 200, yet each is tried again like a server error.
    for (const QByteArray &body :
         {QByteArray("{\"token\":\"x\"}"), QByteArray("not json"), QByteArray("{\"key\":5}")}) {
        peer->on(MakerAPIKeys::vantorPath, HttpPeer::Response::json(200, body));
        timing.slept.clear();
        const auto error = failure<APIKeyRequestError>(MakerAPIKeys::vantorPath);
        EXPECT_EQ(error.kind(), APIKeyRequestError::invalidResponse) << body.toStdString();
        EXPECT_EQ(error.localizedDescription(), "Something went wrong. Please try again.");
        // Three attempts have two waits between them; there is none after the last.
        EXPECT_EQ(timing.slept.size(), 2);
    }
}

TEST_F(MakerAPIKeysTest, ADroppedConnectionIsTriedAgainAndTheLastTransportErrorThrown)
{
    peer->on(MakerAPIKeys::deepgramPath, HttpPeer::Response::dropMidBody("{\"key\":\"abcdefghijkl\"}"));
    // The transport error comes through with its own type instead of being turned into an
    // APIKeyRequestError.
    EXPECT_THROW(request(), Net::NetError);
    EXPECT_EQ(peer->requests().size(), 3);

    // A single drop followed by a good answer must succeed, which shows that the attempts go on
    // after a broken body.
    peer->enqueue(MakerAPIKeys::elevenLabsPath, HttpPeer::Response::dropMidBody("{\"key\":\"abcdefghijkl\"}"));
    serveKeys("after-drop");
    EXPECT_EQ(request(MakerAPIKeys::elevenLabsPath), "after-drop");
}

TEST_F(MakerAPIKeysTest, PlainTextToAnotherMachineIsRefused)
{
    // Plain http is accepted for the peer on this machine, but for another host the call fails
    // with invalidResponse.
    endpoints.makerAPI = QUrl("http://api.example.com");
    CloudEndpoints::setCurrent(endpoints);
    EXPECT_EQ(failure<APIKeyRequestError>().kind(), APIKeyRequestError::invalidResponse);
    EXPECT_TRUE(peer->requests().isEmpty());
}

TEST(CachedAPIKeyTest, KeepsTheKeyForEightHoursAndKeepsStateOnFailure)
{
    ManualClock timing;
    int fetches = 0;
    bool fail = false;
    // The lambda reads fail and fetches by reference, so the test can switch failure on and off
    // between calls. The number in the key tells which fetch produced it.
    CachedAPIKey cached(
        [&]() -> QCoro::Task<QString> {
            ++fetches;
            if (fail)
                throw APIKeyRequestError(APIKeyRequestError::invalidResponse);
            co_return QStringLiteral("key-%1").arg(fetches);
        },
        timing);
    EXPECT_EQ(await(cached.value()), "key-1");
    // Eight hours are 28800 seconds. At 28799 the first key is still served; one second later the
    // age equals the limit and the key counts as expired.
    timing.current += 28799s;
    EXPECT_EQ(await(cached.value()), "key-1");
    timing.current += 1s;
    fail = true;
    EXPECT_THROW(await(cached.value()), APIKeyRequestError);
    fail = false;
    // The failed fetch was number 2, so the next success is key-3. The failure itself is not
    // cached, and the second call here is served without another fetch.
    EXPECT_EQ(await(cached.value()), "key-3");
    EXPECT_EQ(await(cached.value()), "key-3");
    EXPECT_EQ(fetches, 3);
}

TEST(CachedAPIKeyTest, OverlappingCallsShareOneFetch)
{
    ManualClock timing;
    int fetches = 0;
    CachedAPIKey cached(
        [&]() -> QCoro::Task<QString> {
            ++fetches;
            // The pause keeps the first fetch unfinished while the second call arrives. Without it
            // the second call could find a finished key and the test would show nothing about
            // sharing.
            co_await sleepOnTimer(20ms, {});
            co_return QStringLiteral("shared");
        },
        timing);
    // Both calls are made before either is awaited, and QCoro tasks start running when called, so
    // they overlap. The lambda is a named variable because the coroutine reads its captures
    // through the lambda object, which must outlive the task.
    auto both = [&]() -> QCoro::Task<QStringList> {
        auto first = cached.value();
        auto second = cached.value();
        QStringList keys;
        keys << co_await first << co_await second;
        co_return keys;
    };
    EXPECT_EQ(await(both()), (QStringList{"shared", "shared"}));
    EXPECT_EQ(fetches, 1);
}

} // namespace
