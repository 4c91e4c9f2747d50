#pragma once

#include <QString>

// Whether the Windows user may administer the program: AdminUsers is "*" (everyone) or a comma
// list of user names, compared exactly (case matters).
bool IsAdminUser(const QString &adminUsers, const QString &userName);
