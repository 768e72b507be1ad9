#pragma once
// Finds the bytes of an image, font or sound that a file refers to without carrying them: at
// the asset's hosting address, else next to the file (its base URL), and for a font, else in
// the fallback font file. Runs inside the import, on the thread that parses the file. Also
// keeps the process-wide fallback font path.

#include "rive/runtime/File.h"

#include <QLoggingCategory>
#include <QUrl>

Q_DECLARE_LOGGING_CATEGORY(lcRiveAssetLoader)

class RiveQtAssetLoader final : public rive::FileAssetLoader
{
public:
    explicit RiveQtAssetLoader(QUrl baseUrl)
        : m_baseUrl(std::move(baseUrl))
    {
    }

    bool loadContents(rive::FileAsset& asset, const uint8_t* inBand, size_t size, rive::Factory* factory) override;

    // The font used where a file's own fonts cannot be found, for every view of the process.
    // An empty path set here turns the fallback off.
    static void setFallbackFontPath(const QString& path);
    static QString fallbackFontPath();

    // The bytes at a URL (HTTP(S), qrc or a local file); empty, with a log line, when unreadable.
    static QByteArray fetch(const QUrl& url);

private:
    QUrl m_baseUrl;
};
