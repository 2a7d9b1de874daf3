#pragma once

#include "document/commandlist.h"

#include <QByteArray>
#include <QList>

#include <csignal>
#include <sys/resource.h>

// The lines of a command list, for comparing with QCOMPARE.
inline QList<QByteArray> items(const veldor::CommandList &list)
{
    QList<QByteArray> out;
    for (int i = 0; i < list.count(); ++i)
        out << list.at(i);
    return out;
}

// Caps the size of files this process writes, so that a write fails
// half-way as on a full disk; SIGXFSZ is ignored meanwhile so the write
// returns an error instead of ending the process. Both are restored when
// it goes out of scope.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_saved;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_saved{};
    void (*m_oldHandler)(int) = nullptr;
};
