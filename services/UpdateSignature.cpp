#include "services/UpdateSignature.h"

#include <openssl/evp.h>

#include <memory>

namespace {

constexpr qsizetype kKeyLength = 32;
constexpr qsizetype kSignatureLength = 64;

QByteArray strictBase64(const QByteArray& text)
{
    const auto decoded = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

struct KeyFree
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree
{
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

std::unique_ptr<EVP_PKEY, KeyFree> publicKeyFrom(const QByteArray& publicKeyBase64)
{
    const QByteArray raw = strictBase64(publicKeyBase64);
    if (raw.size() != kKeyLength)
        return nullptr;
    return std::unique_ptr<EVP_PKEY, KeyFree>(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(raw.constData()), size_t(raw.size())));
}

} // namespace

bool UpdateSignature::isUsableKey(const QByteArray& publicKeyBase64)
{
    return publicKeyFrom(publicKeyBase64) != nullptr;
}

bool UpdateSignature::verify(const QByteArray& publicKeyBase64, const QByteArray& data,
                             const QByteArray& signatureBase64)
{
    const auto key = publicKeyFrom(publicKeyBase64);
    const QByteArray signature = strictBase64(signatureBase64);
    if (!key || signature.size() != kSignatureLength)
        return false;
    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            size_t(signature.size()), reinterpret_cast<const unsigned char*>(data.constData()),
                            size_t(data.size()))
           == 1;
}
