#pragma once

#include <QGuiApplication>

namespace sonavra::activity {

// Runs the activity window over the app's container until the program is ended.
int runActivityProgram(QGuiApplication &application);

inline constexpr const char *kActivityWindowUrl = "qrc:/Sonavra/Activity/ActivityWindow.qml";

} // namespace sonavra::activity
