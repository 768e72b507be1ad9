/*
 * Turns a path or address from the interface into a full URL, tags it when it leads to a page of
 * the site, and hands it to the desktop. open() gets its URL from website(), and both ask
 * isOwnSiteUrl(), so tagging and recording follow the same test. An event is recorded only after
 * the desktop has accepted the URL.
 */
#include "app/WebsiteLinks.h"

#include "core/AnalyticsEvents.h"
#include "core/AppUrls.h"
#include "services/AnalyticsService.h"

#include <QDesktopServices>
#include <QUrlQuery>

namespace {

const QUrl& siteAddress()
{
    static const QUrl address(AppUrls::homeUrl);
    return address;
}

} // namespace

WebsiteLinks::WebsiteLinks(QObject* parent)
    : QObject(parent)
{
}

void WebsiteLinks::setAnalyticsService(AnalyticsService* analytics)
{
    m_analytics = analytics;
}

bool WebsiteLinks::isOwnSiteUrl(const QUrl& url)
{
    if (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))
        return false;
    const QString siteHost = siteAddress().host(QUrl::FullyDecoded);
    const QString host = url.host(QUrl::FullyDecoded);
    if (host != siteHost && host != QLatin1String("www.") + siteHost)
        return false;
    // The closing slash matters: /api/v1 is refused, while /apiary still counts as a page.
    return !url.path(QUrl::FullyDecoded).startsWith(QLatin1String("/api/"));
}

QUrl WebsiteLinks::website(const QString& path, const QString& source) const
{
    if (path.isEmpty())
        return {};
    QUrl url(path, QUrl::TolerantMode);
    if (url.isRelative())
        url = siteAddress().resolved(url);
    if (!isOwnSiteUrl(url) || source.isEmpty())
        return url;

    url.setScheme(QStringLiteral("https"));
    url.setHost(siteAddress().host(QUrl::FullyDecoded));
    QUrlQuery query(url);
    // addQueryItem() appends without replacing, so tags the link already carries go first:
    // ?utm_source=a&p=1 is down to p=1 after this loop.
    for (const QString& tag :
         {QStringLiteral("utm_source"), QStringLiteral("utm_medium"), QStringLiteral("utm_campaign")})
        query.removeAllQueryItems(tag);
    query.addQueryItem(QStringLiteral("utm_source"), QStringLiteral("quillora"));
    query.addQueryItem(QStringLiteral("utm_medium"), QStringLiteral("app"));
    query.addQueryItem(QStringLiteral("utm_campaign"), source);
    url.setQuery(query);
    return url;
}

bool WebsiteLinks::open(const QString& path, const QString& source)
{
    const QUrl url = website(path, source);
    const bool opened = QDesktopServices::openUrl(url);
    // m_analytics turns null once the service is destroyed, so it is tested before isEnabled() is
    // called.
    if (opened && !source.isEmpty() && isOwnSiteUrl(url) && m_analytics && m_analytics->isEnabled())
        m_analytics->recordEvent(AnalyticsEvents::WebsiteLinkOpened, {{QStringLiteral("source"), source}});
    return opened;
}
