#pragma once
// One parsed animation file and the loader of its referenced assets. Made only by fromBytes,
// which shares a file already parsed for the same factory and URL on the calling thread while
// it is still alive. Every operation locks the file: the view lists names from the GUI thread
// while the render thread builds artboards from it.

#include "rive/runtime/File.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QMutex>
#include <QStringList>
#include <QUrl>

#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcRiveFile)

class RiveArtboard;
class RiveQtAssetLoader;

class RiveFile
{
public:
    RiveFile(std::unique_ptr<rive::File> file, rive::rcp<RiveQtAssetLoader> loader);
    ~RiveFile();

    // The bytes behind a URL: a local file, a Qt resource (qrc:/x or :/x) or an HTTP(S) address.
    // Empty on failure, with the reason in error.
    static QByteArray readBytes(const QUrl& url, QString* error);
    // The parsed file for url, or null with the reason in error.
    static std::shared_ptr<RiveFile> fromBytes(const QUrl& url, const QByteArray& bytes, rive::Factory* factory,
                                               QString* error);

    QStringList artboardNames() const;
    // A new artboard: the named one, or the file's default for an empty name; null when missing.
    std::unique_ptr<RiveArtboard> createArtboard(const QString& name) const;
    QStringList viewModelNames() const;
    rive::rcp<rive::ViewModelInstance> createViewModelInstance(rive::ArtboardInstance* artboard,
                                                               const QString& viewModelName,
                                                               const QString& instanceName) const;
    rive::File* raw() const { return m_file.get(); }

    // Where the assets a file loaded from url refers to are looked up; invalid when nowhere.
    static QUrl assetBaseUrl(const QUrl& url);

private:
    std::unique_ptr<rive::File> m_file;
    rive::rcp<RiveQtAssetLoader> m_loader;
    mutable QMutex m_lock;
};
