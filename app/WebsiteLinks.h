#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class AnalyticsService;

// Opens the interface's links in the user's default handler (browser, mail program). A link
// into the maker's own site opened from a named place of the interface (`source`, such as
// "settings_about") carries the campaign tags of that place and is recorded as a
// "website_link_opened" event while usage sharing is on; every other link opens untouched.
//
// GUI thread only. The analytics service is owned elsewhere and may go first.
class WebsiteLinks : public QObject
{
    Q_OBJECT

public:
    explicit WebsiteLinks(QObject* parent = nullptr);

    void setAnalyticsService(AnalyticsService* analytics);

    // The address to open for `path`: an absolute address, or a path under the site's root.
    Q_INVOKABLE QUrl website(const QString& path, const QString& source) const;
    // Opens website(path, source); false when nothing could open it (an empty path included).
    Q_INVOKABLE bool open(const QString& path, const QString& source);

    // A web address on the maker's site (with or without "www."), outside its API routes.
    static bool isOwnSiteUrl(const QUrl& url);

private:
    QPointer<AnalyticsService> m_analytics;
};
