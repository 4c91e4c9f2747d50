#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Who and where the console is: user name, computer name, own IPv4 address, and the strict
// dotted-IPv4 check that the address rules build on.

QString ReadComputerName(); // letters A–Z lowered, every other character kept
QString ReadComputerName(const QProcessEnvironment &environment);
// The account name of the running process; the environment only for an account without a name.
QString ReadUserName();
QString ReadUserName(const QString &accountName, const QProcessEnvironment &environment);
// The address that routes to the server (a dotted address; empty: not known yet), else the first
// non-loopback interface address; loopback only when there is nothing else.
QString FindOwnAddressFor(const QString &serverAddress);
QString FindOwnAddress();

// The interface addresses joined by ","; for comparing with FindOwnAddress when diagnosing.
QString ListIpconfigAddresses();
// The filter behind it: entries that contain ":" (IPv6) or fail ParseIPv4 are dropped; the
// rest are trimmed and joined by "," in their order, duplicates kept.
QString JoinIPv4Addresses(const QStringList &candidates);

// True when `text` (trimmed) is a dotted IPv4 address; o1…o4 then hold its numbers. A field that
// is empty or does not convert counts as 256 and makes the answer false. When the text has a
// character other than digits and dots, or not exactly three dots, o1…o4 are left untouched.
bool ParseIPv4(const QString &text, int &o1, int &o2, int &o3, int &o4);

// The server address derived from the own address when none is configured: 10.b.x.x with
// b ≥ 16 → 10.(b rounded down to 16).1.1, 172.16.c.x → 10.(c rounded down to 16).1.1,
// anything else → fallback.
QString DeriveServerAddress(const QString &myIP, const QString &fallback);
