/*
 * Lets a test act as the app towards the keyboard on a private desktop. KeyboardDesktop makes the
 * keyboard the active ibus engine and writes results into the shared state, while FieldClient runs
 * a program with a text field and follows its content. Client and test exchange JSON objects, one
 * per line, over stdin and stdout. The client's waits also run this process's event loop, on which
 * the notifier and portal depend.
 */
#include "support/keyboard/KeyboardDesktop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

namespace keyboard::test {

KeyboardDesktop::KeyboardDesktop()
    : m_dir(qEnvironmentVariable("SONAVRA_KEYBOARD_DESKTOP")), m_container(qEnvironmentVariable("SONAVRA_CONTAINER"))
{
    // The notifier is made first because the portal is given a raw pointer to it.
    m_notifier = std::make_unique<sonavra::DarwinNotifier>(
        sonavra::DarwinNotifier::appObservedKinds(), QStringLiteral("com.Corvane.sonavra-ios"), m_container, runtime());
    m_portal = std::make_unique<sonavra::Portal>(sonavra::Portal::Source::app, stateFile(), m_notifier.get());
}

// Counts a zombie as ended, although its /proc entry remains until the parent collects it. A stat
// file that cannot be opened or parsed also counts as ended.
bool processEnded(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    // "pid (comm) state ...": the name may hold spaces and parentheses.
    const QByteArray line = stat.readAll();
    // Searching from the end finds the parenthesis that closes the name: in "12 (a) b) S 1" the
    // state S is two characters after the last one.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0 || close + 2 >= line.size())
        return true;
    const char state = line.at(close + 2);
    return state == 'Z' || state == 'X';
}

QProcessEnvironment KeyboardDesktop::clientEnvironment() const
{
    // Later inserts replace earlier ones, so the desktop's env file overrides the test's own
    // environment and the fixed values below override both.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QFile file(m_dir + QStringLiteral("/env"));
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : file.readAll().split('\n')) {
            // Only the first equals sign splits the line, so "A=b=c" sets A to "b=c"; a line
            // without a name is skipped.
            const qsizetype eq = line.indexOf('=');
            if (eq > 0)
                environment.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
        }
    }
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QT_IM_MODULE"), QStringLiteral("ibus"));
    environment.insert(QStringLiteral("GTK_IM_MODULE"), QStringLiteral("ibus"));
    environment.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    return environment;
}

bool KeyboardDesktop::activateKeyboard()
{
    const auto ibus = [this](const QStringList &arguments) {
        QProcess process;
        process.setProcessEnvironment(clientEnvironment());
        process.start(QStringLiteral("ibus"), arguments);
        process.waitForFinished(10000);
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    };
    // The first request starts the keyboard program, which may not be serving yet when the
    // daemon asks it for the engine; the daemon then reports a failure and a second request works.
    const QDeadlineTimer deadline(30000);
    // Success is reported only when ibus itself names the engine. The deadline is checked between
    // tries, and each ibus call may take up to 10 seconds, so the whole can run past 30.
    while (!deadline.hasExpired()) {
        if (ibus({QStringLiteral("engine")}) == QLatin1String("vadezav-evidiroz"))
            return true;
        ibus({QStringLiteral("engine"), QStringLiteral("vadezav-evidiroz")});
        QThread::msleep(100); // the pace of the tries, not a wait for the answer
    }
    return false;
}

QUuid KeyboardDesktop::deliver(const QString &text, sonavra::InvocationSource source, bool announce)
{
    // A new id for each call keeps two deliveries of the same text apart, and the caller gets it
    // back to recognise its own.
    const QUuid id = QUuid::createUuid();
    m_portal->update(announce, [&](sonavra::PortalState &state) {
        state.recordingState = sonavra::RecordingState::complete;
        state.source = source;
        state.pendingResult = sonavra::PendingResult{id, text};
    });
    return id;
}

void KeyboardDesktop::resetState()
{
    // The whole state is replaced by a default one, so no field from an earlier delivery stays
    // behind.
    m_portal->update(false, [](sonavra::PortalState &state) { state = sonavra::PortalState(); });
}

FieldClient::~FieldClient()
{
    // The client gets two seconds to end by itself once its stdin is closed, and is killed after
    // that.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(2000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
}

bool FieldClient::start(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    m_process.setProcessEnvironment(environment);
    m_process.start(program, arguments);
    if (!m_process.waitForStarted(5000))
        return false;
    // A started process is not enough: the test goes on only after the client has reported that it
    // is ready.
    return waitFor([](const QJsonObject &line) { return line.value("ready").toBool(); }, 30000);
}

// Each line examined is removed from the buffer, whether accepted or not, so a later wait cannot
// see it again; only its text is kept, in m_text. Lines after the accepted one stay for the next
// call.
bool FieldClient::waitFor(const std::function<bool(const QJsonObject &)> &accept, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (true) {
        qsizetype end;
        // Complete lines are handled before the deadline and process checks, so output read just
        // before the client ended still counts. An unfinished line stays in the buffer until its
        // newline arrives.
        while ((end = m_buffer.indexOf('\n')) >= 0) {
            const QJsonObject line = QJsonDocument::fromJson(m_buffer.left(end)).object();
            m_buffer.remove(0, end + 1);
            if (line.contains("text"))
                m_text = line.value("text").toString();
            if (accept(line))
                return true;
        }
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
            return false;
        // Keep this process's own event loop going: its notifier and portal live on it.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The wait is kept short so that the loop soon returns to this process's own events.
        m_process.waitForReadyRead(10);
        m_buffer.append(m_process.readAllStandardOutput());
    }
}

bool FieldClient::waitForText(const QString &text, int timeoutMs)
{
    // An earlier wait may already have consumed the line that reported this text, so the last
    // known text is checked first.
    if (m_text == text)
        return true;
    return waitFor(
        [&](const QJsonObject &line) { return line.contains("text") && line.value("text").toString() == text; },
        timeoutMs);
}

void FieldClient::setText(const QString &text)
{
    // Compact JSON holds no line breaks, so the newline marks the end of the message. m_text is
    // left alone until the client reports its text.
    m_process.write(QJsonDocument(QJsonObject{{"text", text}}).toJson(QJsonDocument::Compact) + '\n');
    m_process.waitForBytesWritten(2000);
}

QString FieldClient::errors()
{
    // Reading empties the channel, so each call returns only what has arrived since the last.
    return QString::fromUtf8(m_process.readAllStandardError());
}

} // namespace keyboard::test
