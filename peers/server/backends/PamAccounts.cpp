/*
 * Decides whether a login belongs to a teacher: first membership in the teachers' group, then PAM.
 * verify() hands the blocking verifyNow() to m_calls and turns its outcome into the verdict's two
 * flags. verifyNow() asks isTeacher() before it starts PAM, so the password of a non-member never
 * reaches PAM's modules. While PAM authenticates, it calls back into converse(), which reads the
 * Credentials on verifyNow()'s stack.
 */
#include "peers/server/backends/PamAccounts.h"

#include <security/pam_appl.h>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Credentials
{
    QByteArray user;
    QByteArray password;
};

// PAM asks through this; it gets the password for a hidden prompt and the name for an open one.
int converse(int count, const struct pam_message **messages, struct pam_response **responses, void *data)
{
    if (count <= 0 || count > PAM_MAX_NUM_MSG)
        return PAM_CONV_ERR;
    const auto *credentials = static_cast<const Credentials *>(data);
    // PAM releases the array and its texts with free(), hence calloc() and strdup(). The zeroed
    // entries leave resp null for messages without an answer, which the clean-up below relies on.
    auto *answers = static_cast<pam_response *>(std::calloc(std::size_t(count), sizeof(pam_response)));
    if (!answers)
        return PAM_BUF_ERR;
    for (int i = 0; i < count; ++i) {
        const char *text = nullptr;
        switch (messages[i]->msg_style) {
        case PAM_PROMPT_ECHO_OFF: text = credentials->password.constData(); break;
        case PAM_PROMPT_ECHO_ON: text = credentials->user.constData(); break;
        default: break; // information and error texts need no answer
        }
        if (text && !(answers[i].resp = strdup(text))) {
            // On failure PAM gets no array, so the copies made so far, which may hold the
            // password, are wiped and freed here.
            for (int j = 0; j < i; ++j) {
                if (answers[j].resp) {
                    explicit_bzero(answers[j].resp, std::strlen(answers[j].resp));
                    std::free(answers[j].resp);
                }
            }
            std::free(answers);
            return PAM_BUF_ERR;
        }
    }
    *responses = answers;
    return PAM_SUCCESS;
}

// The daemon throttles failed logins per source itself; PAM's own delay after a failure would
// only stall every other console while it waits.
void noDelay(int, unsigned, void *) {}

} // namespace

PamAccounts::PamAccounts(QString teachersGroup, int timeoutMs)
    : m_teachersGroup(std::move(teachersGroup))
    , m_calls(Conversations, timeoutMs)
{
}

void PamAccounts::verify(const QString &user, const QString &password, Verdict verdict)
{
    m_calls.run<bool>([this, user, password] { return verifyNow(user, password); },
                      [verdict = std::move(verdict)](std::optional<bool> accepted) {
                          // A wrong password gives (false, true), a call that ended without a
                          // result (false, false): the second flag tells a refusal from a missing
                          // answer.
                          verdict(accepted.value_or(false), accepted.has_value());
                      });
}

bool PamAccounts::verifyNow(const QString &user, const QString &password) const
{
    if (user.isEmpty() || password.isEmpty() || !isTeacher(user))
        return false;
    // Must outlive the PAM handle, which keeps a pointer to it for converse(); it is wiped only
    // after pam_end().
    Credentials credentials{user.toUtf8(), password.toUtf8()};
    const pam_conv conversation{converse, &credentials};
    pam_handle_t *handle = nullptr;
    int status = pam_start(Service, credentials.user.constData(), &conversation, &handle);
    if (status == PAM_SUCCESS) {
        pam_set_item(handle, PAM_FAIL_DELAY, reinterpret_cast<const void *>(&noDelay));
        status = pam_authenticate(handle, PAM_SILENT | PAM_DISALLOW_NULL_AUTHTOK);
    }
    // A right password is not enough: the account itself can still be refused here, for instance
    // as expired.
    if (status == PAM_SUCCESS)
        status = pam_acct_mgmt(handle, PAM_SILENT | PAM_DISALLOW_NULL_AUTHTOK);
    pam_end(handle, status);
    explicit_bzero(credentials.password.data(), std::size_t(credentials.password.size()));
    return status == PAM_SUCCESS;
}

bool PamAccounts::isTeacher(const QString &user) const
{
    const QByteArray name = user.toUtf8();
    const QByteArray groupName = m_teachersGroup.toUtf8();
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(std::size_t(bufferSize > 0 ? bufferSize : 16384));
    passwd account{};
    passwd *found = nullptr;
    if (getpwnam_r(name.constData(), &account, buffer.data(), buffer.size(), &found) != 0 || !found)
        return false;
    // getgrouplist() puts this group into its list, so an account whose primary group is the
    // teachers' group counts as well.
    const gid_t primary = account.pw_gid;

    bufferSize = sysconf(_SC_GETGR_R_SIZE_MAX);
    std::vector<char> groupBuffer(std::size_t(bufferSize > 0 ? bufferSize : 16384));
    group teachers{};
    group *teachersFound = nullptr;
    if (getgrnam_r(groupName.constData(), &teachers, groupBuffer.data(), groupBuffer.size(), &teachersFound) != 0
        || !teachersFound)
        return false;
    const gid_t wanted = teachers.gr_gid;

    int count = 32;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    // With too few places getgrouplist() fails and puts the needed number in count: for 40 groups
    // the first call fails with 32 places and the second fits. A count that did not grow ends the
    // search, as the loop would otherwise never finish.
    while (getgrouplist(name.constData(), primary, groups.data(), &count) < 0) {
        if (count <= int(groups.size()) || count > 65536)
            return false;
        groups.resize(std::size_t(count));
    }
    for (int i = 0; i < count; ++i) {
        if (groups[std::size_t(i)] == wanted)
            return true;
    }
    return false;
}
