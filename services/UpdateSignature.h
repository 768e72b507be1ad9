#pragma once

#include <QByteArray>

// Ed25519 signatures of downloaded updates. The public key and the signature travel as base64
// text (the key's 32 raw bytes, the signature's 64); anything else never verifies. Pure and
// safe from any thread.
namespace UpdateSignature {

// Whether `signature` is the signature of `data` under `publicKey`.
bool verify(const QByteArray& publicKeyBase64, const QByteArray& data, const QByteArray& signatureBase64);

// Whether `publicKeyBase64` is a usable key at all.
bool isUsableKey(const QByteArray& publicKeyBase64);

} // namespace UpdateSignature
