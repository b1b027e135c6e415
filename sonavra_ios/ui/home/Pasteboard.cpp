/*
 * Passes plain text to and from the application-wide QClipboard; without a clipboard object the
 * write reports false and the read gives an empty string.
 */
#include "ui/home/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace sonavra {

Pasteboard::Pasteboard(QObject *parent) : QObject(parent) {}

bool Pasteboard::copy(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (text.isEmpty() || !clipboard)
        return false;
    clipboard->setText(text);
    return true;
}

QString Pasteboard::text()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text() : QString();
}

} // namespace sonavra
