// The capture options a new capture model gets from the settings store: the stored length of the
// rolling buffer is read as written, so a length written by hand is bounded where it is used.
#include "app/CaptureSettings.h"
#include "core/SettingsManager.h"

#include <QSettings>
#include <QTest>

#include <limits>

class CaptureSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void rollingWindowIsBoundedWhereItIsUsed_data();
    void rollingWindowIsBoundedWhereItIsUsed();
};

void CaptureSettingsTest::rollingWindowIsBoundedWhereItIsUsed_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("rollingWindowMs");

    QTest::newRow("absent") << QVariant() << 1000;
    QTest::newRow("2.5 s") << QVariant(2.5) << 2500;
    QTest::newRow("0 s") << QVariant(0.0) << 0;
    QTest::newRow("a billion seconds") << QVariant(1e9) << 5000;
    QTest::newRow("negative") << QVariant(-3.0) << 0;
    QTest::newRow("not a number") << QVariant(std::numeric_limits<double>::quiet_NaN()) << 1000;
    QTest::newRow("infinite") << QVariant(std::numeric_limits<double>::infinity()) << 1000;
    QTest::newRow("text") << QVariant(QStringLiteral("long")) << 0;
}

void CaptureSettingsTest::rollingWindowIsBoundedWhereItIsUsed()
{
    QFETCH(QVariant, stored);
    QFETCH(int, rollingWindowMs);

    const QString key = QStringLiteral("capture/rollingWindowDuration");
    QSettings settings;
    if (stored.isValid())
        settings.setValue(key, stored);
    else
        settings.remove(key);

    QCOMPARE(CaptureSettings::modelOptions(*SettingsManager::instance()).rollingWindowMs, rollingWindowMs);
    settings.remove(key);
}

QTEST_MAIN(CaptureSettingsTest)
#include "capture_settings_test.moc"
