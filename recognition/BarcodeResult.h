#pragma once

#include <QMetaType>
#include <QRectF>
#include <QString>
#include <QUrl>

// One decoded QR or bar code: its payload, its symbology's name, the box around it in pixels
// of the decoded image (top-left origin) and, once the barcode service has looked at the
// payload, the web link it stands for. Travels inside QVariant; QML reads it by property name.
struct BarcodeResult
{
    Q_GADGET
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString format MEMBER format)
    Q_PROPERTY(QRectF boundingRect MEMBER boundingRect)
    Q_PROPERTY(QUrl url MEMBER url)
    Q_PROPERTY(bool isUrl READ isUrl)

public:
    QString text;
    QString format;
    QRectF boundingRect;
    QUrl url;

    bool isUrl() const { return !url.isEmpty(); }
};

Q_DECLARE_METATYPE(BarcodeResult)
