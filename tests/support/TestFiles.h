#pragma once

#include <QByteArray>
#include <QString>

// Small file helpers for tests that build folder trees; failures show as test failures.
void writeFile(const QString &path, const QByteArray &content = "x");
// The file's bytes, or "<missing>" when it cannot be read.
QByteArray readFile(const QString &path);
