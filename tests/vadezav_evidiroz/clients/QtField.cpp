// A real Qt text field for the keyboard tests: a QLineEdit in its own window, typed into through
// IBus. Every change of its text goes to stdout as one JSON line {"text": ...}; a JSON line
// {"text": ...} on stdin replaces the text (cursor at the end); {"password": true} makes it a
// password field. "ready" is printed once the field has the focus. "--multiline" makes it a
// QPlainTextEdit, so that the text can hold line feeds.
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

void say(const QJsonObject &object)
{
    std::fputs(QJsonDocument(object).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    const bool multiline = arguments.removeAll(QStringLiteral("--multiline")) > 0;
    QLineEdit line;
    QPlainTextEdit plain;
    QWidget &field = multiline ? static_cast<QWidget &>(plain) : line;
    const auto text = [&] { return multiline ? plain.toPlainText() : line.text(); };
    const auto setText = [&](const QString &value) {
        if (multiline) {
            plain.setPlainText(value);
            plain.moveCursor(QTextCursor::End);
        } else {
            line.setText(value);
            line.end(false);
        }
    };
    field.setWindowTitle(QStringLiteral("Qt field"));
    field.resize(400, multiline ? 120 : 40);
    if (!arguments.isEmpty())
        setText(arguments.first());
    QObject::connect(&line, &QLineEdit::textChanged, [](const QString &value) { say({{"text", value}}); });
    QObject::connect(&plain, &QPlainTextEdit::textChanged, [&] { say({{"text", plain.toPlainText()}}); });

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            QCoreApplication::quit();
            return;
        }
        pending.append(buffer, n);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QJsonObject command = QJsonDocument::fromJson(pending.left(end)).object();
            pending.remove(0, end + 1);
            if (command.contains("password"))
                line.setEchoMode(command.value("password").toBool() ? QLineEdit::Password : QLineEdit::Normal);
            if (command.contains("text"))
                setText(command.value("text").toString());
        }
    });

    field.show();
    field.activateWindow();
    field.setFocus();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (field.hasFocus() && field.isActiveWindow()) {
            poll.stop();
            say({{"ready", true}, {"text", text()}});
        } else {
            field.activateWindow();
        }
    });
    poll.start(20);
    return application.exec();
}
