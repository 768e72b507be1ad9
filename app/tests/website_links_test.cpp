/*
 * Checks how links from the interface are turned into web addresses and what happens when one is
 * opened. A table of cases pins the exact address computed for each path and source, and further
 * tests open links and compare what the recording browser received and what the analytics double
 * logged. The list of opened addresses is shared between tests and filled asynchronously, so a
 * test that reads it clears it first and waits for the expected count before looking at the last
 * entry.
 */
#include "OpenedUrls.h"
#include "app/WebsiteLinks.h"
#include "core/AppUrls.h"
#include "services/tests/RecordingAnalytics.h"

#include <QFile>
#include <QGuiApplication>
#include <QTest>
#include <QUrlQuery>

// The interface's links: the address each path and source lead to, and what opening one
// hands the default browser (the test launcher's recording browser) and records.
// The browser runs detached: its lines come a moment after open() returned.
#define WAIT_FOR_OPENED(count) QTRY_VERIFY_WITH_TIMEOUT(openedUrls().size() >= (count), 10000)

class WebsiteLinksTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this with website() by the _data suffix and runs that test once per row; the
    // column names must match the QFETCH names there.
    void website_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("expected");
        // Ends at the equals sign so that each row can append its own source as the campaign
        // value.
        const QString tags = QStringLiteral("utm_source=quillora&utm_medium=app&utm_campaign=");
        QTest::newRow("empty path") << "" << "legal" << "";
        QTest::newRow("relative path") << "docs/legal/terms" << "legal"
                                       << "https://bramblecove.com/docs/legal/terms?" + tags + "legal";
        QTest::newRow("rooted relative path") << "/docs/quillora" << "changelog"
                                              << "https://bramblecove.com/docs/quillora?" + tags + "changelog";
        QTest::newRow("www and http") << "http://www.bramblecove.com/docs/legal/eula" << "legal"
                                      << "https://bramblecove.com/docs/legal/eula?" + tags + "legal";
        // Only the utm items give way: ref=tray survives and moves ahead of the fresh tags.
        QTest::newRow("earlier tags replaced, other items kept first")
            << "https://bramblecove.com/?utm_source=old&ref=tray&utm_campaign=x" << "settings_about"
            << "https://bramblecove.com/?ref=tray&" + tags + "settings_about";
        // With an empty source even the http scheme and the www prefix stay, unlike in the "www
        // and http" row.
        QTest::newRow("no source leaves own site untouched") << "http://www.bramblecove.com/docs" << ""
                                                             << "http://www.bramblecove.com/docs";
        QTest::newRow("api route untagged") << "https://bramblecove.com/api/v1/store" << "legal"
                                            << "https://bramblecove.com/api/v1/store";
        // Without the slash after it, "api" counts as an ordinary page, so the tags are added.
        QTest::newRow("api without slash tagged") << "https://bramblecove.com/api" << "legal"
                                                  << "https://bramblecove.com/api?" + tags + "legal";
        // The site's name is only a prefix of this host, so no tags are added. The expected host
        // is lower case because QUrl normalises it.
        QTest::newRow("host compared exactly") << "https://BRAMBLECOVE.com.evil.example/docs" << "legal"
                                               << "https://bramblecove.com.evil.example/docs";
        QTest::newRow("support site untagged") << AppUrls::roadmapUrl << "settings_help" << AppUrls::roadmapUrl;
        QTest::newRow("mailto untouched") << "mailto:" + AppUrls::supportEmail << "settings_help"
                                          << "mailto:" + AppUrls::supportEmail;
        // A matching host is not enough: the scheme has to be a web one too.
        QTest::newRow("other scheme on the site host") << "ftp://bramblecove.com/docs" << "legal"
                                                       << "ftp://bramblecove.com/docs";
    }
    void website()
    {
        QFETCH(QString, path);
        QFETCH(QString, source);
        QFETCH(QString, expected);
        WebsiteLinks links;
        QCOMPARE(links.website(path, source).toString(QUrl::FullyEncoded), expected);
    }

    void legalPagesLieOnTheSite()
    {
        for (const QString& page : {AppUrls::eulaUrl, AppUrls::termsUrl, AppUrls::privacyUrl, AppUrls::docsUrl}) {
            QVERIFY2(WebsiteLinks::isOwnSiteUrl(QUrl(page)), qPrintable(page));
            QVERIFY(page.startsWith(AppUrls::homeUrl));
        }
        QVERIFY(!WebsiteLinks::isOwnSiteUrl(QUrl(AppUrls::supportUrl)));
        // API addresses are not own-site pages, which agrees with the untagged API row in the
        // table.
        QVERIFY(!WebsiteLinks::isOwnSiteUrl(QUrl(AppUrls::storeApiUrl)));
    }

    void openHandsTheBrowserTheTaggedLinkAndRecordsIt()
    {
        // The waits below count up from an empty list, one more per opened link.
        forgetOpenedUrls();
        RecordingAnalytics analytics;
        WebsiteLinks links;
        links.setAnalyticsService(&analytics);

        QVERIFY(links.open(AppUrls::homeUrl, QStringLiteral("settings_about")));
        WAIT_FOR_OPENED(1);
        QStringList urls = openedUrls();
        // This compares against website() itself, so it shows that open() passes on the same
        // address; the table covers the exact text.
        QCOMPARE(urls.last(),
                 links.website(AppUrls::homeUrl, QStringLiteral("settings_about")).toString(QUrl::FullyEncoded));
        QCOMPARE(analytics.recorded.size(), 1);
        QCOMPARE(analytics.recorded.first().first, QStringLiteral("website_link_opened"));
        // The whole map is compared, so an extra property such as the address would fail. The
        // outer parentheses keep the macro from splitting at the commas inside the braces.
        QCOMPARE(analytics.recorded.first().second,
                 (QVariantMap{{QStringLiteral("source"), QStringLiteral("settings_about")}}));

        // Off-site and untagged links open as they are and record nothing; nor does a tagged
        // link while usage sharing is off.
        QVERIFY(links.open(QStringLiteral("mailto:") + AppUrls::supportEmail, QString()));
        WAIT_FOR_OPENED(2);
        urls = openedUrls();
        QCOMPARE(urls.last(), QStringLiteral("mailto:") + AppUrls::supportEmail);
        // A source is given here, yet the address arrives unchanged because the host is not the
        // site's own.
        QVERIFY(links.open(AppUrls::roadmapUrl, QStringLiteral("settings_help")));
        WAIT_FOR_OPENED(3);
        urls = openedUrls();
        QCOMPARE(urls.last(), AppUrls::roadmapUrl);
        // Turning analytics off affects only the recording: the link still opens with its tags.
        analytics.enabled = false;
        QVERIFY(links.open(AppUrls::termsUrl, QStringLiteral("legal")));
        WAIT_FOR_OPENED(4);
        urls = openedUrls();
        QVERIFY(urls.last().contains(QStringLiteral("utm_campaign=legal")));
        // Still the one entry from the first link, after three more opens.
        QCOMPARE(analytics.recorded.size(), 1);
    }

    void emptyPathOpensNothing()
    {
        RecordingAnalytics analytics;
        WebsiteLinks links;
        links.setAnalyticsService(&analytics);
        QVERIFY(!links.open(QString(), QStringLiteral("legal")));
        QVERIFY(analytics.recorded.isEmpty());
    }

    void analyticsServiceMayGoFirst()
    {
        forgetOpenedUrls();
        // On the heap so that it can be destroyed while links still has it set.
        auto* analytics = new RecordingAnalytics;
        WebsiteLinks links;
        links.setAnalyticsService(analytics);
        delete analytics;
        QVERIFY(links.open(AppUrls::faqUrl, QStringLiteral("onboarding")));
        WAIT_FOR_OPENED(1);
        // The question mark directly after the path shows that the link still gets its query once
        // the service is gone.
        QVERIFY(openedUrls().last().contains(QStringLiteral("/docs/quillora/faq?")));
    }
};

// Q_OBJECT is used in a .cpp file here, so the moc output has to be included below, after the
// class is defined.
QTEST_MAIN(WebsiteLinksTest)
#include "website_links_test.moc"
