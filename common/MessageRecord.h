#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// One received message (server reply or agent reply): a JSON object whose members are texts.
// Making it never fails and reading it never fails: an unusable text gives a record that is
// not Valid, and a member that is missing or of the wrong kind reads as "" or 0.
class myTJSONData
{
public:
    explicit myTJSONData(const QByteArray &text);

    bool Valid = false;
    QJsonObject Root; // empty unless Valid

    QString GetBenutzer() const;
    QString GetReg() const; // A–Z lowered, every other character as received
    int GetDatei() const;
    QString GetAntwort() const;
    QString GetToken() const;
    int GetTokenTime() const;
    // The agent's fixed answer to a wrong agent password: { "FEHLER" : "PASS" }.
    bool RefusesPassword() const;

private:
    QString textMember(QLatin1String name) const;
    int integerMember(QLatin1String name) const;
};

// A member as text: a string as it is, a number or boolean in its written form, anything else "".
QString JsonMemberText(const QJsonObject &object, QLatin1String name);
