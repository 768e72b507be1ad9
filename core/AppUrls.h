#pragma once

#include <QObject>
#include <QSettings>
#include <QString>
#include <QUrl>

// The web addresses the interface links to: the maker's site and its pages, the support site,
// the web API routes, the social profiles and the support e-mail address. One vocabulary for
// native code (AppUrls::eulaUrl) and QML (the singleton AppUrls, AppUrls.eulaUrl). The hosts are
// configuration; the paths under the site are fixed.
class AppUrls : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString homeUrl READ homeUrlValue CONSTANT)
    Q_PROPERTY(QString productUrl READ productUrlValue CONSTANT)
    Q_PROPERTY(QString docsUrl READ docsUrlValue CONSTANT)
    Q_PROPERTY(QString faqUrl READ faqUrlValue CONSTANT)
    Q_PROPERTY(QString eulaUrl READ eulaUrlValue CONSTANT)
    Q_PROPERTY(QString termsUrl READ termsUrlValue CONSTANT)
    Q_PROPERTY(QString privacyUrl READ privacyUrlValue CONSTANT)
    Q_PROPERTY(QString supportUrl READ supportUrlValue CONSTANT)
    Q_PROPERTY(QString roadmapUrl READ roadmapUrlValue CONSTANT)
    Q_PROPERTY(QString storeApiUrl READ storeApiUrlValue CONSTANT)
    Q_PROPERTY(QString newsletterSignupUrl READ newsletterSignupUrlValue CONSTANT)
    Q_PROPERTY(QString analyticsUrl READ analyticsUrlValue CONSTANT)
    Q_PROPERTY(QString supportEmail READ supportEmailValue CONSTANT)
    Q_PROPERTY(QString xUrl READ xUrlValue CONSTANT)
    Q_PROPERTY(QString instagramUrl READ instagramUrlValue CONSTANT)
    Q_PROPERTY(QString threadsUrl READ threadsUrlValue CONSTANT)
    Q_PROPERTY(QString linkedInUrl READ linkedInUrlValue CONSTANT)
    Q_PROPERTY(QString facebookUrl READ facebookUrlValue CONSTANT)

public:
    using QObject::QObject;

    // The root of the maker's website; relative links resolve against it.
    static inline const QString homeUrl = QStringLiteral("https://bramblecove.com/");
    static inline const QString productUrl = homeUrl;
    static inline const QString docsUrl = QStringLiteral("https://bramblecove.com/docs/quillora");
    static inline const QString faqUrl = QStringLiteral("https://bramblecove.com/docs/quillora/faq");
    static inline const QString eulaUrl = QStringLiteral("https://bramblecove.com/docs/legal/eula");
    static inline const QString termsUrl = QStringLiteral("https://bramblecove.com/docs/legal/terms");
    static inline const QString privacyUrl = QStringLiteral("https://bramblecove.com/docs/legal/privacy");
    static inline const QString supportUrl = QStringLiteral("https://support.bramblecove.com");
    static inline const QString roadmapUrl = QStringLiteral("https://support.bramblecove.com/roadmap");
    static inline const QString storeApiUrl = QStringLiteral("https://bramblecove.com/api/v1/store");
    static inline const QString newsletterSignupUrl = QStringLiteral("https://bramblecove.com/api/newsletter/signup");
    static inline const QString analyticsUrl = QStringLiteral("https://metrics.bramblecove.com");
    static inline const QString supportEmail = QStringLiteral("support@bramblecove.com");
    static inline const QString xUrl = QStringLiteral("https://x.com/bramblecove");
    static inline const QString instagramUrl = QStringLiteral("https://www.instagram.com/bramblecove");
    static inline const QString threadsUrl = QStringLiteral("https://www.threads.net/@bramblecove");
    static inline const QString linkedInUrl = QStringLiteral("https://www.linkedin.com/company/bramblecove");
    static inline const QString facebookUrl = QStringLiteral("https://www.facebook.com/bramblecove");

    QString homeUrlValue() const { return homeUrl; }
    QString productUrlValue() const { return productUrl; }
    QString docsUrlValue() const { return docsUrl; }
    QString faqUrlValue() const { return faqUrl; }
    QString eulaUrlValue() const { return eulaUrl; }
    QString termsUrlValue() const { return termsUrl; }
    QString privacyUrlValue() const { return privacyUrl; }
    QString supportUrlValue() const { return supportUrl; }
    QString roadmapUrlValue() const { return roadmapUrl; }
    // The two web API routes the interface calls can be pointed at another service (staging, or
    // a local one) through the settings file; anything but a web address keeps the default.
    QString storeApiUrlValue() const { return configuredRoute(QStringLiteral("web/storeApiUrl"), storeApiUrl); }
    QString newsletterSignupUrlValue() const
    {
        return configuredRoute(QStringLiteral("web/newsletterSignupUrl"), newsletterSignupUrl);
    }
    QString analyticsUrlValue() const { return analyticsUrl; }
    QString supportEmailValue() const { return supportEmail; }
    QString xUrlValue() const { return xUrl; }
    QString instagramUrlValue() const { return instagramUrl; }
    QString threadsUrlValue() const { return threadsUrl; }
    QString linkedInUrlValue() const { return linkedInUrl; }
    QString facebookUrlValue() const { return facebookUrl; }

private:
    static QString configuredRoute(const QString& key, const QString& fallback)
    {
        const QUrl url(QSettings().value(key).toString(), QUrl::StrictMode);
        const bool web = url.isValid() && !url.host().isEmpty()
                         && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
        return web ? url.toString() : fallback;
    }
};
