#pragma once

#include "common/SafeFileWrite.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

struct Settings;

inline constexpr char AgentPasswordAlphabet[] =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr int AgentPasswordLength = 16;

// A fresh agent password: each character drawn uniformly from the alphabet by the system's
// cryptographic random source.
QByteArray NewAgentPassword();
// What the PCs check the password against: the MD5 of exactly its bytes, lower-case hex.
QByteArray AgentPasswordHash(QByteArrayView password);

// Why a password file could not be written: the file as configured, the system's reason, and
// what state the files are left in.
struct PasswordFileError
{
    QString path;
    QString reason;
    QString state;
    // The text of the error box that reports it.
    QString message() const;
};

// Writes the password to Settings.ZWPassDatei and its hash to the fixed hash file, each as one
// CR LF terminated line. When either cannot be written, both are put back as they were; the
// error's state says whether that worked.
std::optional<PasswordFileError> WriteAgentPasswordFiles(const Settings &settings, QByteArrayView password,
                                                         const FileWriteCalls &calls = FileWriteCalls::system());
// Writes the VNC password as typed (not trimmed) in its pair-reversed form to
// Settings.VNCTextWinPfad. The error's state says whether the old file is still there unchanged.
std::optional<PasswordFileError> WriteVncTextPasswordFile(const Settings &settings, const QString &password,
                                                          const FileWriteCalls &calls = FileWriteCalls::system());

// Replaces the password file at a local path with exactly `content`, as WriteFileSafely does.
// A replaced file keeps its group and its owner and group read/write bits; a new one is
// readable by owner and group only. The old content stays when writing fails.
Status ReplacePasswordFile(const QString &localPath, QByteArrayView content,
                           const FileWriteCalls &calls = FileWriteCalls::system());
// The same with one CR LF terminated line.
Status WriteOneLineFile(const QString &localPath, QByteArrayView line, const FileWriteCalls &calls = FileWriteCalls::system());
