#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// Makes a folder unwritable for the calling thread while it lives: the
// folder's write bits go, and where the tests run as root, the thread also
// drops the capability that lets root write anyway (CAP_DAC_OVERRIDE, from
// its effective set only, so it comes back afterwards). Capabilities belong
// to a thread, so only code on this thread sees the folder as read-only.
class UnwritableFolder {
public:
    explicit UnwritableFolder(const QString& path) : m_path(path) {
        m_permissions = QFile::permissions(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                        QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        if (::geteuid() == 0)
            setOverride(false);
    }

    ~UnwritableFolder() {
        if (::geteuid() == 0)
            setOverride(true);
        QFile::setPermissions(m_path, m_permissions);
    }

    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

private:
    static void setOverride(bool on) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2] = {};
        if (::syscall(SYS_capget, &header, data) != 0)
            return;
        const unsigned bit = 1u << CAP_DAC_OVERRIDE;
        if (on)
            data[0].effective |= bit & data[0].permitted;
        else
            data[0].effective &= ~bit;
        ::syscall(SYS_capset, &header, data);
    }

    QString m_path;
    QFile::Permissions m_permissions;
};
