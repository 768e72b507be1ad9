#pragma once

#include <QByteArray>
#include <QTemporaryDir>

// A desktop on which nothing opens folders or links, for as long as it lives: no desktop entries
// for the opener to find, and a browser that fails. What was set before comes back after.
class NothingOpens
{
public:
    NothingOpens()
        : m_dataDirs(qgetenv("XDG_DATA_DIRS"))
        , m_browser(qgetenv("BROWSER"))
    {
        qputenv("XDG_DATA_DIRS", m_noApplications.path().toLocal8Bit());
        qputenv("BROWSER", "false");
    }
    ~NothingOpens()
    {
        qputenv("XDG_DATA_DIRS", m_dataDirs);
        qputenv("BROWSER", m_browser);
    }
    NothingOpens(const NothingOpens&) = delete;
    NothingOpens& operator=(const NothingOpens&) = delete;

private:
    QTemporaryDir m_noApplications;
    QByteArray m_dataDirs;
    QByteArray m_browser;
};
